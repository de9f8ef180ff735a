// The mix as WAV files: each device's captured stream, 16-bit stereo at the device's rate.
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "outputs.h"

namespace bench {

namespace {

void PutLe(uint8_t* p, uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

bool WriteWav(const std::string& path, const std::vector<int16_t>& frames, uint32_t rate, std::string& error) {
  const uint64_t bytes = frames.size() * sizeof(int16_t);
  if (bytes > 0xFFFFFFFFull - 36) {
    error = path + ": the mix is too long for one WAV file";
    return false;
  }
  FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) {
    error = path + ": cannot write: " + std::strerror(errno);
    return false;
  }
  uint8_t h[44];
  std::memcpy(h, "RIFF", 4);
  PutLe(h + 4, static_cast<uint32_t>(36 + bytes), 4);
  std::memcpy(h + 8, "WAVEfmt ", 8);
  PutLe(h + 16, 16, 4);
  PutLe(h + 20, 1, 2);  // PCM
  PutLe(h + 22, 2, 2);
  PutLe(h + 24, rate, 4);
  PutLe(h + 28, rate * 4, 4);
  PutLe(h + 32, 4, 2);
  PutLe(h + 34, 16, 2);
  std::memcpy(h + 36, "data", 4);
  PutLe(h + 40, static_cast<uint32_t>(bytes), 4);
  // The samples go out little-endian, as they lie in memory on every target we build for.
  bool ok = std::fwrite(h, 1, sizeof h, file) == sizeof h &&
            (frames.empty() || std::fwrite(frames.data(), sizeof(int16_t), frames.size(), file) == frames.size());
  ok = std::fclose(file) == 0 && ok;
  if (!ok) error = path + ": write failed";
  return ok;
}

}  // namespace

std::string VoicePath(const std::string& path) {
  size_t slash = path.find_last_of("/\\");
  size_t dot = path.rfind('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return path + "-voice";
  return path.substr(0, dot) + "-voice" + path.substr(dot);
}

bool WriteMix(const cBench& bench, const std::string& path, std::string& written, std::string& error) {
  written.clear();
  if (!sys::AudioInspectable()) {
    error = "--render is not available here: the mix plays on the sound card";
    return false;
  }
  if (!WriteWav(path, bench.Mix(0), bench.MixRate(0), error)) return false;
  written = path;
  if (bench.DevicePlayed(1)) {
    const std::string voice = VoicePath(path);
    if (!WriteWav(voice, bench.Mix(1), bench.MixRate(1), error)) return false;
    written += ", " + voice;
  }
  return true;
}

}  // namespace bench
