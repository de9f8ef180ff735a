// Helpers of the WAV reader tests: RIFF byte builders, a work folder in the build tree, commands.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace wavetest {

using Bytes = std::vector<uint8_t>;

inline void Append(Bytes& to, const Bytes& from) { to.insert(to.end(), from.begin(), from.end()); }

inline void Put16(Bytes& to, uint32_t v) {
  to.push_back(static_cast<uint8_t>(v));
  to.push_back(static_cast<uint8_t>(v >> 8));
}

inline void Put32(Bytes& to, uint32_t v) {
  Put16(to, v & 0xFFFF);
  Put16(to, v >> 16);
}

inline void PutId(Bytes& to, const char* id) { to.insert(to.end(), id, id + 4); }

// n bytes that differ from their neighbours, so a byte out of place shows.
inline Bytes Pattern(std::size_t n, uint8_t seed = 3) {
  Bytes b(n);
  for (std::size_t i = 0; i < n; ++i) b[i] = static_cast<uint8_t>(seed + i * 7 + (i >> 8));
  return b;
}

// A chunk with the size field given apart from its data (no pad byte).
inline Bytes RawChunk(const char* id, uint32_t declaredSize, const Bytes& data) {
  Bytes b;
  PutId(b, id);
  Put32(b, declaredSize);
  Append(b, data);
  return b;
}

// A well-formed chunk: its size, its data and a pad byte after odd-sized data.
inline Bytes Chunk(const char* id, const Bytes& data, uint8_t pad = 0) {
  Bytes b = RawChunk(id, static_cast<uint32_t>(data.size()), data);
  if (data.size() & 1) b.push_back(pad);
  return b;
}

// The 16 common bytes of a format record: 22050 Hz, 2 channels, 16 bits, whatever the tag.
inline Bytes FormatFields(uint16_t tag) {
  Bytes b;
  Put16(b, tag);
  Put16(b, 2);
  Put32(b, 22050);
  Put32(b, 88200);
  Put16(b, 4);
  Put16(b, 16);
  return b;
}

// A form (RIFF chunk) of the given type over the chunks; the size is that of the bytes unless given.
inline Bytes Riff(const char* form, const std::vector<Bytes>& chunks, int64_t declaredSize = -1) {
  Bytes body;
  PutId(body, form);
  for (const Bytes& c : chunks) Append(body, c);
  return RawChunk("RIFF", declaredSize >= 0 ? static_cast<uint32_t>(declaredSize) : static_cast<uint32_t>(body.size()),
                  body);
}

inline Bytes Cut(Bytes b, std::size_t size) {
  b.resize(size);
  return b;
}

// A fresh folder of this test inside the build tree (tests never write into the sources).
inline std::filesystem::path WorkFolder(const std::string& name) {
  std::filesystem::path folder = std::filesystem::path(KZO_WAVE_WORK_DIR) / name;
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  return folder;
}

inline void WriteBytes(const std::filesystem::path& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

inline std::u16string Wide(const std::string& text) { return std::u16string(text.begin(), text.end()); }

// Runs a shell command; its standard output, or false when it cannot run or fails.
inline bool RunCommand(const std::string& command, std::string* output) {
  output->clear();
  std::FILE* pipe = popen((command + " 2>/dev/null").c_str(), "r");
  if (pipe == nullptr) return false;
  char buffer[256];
  std::size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) output->append(buffer, n);
  return pclose(pipe) == 0;
}

}  // namespace wavetest
