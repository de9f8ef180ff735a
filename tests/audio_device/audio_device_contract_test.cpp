// Contract of the audio device interface: what DirectSound does with the calls the module makes.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "audio/audio_device_interface.h"
#include "audio_device/device_test_host.h"

namespace {

constexpr cAudioGuid kNoSuchDevice = {0x12345678, 0x1234, 0x5678, {1, 2, 3, 4, 5, 6, 7, 8}};
constexpr uint32_t kRate = 22050;
constexpr uint32_t kOneShotMs = 500;

cWaveFormat Pcm(uint16_t channels, uint16_t bits, uint32_t rate, uint16_t tag = 1) {
  cWaveFormat f{};
  f.wFormatTag = tag;
  f.nChannels = channels;
  f.nSamplesPerSec = rate;
  f.wBitsPerSample = bits;
  f.nBlockAlign = static_cast<uint16_t>(channels * bits / 8);
  f.nAvgBytesPerSec = rate * f.nBlockAlign;
  f.cbSize = 0;
  return f;
}

uint32_t BytesFor(const cWaveFormat& f, uint32_t ms) { return f.nSamplesPerSec * ms / 1000 * f.nBlockAlign; }

class AudioDeviceContract : public ::testing::Test {
 protected:
  void SetUp() override {
    device_test::ResetHost();
    ASSERT_EQ(AudioDeviceCreate(&kDefaultPlaybackGuid, &device), DS_OK);
    ASSERT_EQ(device->SetCooperativeLevel(device_test::MainWindow(), DSSCL_PRIORITY), DS_OK);
  }
  void TearDown() override {
    for (cAudioBuffer* b : buffers) b->Release();
    if (device != nullptr) {
      EXPECT_EQ(device->Release(), 0u);
    }
    device_test::ResetHost();
  }

  int32_t Create(const cWaveFormat& format, uint32_t bytes, cAudioBuffer** out, uint32_t flags = kSecondaryBufferFlags) {
    cBufferDescription d;
    d.dwSize = 36;
    d.dwFlags = flags;
    d.dwBufferBytes = bytes;
    d.lpwfxFormat = const_cast<cWaveFormat*>(&format);
    *out = nullptr;
    int32_t result = device->CreateSoundBuffer(&d, out);
    if (*out != nullptr) buffers.push_back(*out);
    return result;
  }

  // A secondary buffer of ms at kRate, 16-bit mono, filled with a quiet square wave.
  cAudioBuffer* OneShot(uint32_t ms = kOneShotMs) {
    const cWaveFormat f = Pcm(1, 16, kRate);
    cAudioBuffer* b = nullptr;
    EXPECT_EQ(Create(f, BytesFor(f, ms), &b), DS_OK);
    if (b == nullptr) return nullptr;
    void* region = nullptr;
    uint32_t length = 0;
    EXPECT_EQ(b->Lock(0, BytesFor(f, ms), &region, &length, nullptr, nullptr, 0), DS_OK);
    auto* samples = static_cast<int16_t*>(region);
    for (uint32_t i = 0; i < length / 2; ++i) samples[i] = (i / 50) % 2 ? 1000 : -1000;
    EXPECT_EQ(b->Unlock(region, length, nullptr, 0), DS_OK);
    return b;
  }

  uint32_t Status(cAudioBuffer* b) {
    uint32_t status = 0xFFFFFFFF;
    EXPECT_EQ(b->GetStatus(&status), DS_OK);
    return status;
  }

  cAudioDevice* device = nullptr;
  std::vector<cAudioBuffer*> buffers;
};

TEST(AudioDeviceCreate, DefaultDevicesOpenAndUnknownGuidIsRefused) {
  device_test::ResetHost();
  const cAudioGuid* opened[] = {nullptr, &kDefaultPlaybackGuid, &kDefaultVoicePlaybackGuid};
  for (const cAudioGuid* guid : opened) {
    cAudioDevice* d = nullptr;
    EXPECT_EQ(AudioDeviceCreate(guid, &d), DS_OK);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->Release(), 0u);
  }
  cAudioDevice* d = reinterpret_cast<cAudioDevice*>(&d);
  EXPECT_EQ(AudioDeviceCreate(&kNoSuchDevice, &d), device_test::UnknownDeviceResult());
  EXPECT_EQ(d, nullptr);
}

TEST_F(AudioDeviceContract, CooperativeLevelNeedsAWindow) {
  if (!device_test::ChecksCooperativeWindow()) GTEST_SKIP() << "this DirectSound does not check the window";
  EXPECT_EQ(device->SetCooperativeLevel(nullptr, DSSCL_PRIORITY), DSERR_INVALIDPARAM);
}

TEST_F(AudioDeviceContract, PrimaryBufferTakesTheModulesFormat) {
  cBufferDescription d;
  d.dwSize = 36;
  d.dwFlags = DSBCAPS_PRIMARYBUFFER;
  cAudioBuffer* primary = nullptr;
  ASSERT_EQ(device->CreateSoundBuffer(&d, &primary), DS_OK);
  buffers.push_back(primary);
  const cWaveFormat f = Pcm(2, 16, 22050);
  EXPECT_EQ(primary->SetFormat(&f), DS_OK);

  d.dwBufferBytes = 4096;  // a primary buffer has no size of its own
  cAudioBuffer* sized = nullptr;
  const int32_t expected = device_test::SizedPrimaryBufferResult();
  EXPECT_EQ(device->CreateSoundBuffer(&d, &sized), expected);
  EXPECT_EQ(sized != nullptr, expected == DS_OK);
  if (sized != nullptr) buffers.push_back(sized);
}

TEST_F(AudioDeviceContract, CapsGiveTheSecondaryRateRange) {
  cAudioCaps caps;
  caps.dwSize = sizeof caps;
  EXPECT_EQ(device->GetCaps(&caps), DS_OK);
  EXPECT_EQ(caps.dwSize, 96u);
  EXPECT_EQ(caps.dwMinSecondarySampleRate, 100u);
  EXPECT_EQ(caps.dwMaxSecondarySampleRate, 200000u);
}

TEST_F(AudioDeviceContract, SecondaryFormats) {
  struct cCase {
    cWaveFormat format;
    int32_t result;
  };
  const cCase cases[] = {
      {Pcm(1, 8, 11025), DS_OK},           {Pcm(2, 8, 22050), DS_OK},
      {Pcm(1, 16, 44100), DS_OK},          {Pcm(2, 16, 48000), DS_OK},
      {Pcm(1, 4, 22050, 2), device_test::CompressedFormatResult()},  // ADPCM
      {Pcm(1, 8, 8000, 7), device_test::CompressedFormatResult()},   // mu-law
  };
  for (const cCase& c : cases) {
    cAudioBuffer* b = nullptr;
    EXPECT_EQ(Create(c.format, 4096, &b), c.result) << "tag " << c.format.wFormatTag << ", " << c.format.nChannels
                                                     << " channels, " << c.format.wBitsPerSample << " bits";
    EXPECT_EQ(b != nullptr, c.result == DS_OK);
  }
}

TEST_F(AudioDeviceContract, LockOfTheWholeBufferGivesOneRegion) {
  const cWaveFormat f = Pcm(2, 16, kRate);
  cAudioBuffer* b = nullptr;
  ASSERT_EQ(Create(f, 8192, &b), DS_OK);
  void* r1 = nullptr;
  void* r2 = reinterpret_cast<void*>(&r1);
  uint32_t n1 = 0, n2 = 77;
  ASSERT_EQ(b->Lock(0, 8192, &r1, &n1, &r2, &n2, 0), DS_OK);
  EXPECT_NE(r1, nullptr);
  EXPECT_EQ(n1, 8192u);
  EXPECT_EQ(r2, nullptr);
  EXPECT_EQ(n2, 0u);
  std::memset(r1, 0x11, n1);
  EXPECT_EQ(b->Unlock(r1, n1, nullptr, 0), DS_OK);

  // A lock that runs past the end continues at the start, in the second region.
  ASSERT_EQ(b->Lock(6144, 4096, &r1, &n1, &r2, &n2, 0), DS_OK);
  EXPECT_EQ(n1, 2048u);
  EXPECT_NE(r2, nullptr);
  EXPECT_EQ(n2, 2048u);
  EXPECT_EQ(b->Unlock(r1, n1, r2, n2), DS_OK);
}

TEST_F(AudioDeviceContract, VolumeAndPanRanges) {
  cAudioBuffer* b = OneShot();
  ASSERT_NE(b, nullptr);
  struct cCase {
    bool pan;
    int32_t value;
    int32_t result;
  };
  const cCase cases[] = {
      {false, 0, DS_OK},     {false, -600, DS_OK},  {false, -10000, DS_OK}, {false, 1, DSERR_INVALIDPARAM},
      {false, -10001, DSERR_INVALIDPARAM},          {true, -10000, DS_OK},  {true, 10000, DS_OK},
      {true, 250, DS_OK},    {true, 10001, DSERR_INVALIDPARAM},             {true, -10001, DSERR_INVALIDPARAM},
  };
  for (const cCase& c : cases) {
    int32_t before = 0, after = 0;
    ASSERT_EQ(c.pan ? b->GetPan(&before) : b->GetVolume(&before), DS_OK);
    EXPECT_EQ(c.pan ? b->SetPan(c.value) : b->SetVolume(c.value), c.result) << (c.pan ? "pan " : "volume ") << c.value;
    ASSERT_EQ(c.pan ? b->GetPan(&after) : b->GetVolume(&after), DS_OK);
    EXPECT_EQ(after, c.result == DS_OK ? c.value : before) << (c.pan ? "pan " : "volume ") << c.value;
  }
}

TEST_F(AudioDeviceContract, ControlsNeedTheirCreationFlags) {
  const cWaveFormat f = Pcm(1, 16, kRate);
  cAudioBuffer* b = nullptr;
  ASSERT_EQ(Create(f, 4096, &b, DSBCAPS_LOCSOFTWARE), DS_OK);
  EXPECT_EQ(b->SetVolume(-600), DSERR_CONTROLUNAVAIL);
  EXPECT_EQ(b->SetPan(600), DSERR_CONTROLUNAVAIL);
  EXPECT_EQ(b->SetFrequency(44100), DSERR_CONTROLUNAVAIL);
  // A refused query leaves the caller's value as it was.
  int32_t volume = -1234;
  int32_t pan = 4321;
  EXPECT_EQ(b->GetVolume(&volume), DSERR_CONTROLUNAVAIL);
  EXPECT_EQ(b->GetPan(&pan), DSERR_CONTROLUNAVAIL);
  EXPECT_EQ(volume, -1234);
  EXPECT_EQ(pan, 4321);
}

TEST_F(AudioDeviceContract, FrequencyZeroIsTheFormatsRate) {
  cAudioBuffer* b = OneShot();
  ASSERT_NE(b, nullptr);
  struct cCase {
    uint32_t set;
    int32_t result;
    uint32_t reads;
  };
  const cCase cases[] = {
      {44100, DS_OK, 44100}, {0, DS_OK, kRate}, {100, DS_OK, 100}, {200000, DS_OK, 200000},
      {99, DSERR_INVALIDPARAM, 200000},       {200001, DSERR_INVALIDPARAM, 200000},
  };
  for (const cCase& c : cases) {
    EXPECT_EQ(b->SetFrequency(c.set), c.result) << c.set;
    uint32_t rate = 0;
    EXPECT_EQ(b->GetFrequency(&rate), DS_OK);
    EXPECT_EQ(rate, c.reads) << c.set;
  }
}

TEST_F(AudioDeviceContract, StatusBits) {
  cAudioBuffer* b = OneShot();
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(Status(b), 0u);
  ASSERT_EQ(b->Play(0, 0, 0), DS_OK);
  EXPECT_EQ(Status(b), DSBSTATUS_PLAYING);
  ASSERT_EQ(b->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
  EXPECT_EQ(Status(b), DSBSTATUS_PLAYING | DSBSTATUS_LOOPING);
  EXPECT_EQ(b->Stop(), DS_OK);
  EXPECT_EQ(Status(b), 0u);
  EXPECT_EQ(b->Restore(), DS_OK);  // not lost: nothing to do
}

TEST_F(AudioDeviceContract, PlayOnceEndsAtTheEndAndPlaysAgainFromTheStart) {
  cAudioBuffer* b = OneShot();
  ASSERT_NE(b, nullptr);
  for (int round = 0; round < 2; ++round) {
    ASSERT_EQ(b->Play(0, 0, 0), DS_OK);
    device_test::Wait(kOneShotMs / 2);
    EXPECT_EQ(Status(b), DSBSTATUS_PLAYING) << "round " << round;
    device_test::Wait(kOneShotMs);
    EXPECT_EQ(Status(b), 0u) << "round " << round;
  }
}

TEST_F(AudioDeviceContract, LoopingPlaysOnPastTheEnd) {
  cAudioBuffer* b = OneShot();
  ASSERT_NE(b, nullptr);
  ASSERT_EQ(b->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
  device_test::Wait(kOneShotMs * 3);
  EXPECT_EQ(Status(b), DSBSTATUS_PLAYING | DSBSTATUS_LOOPING);
}

TEST_F(AudioDeviceContract, StopKeepsTheCursorAndRewindStartsAgain) {
  // After 600 ms of a 1000 ms sound, a resumed play has 400 ms left, a rewound one 1000 ms; the
  // check 700 ms after the new play leaves 300 ms either way for a real device's latency.
  for (bool rewind : {false, true}) {
    cAudioBuffer* b = OneShot(1000);
    ASSERT_NE(b, nullptr);
    ASSERT_EQ(b->Play(0, 0, 0), DS_OK);
    device_test::Wait(600);
    EXPECT_EQ(b->Stop(), DS_OK);
    EXPECT_EQ(Status(b), 0u);
    if (rewind) {
      EXPECT_EQ(b->SetCurrentPosition(0), DS_OK);
    }
    device_test::Wait(300);  // stopped: the cursor does not move
    ASSERT_EQ(b->Play(0, 0, 0), DS_OK);
    device_test::Wait(100);
    EXPECT_EQ(Status(b), DSBSTATUS_PLAYING) << (rewind ? "rewound" : "resumed");
    device_test::Wait(600);
    EXPECT_EQ(Status(b), rewind ? DSBSTATUS_PLAYING : 0u) << (rewind ? "rewound" : "resumed");
  }
}

TEST_F(AudioDeviceContract, ReleaseCountsReferences) {
  cAudioBuffer* b = OneShot();
  ASSERT_NE(b, nullptr);
  buffers.clear();
  EXPECT_EQ(b->Release(), 0u);
  cAudioDevice* second = nullptr;
  ASSERT_EQ(AudioDeviceCreate(nullptr, &second), DS_OK);
  EXPECT_EQ(second->Release(), 0u);
}

}  // namespace
