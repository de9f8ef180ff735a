// The mix as WAV files: each device's captured stream, 16-bit stereo at the device's rate,
// written as it is made.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "../common/pcm16_wav.h"
#include "outputs.h"
#include "wav_stream.h"

namespace bench {

cWavStream::~cWavStream() {
  std::string ignored;
  if (file_ != nullptr) Close(ignored);
}

bool cWavStream::Open(const std::string& path, uint32_t rate, std::string& error) {
  path_ = path;
  rate_ = rate;
  frames_ = dropped_ = 0;
  failed_ = false;
  file_ = std::fopen(path.c_str(), "wb");
  if (file_ == nullptr) {
    error = path + ": cannot write: " + std::strerror(errno);
    return false;
  }
  const auto h = toolwav::Pcm16Header(rate, 2, 0);
  failed_ = std::fwrite(h.data(), 1, h.size(), file_) != h.size();
  return true;
}

void cWavStream::Write(const int16_t* samples, size_t frames) {
  if (file_ == nullptr || frames == 0) return;
  const uint64_t room = kMaxFrames - frames_;
  const size_t n = frames < room ? frames : static_cast<size_t>(room);
  dropped_ += frames - n;
  // The samples go out little-endian, as they lie in memory on every target we build for.
  if (n > 0 && std::fwrite(samples, 4, n, file_) != n) failed_ = true;
  frames_ += n;
}

void cWavStream::WriteSilence(uint64_t frames) {
  static const int16_t kZeros[2 * 1024] = {};
  while (frames > 0) {
    const size_t n = frames < 1024 ? static_cast<size_t>(frames) : 1024;
    Write(kZeros, n);
    frames -= n;
  }
}

bool cWavStream::Close(std::string& error) {
  if (file_ == nullptr) return true;
  const auto h = toolwav::Pcm16Header(rate_, 2, static_cast<uint32_t>(frames_ * 4));
  bool ok = !failed_ && std::fseek(file_, 0, SEEK_SET) == 0 && std::fwrite(h.data(), 1, h.size(), file_) == h.size();
  ok = std::fclose(file_) == 0 && ok;
  file_ = nullptr;
  if (!ok) {
    error = path_ + ": write failed";
    return false;
  }
  if (dropped_ > 0) {
    error = path_ + ": the mix is too long for one WAV file: it holds the first " +
            std::to_string(frames_ / rate_) + " s, the last " + std::to_string(dropped_ / rate_) +
            " s are not written (render a shorter scenario)";
    return false;
  }
  return true;
}

void cWavStream::Discard() {
  if (file_ != nullptr) std::fclose(file_);
  file_ = nullptr;
  std::error_code ec;
  std::filesystem::remove(path_, ec);
}

std::string VoicePath(const std::string& path) {
  size_t slash = path.find_last_of("/\\");
  size_t dot = path.rfind('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return path + "-voice";
  return path.substr(0, dot) + "-voice" + path.substr(dot);
}

}  // namespace bench
