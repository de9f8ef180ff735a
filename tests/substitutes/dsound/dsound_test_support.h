// Shared set-up of the software DirectSound tests: a fresh substitute, a window, an open device,
// buffers made from sample data, and the rendered output taken as 16-bit stereo frames.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "subst_dsound/subst_dsound_control.h"
#include "winsys/winsys_control.h"

namespace dsound_test {

inline constexpr double kPi = 3.14159265358979323846;

inline sds::cWaveFormatEx Format(uint16_t channels, uint16_t bits, uint32_t rate, uint16_t tag = sds::WAVE_FORMAT_PCM) {
  sds::cWaveFormatEx f;
  f.wFormatTag = tag;
  f.nChannels = channels;
  f.nSamplesPerSec = rate;
  f.wBitsPerSample = bits;
  f.nBlockAlign = static_cast<uint16_t>(channels * bits / 8);
  f.nAvgBytesPerSec = rate * f.nBlockAlign;
  return f;
}

// 16-bit frames of a sine: every channel the same.
inline std::vector<uint8_t> Sine16(uint32_t frames, uint16_t channels, double cyclesPerFrame, double amplitude,
                                   double phase = 0) {
  std::vector<uint8_t> bytes(size_t{frames} * channels * 2);
  for (uint32_t i = 0; i < frames; ++i) {
    const auto v = static_cast<int16_t>(std::lround(amplitude * std::sin(2 * kPi * cyclesPerFrame * i + phase)));
    for (uint16_t c = 0; c < channels; ++c) std::memcpy(&bytes[(size_t{i} * channels + c) * 2], &v, 2);
  }
  return bytes;
}

inline double Rms(const std::vector<int16_t>& frames, int channel) {
  double sum = 0;
  const size_t n = frames.size() / 2;
  for (size_t i = 0; i < n; ++i) sum += double(frames[2 * i + channel]) * frames[2 * i + channel];
  return n == 0 ? 0.0 : std::sqrt(sum / n);
}

inline int Peak(const std::vector<int16_t>& frames, int channel) {
  int peak = 0;
  for (size_t i = channel; i < frames.size(); i += 2) peak = std::max(peak, std::abs(int{frames[i]}));
  return peak;
}

class DsoundTest : public ::testing::Test {
 protected:
  void SetUp() override {
    sds_reset();
    winsys_reset();
    window = winsys_create_window("FS98MAIN");
    device = Open(nullptr);
    ASSERT_NE(device, nullptr);
    ASSERT_EQ(sds_start_capture(0), 1);
  }
  void TearDown() override {
    for (sds::cDirectSoundBuffer* b : buffers) b->Release();
    for (sds::cDirectSound* d : devices) d->Release();
    EXPECT_EQ(sds_object_count(), 0u);
    EXPECT_EQ(sds_buffer_count(), 0u);
    sds_reset();
    winsys_reset();
  }

  // A DirectSound object at priority level, released by TearDown.
  sds::cDirectSound* Open(const sds::cGuid* guid) {
    sds::cDirectSound* d = nullptr;
    EXPECT_EQ(sds::DirectSoundCreate(guid, &d, nullptr), sds::DS_OK);
    if (d == nullptr) return nullptr;
    devices.push_back(d);
    EXPECT_EQ(d->SetCooperativeLevel(window, sds::DSSCL_PRIORITY), sds::DS_OK);
    return d;
  }

  // A secondary buffer holding `data`, written with one Lock of the whole buffer.
  sds::cDirectSoundBuffer* Make(const sds::cWaveFormatEx& format, const std::vector<uint8_t>& data,
                                sds::cDirectSound* on = nullptr, uint32_t flags = 0xE8) {
    sds::cBufferDesc d;
    d.dwSize = sizeof d;
    d.dwFlags = flags;
    d.dwBufferBytes = static_cast<uint32_t>(data.size());
    d.lpwfxFormat = &format;
    sds::cDirectSoundBuffer* b = nullptr;
    EXPECT_EQ((on != nullptr ? on : device)->CreateSoundBuffer(&d, &b, nullptr), sds::DS_OK);
    if (b == nullptr) return nullptr;
    buffers.push_back(b);
    void* region = nullptr;
    uint32_t bytes = 0;
    EXPECT_EQ(b->Lock(0, d.dwBufferBytes, &region, &bytes, nullptr, nullptr, 0), sds::DS_OK);
    if (region != nullptr) std::memcpy(region, data.data(), bytes);
    EXPECT_EQ(b->Unlock(region, bytes, nullptr, 0), sds::DS_OK);
    return b;
  }

  static std::vector<int16_t> Take(uint32_t deviceIndex = 0) {
    std::vector<int16_t> frames(2 * sds_take_capture(deviceIndex, nullptr, 0));
    sds_take_capture(deviceIndex, frames.data(), frames.size() / 2);
    return frames;
  }

  // Lets host time pass and returns what the default device rendered meanwhile.
  static std::vector<int16_t> Run(uint32_t ms) {
    winsys_advance_ms(ms);
    return Take();
  }

  static uint32_t Status(sds::cDirectSoundBuffer* b) {
    uint32_t status = 0xFFFFFFFF;
    EXPECT_EQ(b->GetStatus(&status), sds::DS_OK);
    return status;
  }

  void* window = nullptr;
  sds::cDirectSound* device = nullptr;
  std::vector<sds::cDirectSound*> devices;
  std::vector<sds::cDirectSoundBuffer*> buffers;
};

}  // namespace dsound_test
