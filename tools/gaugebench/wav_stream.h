// A 16-bit stereo WAV file written as the mix is made: the header's sizes are patched at the end.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

namespace bench {

class cWavStream {
 public:
  cWavStream() = default;
  ~cWavStream();
  cWavStream(const cWavStream&) = delete;
  cWavStream& operator=(const cWavStream&) = delete;

  bool Open(const std::string& path, uint32_t rate, std::string& error);
  bool IsOpen() const { return file_ != nullptr; }
  // Appends interleaved stereo frames; past what one WAV file holds the rest is dropped (Close says so).
  void Write(const int16_t* samples, size_t frames);
  void WriteSilence(uint64_t frames);
  uint64_t Frames() const { return frames_; }
  // Patches the header and closes; false with error when a write failed or the mix was cut.
  bool Close(std::string& error);
  // Closes and removes the file.
  void Discard();

  // The most frames one file holds (its data size is a 32-bit count of bytes).
  static constexpr uint64_t kMaxFrames = (0xFFFFFFFFull - 36) / 4;

 private:
  FILE* file_ = nullptr;
  std::string path_;
  uint32_t rate_ = 0;
  uint64_t frames_ = 0;
  uint64_t dropped_ = 0;
  bool failed_ = false;
};

}  // namespace bench
