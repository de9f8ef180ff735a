// The software DirectSound's devices, checks, fault injection, inspection and reset.
#include <functional>

#include "dsound_test_support.h"

namespace {

using namespace dsound_test;

constexpr int32_t kCode = static_cast<int32_t>(0x88780019u);  // any failure code of the test's choosing
constexpr sds::cGuid kOtherDevice = {0xA1B2C3D4, 0x1111, 0x2222, {3, 3, 4, 4, 5, 5, 6, 6}};

using Substitute = DsoundTest;

sds::cBufferDesc Primary() {
  sds::cBufferDesc d;
  d.dwSize = sizeof d;
  d.dwFlags = sds::DSBCAPS_PRIMARYBUFFER;
  return d;
}

TEST_F(Substitute, GuidsOpenTheirDevices) {
  const sds::cGuid zero{};
  struct cCase {
    const sds::cGuid* guid;
    int32_t device;
  };
  const cCase cases[] = {{nullptr, 0},       {&zero, 0},          {&sds::DSDEVID_DefaultPlayback, 0},
                         {&sds::DSDEVID_DefaultVoicePlayback, 1}, {&sds::kSpeakersGuid, 0},
                         {&sds::kHeadsetGuid, 1},                 {&kOtherDevice, -1}};
  for (const cCase& c : cases) EXPECT_EQ(sds_find_device(c.guid), c.device);

  sds::cDirectSound* d = reinterpret_cast<sds::cDirectSound*>(&d);
  EXPECT_EQ(sds::DirectSoundCreate(&kOtherDevice, &d, nullptr), sds::DSERR_NODRIVER);
  EXPECT_EQ(d, nullptr);
  EXPECT_EQ(sds_add_device(&kOtherDevice), 2);
  EXPECT_EQ(sds_add_device(&kOtherDevice), -1);
  EXPECT_EQ(sds_add_device(&sds::DSDEVID_DefaultPlayback), -1);
  ASSERT_NE(Open(&kOtherDevice), nullptr);
  sds::cObjectInfo info;
  ASSERT_EQ(sds_object_info(1, &info), 1);
  EXPECT_EQ(info.device, 2u);
  EXPECT_TRUE(info.requestedGuid == kOtherDevice);
  EXPECT_EQ(info.level, sds::DSSCL_PRIORITY);
  EXPECT_EQ(info.window, window);
}

TEST_F(Substitute, CooperativeLevelAndPrimaryFormat) {
  sds::cDirectSound* d = nullptr;
  ASSERT_EQ(sds::DirectSoundCreate(nullptr, &d, nullptr), sds::DS_OK);
  devices.push_back(d);
  EXPECT_EQ(d->SetCooperativeLevel(nullptr, sds::DSSCL_PRIORITY), sds::DSERR_INVALIDPARAM);
  EXPECT_EQ(d->SetCooperativeLevel(window, 7), sds::DSERR_INVALIDPARAM);

  const sds::cBufferDesc desc = Primary();
  sds::cDirectSoundBuffer* primary = nullptr;
  ASSERT_EQ(d->CreateSoundBuffer(&desc, &primary, nullptr), sds::DS_OK);
  buffers.push_back(primary);
  const sds::cWaveFormatEx format = Format(2, 16, 22050);
  EXPECT_EQ(primary->SetFormat(&format), sds::DSERR_PRIOLEVELNEEDED);  // normal level only
  ASSERT_EQ(d->SetCooperativeLevel(window, sds::DSSCL_PRIORITY), sds::DS_OK);
  EXPECT_EQ(primary->SetFormat(&format), sds::DS_OK);

  // One primary buffer per object; it keeps the format.
  sds::cDirectSoundBuffer* again = nullptr;
  ASSERT_EQ(d->CreateSoundBuffer(&desc, &again, nullptr), sds::DS_OK);
  EXPECT_EQ(again, primary);
  EXPECT_EQ(again->Release(), 1u);
  sds::cWaveFormatEx read;
  uint32_t written = 0;
  ASSERT_EQ(primary->GetFormat(&read, sizeof read, &written), sds::DS_OK);
  EXPECT_EQ(written, sizeof read);
  EXPECT_EQ(std::memcmp(&read, &format, sizeof read), 0);
}

TEST_F(Substitute, FormatsAndDescriptionsAreCheckedAsDirectSoundDoes) {
  sds::cWaveFormatEx badAlign = Format(2, 16, 22050);
  badAlign.nBlockAlign = 3;
  struct cCase {
    const char* name;
    sds::cWaveFormatEx format;
    uint32_t bytes;
    uint32_t flags;
    int32_t result;
  };
  const cCase cases[] = {
      {"PCM 16 stereo", Format(2, 16, 22050), 4096, 0xE8, sds::DS_OK},
      {"12-bit PCM", Format(1, 12, 22050), 4096, 0xE8, sds::DSERR_BADFORMAT},
      {"three channels", Format(3, 16, 22050), 4096, 0xE8, sds::DSERR_BADFORMAT},
      {"16-bit float", Format(1, 16, 22050, sds::WAVE_FORMAT_IEEE_FLOAT), 4096, 0xE8, sds::DSERR_BADFORMAT},
      {"ADPCM", Format(1, 4, 22050, 2), 4096, 0xE8, sds::DSERR_BADFORMAT},
      {"block align", badAlign, 4096, 0xE8, sds::DSERR_INVALIDPARAM},
      {"rate below 100 Hz", Format(1, 16, 50), 4096, 0xE8, sds::DSERR_INVALIDPARAM},
      {"too small", Format(1, 16, 22050), 2, 0xE8, sds::DSERR_INVALIDPARAM},
      {"hardware and software", Format(1, 16, 22050), 4096, 0xEC, sds::DSERR_INVALIDPARAM},
  };
  for (const cCase& c : cases) {
    sds::cBufferDesc d;
    d.dwSize = sizeof d;
    d.dwFlags = c.flags;
    d.dwBufferBytes = c.bytes;
    d.lpwfxFormat = &c.format;
    sds::cDirectSoundBuffer* b = nullptr;
    EXPECT_EQ(device->CreateSoundBuffer(&d, &b, nullptr), c.result) << c.name;
    if (b != nullptr) buffers.push_back(b);
  }
  sds::cBufferDesc wrongSize;
  wrongSize.dwSize = 20;
  wrongSize.dwFlags = sds::DSBCAPS_PRIMARYBUFFER;
  sds::cDirectSoundBuffer* b = nullptr;
  EXPECT_EQ(device->CreateSoundBuffer(&wrongSize, &b, nullptr), sds::DSERR_INVALIDPARAM);
  EXPECT_EQ(sds_buffer_count(), 1u);
}

TEST_F(Substitute, EachStepCanBeMadeToFail) {
  const sds::cWaveFormatEx format = Format(1, 16, 22050);
  sds::cDirectSoundBuffer* secondary = Make(format, std::vector<uint8_t>(4410));
  ASSERT_NE(secondary, nullptr);
  const sds::cBufferDesc primaryDesc = Primary();
  sds::cBufferDesc secondaryDesc;
  secondaryDesc.dwSize = sizeof secondaryDesc;
  secondaryDesc.dwFlags = 0xE8;
  secondaryDesc.dwBufferBytes = 4410;
  secondaryDesc.lpwfxFormat = &format;

  auto keep = [this](sds::cDirectSoundBuffer* b) {
    if (b != nullptr) buffers.push_back(b);
  };
  struct cCase {
    uint32_t step;
    std::function<int32_t()> call;
  };
  const cCase cases[] = {
      {sds::kFaultCreate,
       [this] {
         sds::cDirectSound* d = nullptr;
         int32_t r = sds::DirectSoundCreate(nullptr, &d, nullptr);
         if (d != nullptr) devices.push_back(d);
         return r;
       }},
      {sds::kFaultCooperativeLevel, [this] { return device->SetCooperativeLevel(window, sds::DSSCL_PRIORITY); }},
      {sds::kFaultPrimaryBuffer,
       [&] {
         sds::cDirectSoundBuffer* b = nullptr;
         int32_t r = device->CreateSoundBuffer(&primaryDesc, &b, nullptr);
         keep(b);
         return r;
       }},
      {sds::kFaultPrimaryFormat,
       [&] {
         sds::cDirectSoundBuffer* b = nullptr;
         if (device->CreateSoundBuffer(&primaryDesc, &b, nullptr) != sds::DS_OK) return sds::DSERR_INVALIDCALL;
         keep(b);
         const sds::cWaveFormatEx f = Format(2, 16, 22050);
         return b->SetFormat(&f);
       }},
      {sds::kFaultSecondaryBuffer,
       [&] {
         sds::cDirectSoundBuffer* b = nullptr;
         int32_t r = device->CreateSoundBuffer(&secondaryDesc, &b, nullptr);
         keep(b);
         return r;
       }},
      {sds::kFaultLock,
       [&] {
         void* region = nullptr;
         uint32_t bytes = 0;
         int32_t r = secondary->Lock(0, 4410, &region, &bytes, nullptr, nullptr, 0);
         if (r == sds::DS_OK) secondary->Unlock(region, bytes, nullptr, 0);
         return r;
       }},
      {sds::kFaultPlay, [&] { return secondary->Play(0, 0, 0); }},
      {sds::kFaultSetVolume, [&] { return secondary->SetVolume(-600); }},
      {sds::kFaultSetPan, [&] { return secondary->SetPan(600); }},
      {sds::kFaultGetVolume,
       [&] {
         int32_t volume = 0;
         return secondary->GetVolume(&volume);
       }},
      {sds::kFaultGetPan,
       [&] {
         int32_t pan = 0;
         return secondary->GetPan(&pan);
       }},
      {sds::kFaultGetStatus,
       [&] {
         uint32_t status = 0;
         return secondary->GetStatus(&status);
       }},
      {sds::kFaultRestore, [&] { return secondary->Restore(); }},
  };
  for (const cCase& c : cases) {
    sds_fail(c.step, nullptr, kCode, 2);
    EXPECT_EQ(c.call(), kCode) << "step " << c.step;
    EXPECT_EQ(c.call(), kCode) << "step " << c.step;
    EXPECT_EQ(c.call(), sds::DS_OK) << "step " << c.step;
    // A code that is not a failure: the call succeeds and answers it.
    sds_fail(c.step, nullptr, 0x0878000A, 1);
    EXPECT_EQ(c.call(), 0x0878000A) << "step " << c.step;
    EXPECT_EQ(c.call(), sds::DS_OK) << "step " << c.step;
  }
}

TEST_F(Substitute, FailedControlCallsLeaveTheBufferAndTheOutValueAlone) {
  sds::cDirectSoundBuffer* b = Make(Format(1, 16, 22050), std::vector<uint8_t>(4410));
  ASSERT_NE(b, nullptr);
  ASSERT_EQ(b->SetVolume(-1200), sds::DS_OK);
  ASSERT_EQ(b->SetPan(300), sds::DS_OK);
  ASSERT_EQ(b->Play(0, 0, sds::DSBPLAY_LOOPING), sds::DS_OK);
  for (uint32_t step : {sds::kFaultSetVolume, sds::kFaultSetPan, sds::kFaultGetVolume, sds::kFaultGetPan,
                        sds::kFaultGetStatus}) {
    sds_fail(step, nullptr, kCode, -1);
  }
  EXPECT_EQ(b->SetVolume(-5000), kCode);
  EXPECT_EQ(b->SetPan(-5000), kCode);
  int32_t volume = 77;
  int32_t pan = 77;
  uint32_t status = 77;
  EXPECT_EQ(b->GetVolume(&volume), kCode);
  EXPECT_EQ(b->GetPan(&pan), kCode);
  EXPECT_EQ(b->GetStatus(&status), kCode);
  EXPECT_EQ(volume, 77);
  EXPECT_EQ(pan, 77);
  EXPECT_EQ(status, 77u);
  sds::cBufferInfo info;
  ASSERT_EQ(sds_buffer_info_by_id(sds_buffer_id(b), &info), 1);
  EXPECT_EQ(info.volume, -1200);
  EXPECT_EQ(info.pan, 300);
  EXPECT_EQ(info.status, sds::DSBSTATUS_PLAYING | sds::DSBSTATUS_LOOPING);

  // A refused Restore leaves a lost buffer lost.
  sds_clear_faults();
  ASSERT_EQ(sds_lose_buffer(sds_buffer_id(b), 0), 1);
  sds_fail(sds::kFaultRestore, nullptr, kCode, 1);
  EXPECT_EQ(b->Restore(), kCode);
  EXPECT_EQ(Status(b), sds::DSBSTATUS_BUFFERLOST);
  EXPECT_EQ(b->Restore(), sds::DS_OK);
  EXPECT_EQ(Status(b), 0u);
}

TEST_F(Substitute, FaultSelectorsPickObjectsByRequestedOrDeviceGuid) {
  const sds::cGuid voice = sds::DSDEVID_DefaultVoicePlayback;
  struct cCase {
    const sds::cGuid* selector;
    bool speakersFail;
    bool voiceFails;
  };
  const cCase cases[] = {{&sds::DSDEVID_DefaultPlayback, true, false},
                         {&sds::kHeadsetGuid, false, true},
                         {&voice, false, true},
                         {nullptr, true, true}};
  for (const cCase& c : cases) {
    sds_fail(sds::kFaultCooperativeLevel, c.selector, kCode, -1);
    sds::cDirectSound* speakers = nullptr;
    sds::cDirectSound* headset = nullptr;
    ASSERT_EQ(sds::DirectSoundCreate(&sds::DSDEVID_DefaultPlayback, &speakers, nullptr), sds::DS_OK);
    ASSERT_EQ(sds::DirectSoundCreate(&voice, &headset, nullptr), sds::DS_OK);
    for (int round = 0; round < 2; ++round) {  // every call while the fault stands
      EXPECT_EQ(speakers->SetCooperativeLevel(window, 2), c.speakersFail ? kCode : sds::DS_OK);
      EXPECT_EQ(headset->SetCooperativeLevel(window, 2), c.voiceFails ? kCode : sds::DS_OK);
    }
    speakers->Release();
    headset->Release();
    sds_clear_faults();
  }
  // Creation with a GUID of no device fails on its own; a fault on the default leaves it alone.
  sds_fail(sds::kFaultCreate, &sds::DSDEVID_DefaultPlayback, kCode, -1);
  sds::cDirectSound* d = nullptr;
  EXPECT_EQ(sds::DirectSoundCreate(&sds::DSDEVID_DefaultPlayback, &d, nullptr), kCode);
  EXPECT_EQ(sds::DirectSoundCreate(&kOtherDevice, &d, nullptr), sds::DSERR_NODRIVER);
  ASSERT_EQ(sds::DirectSoundCreate(&sds::kSpeakersGuid, &d, nullptr), sds::DS_OK);
  d->Release();
}

TEST_F(Substitute, LostBufferRestoresAfterItsFailuresAndComesBackEmpty) {
  std::vector<uint8_t> data(4410, 0x55);
  sds::cDirectSoundBuffer* b = Make(Format(1, 16, 22050), data);
  ASSERT_NE(b, nullptr);
  ASSERT_EQ(b->Play(0, 0, sds::DSBPLAY_LOOPING), sds::DS_OK);
  winsys_advance_ms(20);
  ASSERT_EQ(sds_lose_buffer(sds_buffer_id(b), 2), 1);
  EXPECT_EQ(Status(b), sds::DSBSTATUS_BUFFERLOST);
  EXPECT_EQ(b->Play(0, 0, 0), sds::DSERR_BUFFERLOST);
  void* region = nullptr;
  uint32_t bytes = 0;
  EXPECT_EQ(b->Lock(0, 4410, &region, &bytes, nullptr, nullptr, 0), sds::DSERR_BUFFERLOST);
  EXPECT_EQ(b->Restore(), sds::DSERR_BUFFERLOST);
  EXPECT_EQ(b->Restore(), sds::DSERR_BUFFERLOST);
  EXPECT_EQ(b->Restore(), sds::DS_OK);
  EXPECT_EQ(Status(b), 0u);
  std::vector<uint8_t> read(4410, 0xFF);
  ASSERT_EQ(sds_buffer_read(sds_buffer_id(b), 0, read.data(), read.size()), 4410u);
  EXPECT_EQ(read, std::vector<uint8_t>(4410, 0));
  EXPECT_EQ(b->Play(0, 0, 0), sds::DS_OK);
  EXPECT_EQ(sds_lose_all_buffers(0), 1u);
  EXPECT_EQ(b->Restore(), sds::DS_OK);
}

TEST_F(Substitute, InspectionShowsEachBuffer) {
  sds::cDirectSoundBuffer* b = Make(Format(2, 8, 11025), std::vector<uint8_t>(2205 * 2, 0x80));
  ASSERT_NE(b, nullptr);
  ASSERT_EQ(b->SetVolume(-1234), sds::DS_OK);
  ASSERT_EQ(b->SetPan(-500), sds::DS_OK);
  ASSERT_EQ(b->SetFrequency(22050), sds::DS_OK);
  ASSERT_EQ(b->Play(0, 0, sds::DSBPLAY_LOOPING), sds::DS_OK);
  winsys_advance_ms(10);
  ASSERT_EQ(sds_buffer_count(), 1u);
  sds::cBufferInfo info;
  ASSERT_EQ(sds_buffer_info(0, &info), 1);
  EXPECT_EQ(info.id, sds_buffer_id(b));
  EXPECT_EQ(info.object, 1u);
  EXPECT_EQ(info.device, 0u);
  EXPECT_EQ(info.primary, 0);
  EXPECT_EQ(info.flags, 0xE8u);
  EXPECT_EQ(info.bytes, 4410u);
  EXPECT_EQ(info.format.nChannels, 2);
  EXPECT_EQ(info.format.wBitsPerSample, 8);
  EXPECT_EQ(info.format.nSamplesPerSec, 11025u);
  EXPECT_EQ(info.status, sds::DSBSTATUS_PLAYING | sds::DSBSTATUS_LOOPING);
  EXPECT_EQ(info.volume, -1234);
  EXPECT_EQ(info.pan, -500);
  EXPECT_EQ(info.frequency, 22050u);
  EXPECT_EQ(info.cursor, 220u * 2);  // 441 output frames at half the rate
  EXPECT_EQ(info.plays, 1u);
  EXPECT_EQ(info.refCount, 1u);
  sds::cDeviceInfo device0;
  ASSERT_EQ(sds_device_info(0, &device0), 1);
  EXPECT_EQ(device0.objects, 1u);
  EXPECT_EQ(device0.buffers, 1u);
  EXPECT_EQ(device0.playing, 1u);
  EXPECT_EQ(device0.renderedFrames, 441u);
  EXPECT_TRUE(device0.guid == sds::kSpeakersGuid);
}

TEST_F(Substitute, RateRangeIsTheDevicesAndLimitsTheFrequency) {
  ASSERT_EQ(sds_set_rate_range(0, 4000, 48000), 1);
  sds::cCaps caps;
  caps.dwSize = sizeof caps;
  ASSERT_EQ(device->GetCaps(&caps), sds::DS_OK);
  EXPECT_EQ(caps.dwMinSecondarySampleRate, 4000u);
  EXPECT_EQ(caps.dwMaxSecondarySampleRate, 48000u);
  caps.dwSize = 95;
  EXPECT_EQ(device->GetCaps(&caps), sds::DSERR_INVALIDPARAM);
  sds::cDirectSoundBuffer* b = Make(Format(1, 16, 22050), std::vector<uint8_t>(4410));
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->SetFrequency(3999), sds::DSERR_INVALIDPARAM);
  EXPECT_EQ(b->SetFrequency(48001), sds::DSERR_INVALIDPARAM);
  EXPECT_EQ(b->SetFrequency(48000), sds::DS_OK);
}

TEST_F(Substitute, ReleasedObjectLeavesItsBuffersLostForGood) {
  sds::cDirectSound* other = Open(nullptr);
  ASSERT_NE(other, nullptr);
  sds::cDirectSoundBuffer* b = Make(Format(1, 16, 22050), std::vector<uint8_t>(4410), other);
  ASSERT_NE(b, nullptr);
  ASSERT_EQ(b->Play(0, 0, sds::DSBPLAY_LOOPING), sds::DS_OK);
  devices.pop_back();
  EXPECT_EQ(other->Release(), 0u);
  EXPECT_EQ(Status(b), sds::DSBSTATUS_BUFFERLOST);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(b->Restore(), sds::DSERR_BUFFERLOST);
  EXPECT_EQ(b->Play(0, 0, 0), sds::DSERR_BUFFERLOST);
  sds::cBufferInfo info;
  ASSERT_EQ(sds_buffer_info_by_id(sds_buffer_id(b), &info), 1);
  EXPECT_EQ(info.object, 0u);
}

TEST_F(Substitute, ResetCutsOffObjectsStillHeld) {
  sds::cDirectSoundBuffer* b = Make(Format(1, 16, 22050), std::vector<uint8_t>(4410));
  ASSERT_NE(b, nullptr);
  ASSERT_EQ(sds_add_device(&kOtherDevice), 2);
  sds_reset();
  EXPECT_EQ(sds_device_count(), 2u);
  EXPECT_EQ(sds_object_count(), 0u);
  EXPECT_EQ(sds_buffer_count(), 0u);
  EXPECT_EQ(device->SetCooperativeLevel(window, 2), sds::DSERR_NODRIVER);
  EXPECT_EQ(Status(b), sds::DSBSTATUS_BUFFERLOST);
  EXPECT_EQ(b->Restore(), sds::DSERR_BUFFERLOST);
  // TearDown releases both: cut-off objects are freed like any other.
}

}  // namespace
