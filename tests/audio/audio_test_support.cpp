// Helpers of the audio tests: WAV files written by the tests themselves.
#include "audio_test_support.h"

#include <fstream>

namespace {

void Put16(std::vector<uint8_t>& out, uint16_t v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}

void Put32(std::vector<uint8_t>& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

void PutTag(std::vector<uint8_t>& out, const char* tag) { out.insert(out.end(), tag, tag + 4); }

}  // namespace

bool WriteWaveFile(const std::filesystem::path& path, uint16_t formatTag, uint16_t channels, uint32_t rate,
                   uint16_t bits, const std::vector<uint8_t>& data) {
  const uint16_t blockAlign = static_cast<uint16_t>(channels * ((bits + 7) / 8));
  std::vector<uint8_t> file;
  PutTag(file, "RIFF");
  Put32(file, static_cast<uint32_t>(4 + 8 + 16 + 8 + data.size() + (data.size() & 1)));
  PutTag(file, "WAVE");
  PutTag(file, "fmt ");
  Put32(file, 16);
  Put16(file, formatTag);
  Put16(file, channels);
  Put32(file, rate);
  Put32(file, rate * blockAlign);
  Put16(file, blockAlign);
  Put16(file, bits);
  PutTag(file, "data");
  Put32(file, static_cast<uint32_t>(data.size()));
  file.insert(file.end(), data.begin(), data.end());
  if (data.size() & 1) file.push_back(0);
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
  return static_cast<bool>(out);
}

std::vector<uint8_t> Pcm16Tone(uint32_t frames) {
  std::vector<uint8_t> data;
  data.reserve(frames * 2);
  for (uint32_t i = 0; i < frames; ++i) {
    const int16_t v = (i / 16) % 2 == 0 ? 8000 : -8000;
    Put16(data, static_cast<uint16_t>(v));
  }
  return data;
}
