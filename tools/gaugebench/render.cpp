// The mix as WAV files: each device's captured stream, 16-bit stereo at the device's rate.
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "../common/pcm16_wav.h"
#include "outputs.h"

namespace bench {

namespace {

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
  const auto h = toolwav::Pcm16Header(rate, 2, static_cast<uint32_t>(bytes));
  // The samples go out little-endian, as they lie in memory on every target we build for.
  bool ok = std::fwrite(h.data(), 1, h.size(), file) == h.size() &&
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
