// Sound objects: loading and sharing by name, failures, shaping, play status, lost buffers.
#include <cmath>
#include <optional>
#include <string>

#include "audio_fixture.h"
#include "support/descriptor_limit.h"

namespace {

class Sounds : public AudioFixture {
 protected:
  void SetUp() override {
    AudioFixture::SetUp();
    // A quarter of a second at 22050 Hz.
    ASSERT_TRUE(WriteWaveFile(folder / "engine.wav", 1, 1, 22050, 16, Pcm16Tone(5512)));
    engine = folder / "engine.wav";
  }
  void Start() { ASSERT_EQ(gaugeSound.StartAudio(), 0); }

  // The secondary buffers, in creation order.
  std::vector<sds::cBufferInfo> Secondary() const {
    std::vector<sds::cBufferInfo> result;
    for (const sds::cBufferInfo& b : Buffers()) {
      if (b.primary == 0) result.push_back(b);
    }
    return result;
  }
  sds::cBufferInfo Only() const {
    auto buffers = Secondary();
    EXPECT_EQ(buffers.size(), 1u);
    return buffers.empty() ? sds::cBufferInfo{} : buffers[0];
  }
  // Largest sample magnitude the device renders over the next ms of host time.
  int PeakOver(uint32_t device, uint64_t ms) {
    sds_start_capture(device);
    winsys_advance_ms(ms);
    sds_stop_capture(device);
    std::vector<int16_t> frames(2 * sds_take_capture(device, nullptr, 0));
    sds_take_capture(device, frames.data(), frames.size() / 2);
    int peak = 0;
    for (int16_t v : frames) peak = std::max(peak, std::abs(static_cast<int>(v)));
    return peak;
  }
  static std::string LocatedReport(const char* text, int32_t code, int location, const std::string& file) {
    char buffer[600];
    std::snprintf(buffer, sizeof buffer, "Error Encountered\n%s\nFull Error Code 0x%x\nLocation %d\nFile %s", text,
                  static_cast<unsigned>(code), location, file.c_str());
    return buffer;
  }

  std::string engine;
};

// Passes every call on to the buffer it wraps and notes the ones that change its state.
class cRecordingBuffer final : public cAudioBuffer {
 public:
  cRecordingBuffer(cAudioBuffer* inner, std::vector<std::string>* calls) : inner_(inner), calls_(calls) {}
  int32_t SetFormat(const cWaveFormat* f) noexcept override { return inner_->SetFormat(f); }
  int32_t Lock(uint32_t o, uint32_t b, void** r1, uint32_t* b1, void** r2, uint32_t* b2, uint32_t f) noexcept override {
    return inner_->Lock(o, b, r1, b1, r2, b2, f);
  }
  int32_t Unlock(void* r1, uint32_t b1, void* r2, uint32_t b2) noexcept override { return inner_->Unlock(r1, b1, r2, b2); }
  int32_t Play(uint32_t r, uint32_t p, uint32_t f) noexcept override { return inner_->Play(r, p, f); }
  int32_t Stop() noexcept override {
    calls_->push_back("Stop");
    return inner_->Stop();
  }
  int32_t SetCurrentPosition(uint32_t p) noexcept override { return inner_->SetCurrentPosition(p); }
  int32_t GetStatus(uint32_t* s) noexcept override { return inner_->GetStatus(s); }
  int32_t SetVolume(int32_t v) noexcept override { return inner_->SetVolume(v); }
  int32_t SetPan(int32_t p) noexcept override { return inner_->SetPan(p); }
  int32_t SetFrequency(uint32_t f) noexcept override { return inner_->SetFrequency(f); }
  int32_t GetVolume(int32_t* v) noexcept override { return inner_->GetVolume(v); }
  int32_t GetPan(int32_t* p) noexcept override { return inner_->GetPan(p); }
  int32_t GetFrequency(uint32_t* f) noexcept override { return inner_->GetFrequency(f); }
  int32_t Restore() noexcept override { return inner_->Restore(); }
  uint32_t Release() noexcept override {
    calls_->push_back("Release");
    const uint32_t left = inner_->Release();
    delete this;
    return left;
  }

 private:
  ~cRecordingBuffer() = default;
  cAudioBuffer* inner_;
  std::vector<std::string>* calls_;
};

std::string Upper(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

}  // namespace

TEST(SoundWithoutBuffer, AnswersItsNoBufferResults) {
  cSound sound;
  int32_t volume = 7;
  int32_t pan = 7;
  uint32_t frequency = 7;
  EXPECT_EQ(sound.IsPlaying(), 0);
  EXPECT_EQ(sound.GetPlayStatus(), 0);
  EXPECT_EQ(sound.Play(1), 0);
  sound.Stop(1);
  EXPECT_EQ(sound.RestoreIfLost(), 0);
  EXPECT_EQ(sound.SetVolume(-100), E_FAIL_CODE);
  EXPECT_EQ(sound.SetStoredVolume(-100), E_FAIL_CODE);
  EXPECT_EQ(sound.storedVolume, 0);
  EXPECT_EQ(sound.SetPan(100), E_FAIL_CODE);
  EXPECT_EQ(sound.SetFrequency(22050), E_FAIL_CODE);
  EXPECT_EQ(sound.GetVolume(&volume), E_FAIL_CODE);
  EXPECT_EQ(sound.GetPan(&pan), E_FAIL_CODE);
  EXPECT_EQ(sound.GetFrequency(&frequency), E_FAIL_CODE);
  EXPECT_EQ(volume + pan + static_cast<int32_t>(frequency), 21);
}

TEST_F(Sounds, SameFileInAnotherCaseIsOneSound) {
  Start();
  cSound* first = gaugeSound.LoadSound(engine.c_str(), 0);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->refCount, 1);
  EXPECT_EQ(first->loaded, 1);
  EXPECT_EQ(first->bufferBytes, 5512u * 2);
  // The second name does not exist on this file system: only the shared sound can answer it.
  cSound* second = gaugeSound.LoadSound(Upper(engine).c_str(), 0);
  EXPECT_EQ(second, first);
  EXPECT_EQ(first->refCount, 2);
  EXPECT_EQ(Secondary().size(), 1u);
  ASSERT_EQ(first->Play(1), 1);

  EXPECT_EQ(gaugeSound.ReleaseSound(second), nullptr);
  EXPECT_EQ(gaugeSound.IsLiveSound(first), 1);
  EXPECT_EQ(first->GetPlayStatus(), 5);
  EXPECT_EQ(gaugeSound.ReleaseSound(first), nullptr);
  EXPECT_EQ(gaugeSound.IsLiveSound(first), 0);
  EXPECT_EQ(gaugeSound.listHead, nullptr);
  EXPECT_EQ(gaugeSound.listTail, nullptr);
  EXPECT_EQ(sds_buffer_count(), 0u);
  EXPECT_EQ(PeakOver(speakers, 50), 0);
  EXPECT_TRUE(capture->boxes.empty());
}

TEST_F(Sounds, LiveSoundListKeepsOrderAndUnlinks) {
  Start();
  std::vector<cSound*> sounds;
  for (const char* name : {"a.wav", "b.wav", "c.wav"}) {
    ASSERT_TRUE(WriteWaveFile(folder / name, 1, 1, 22050, 16, Pcm16Tone(100)));
    sounds.push_back(gaugeSound.LoadSound((folder / name).c_str(), 0));
    ASSERT_NE(sounds.back(), nullptr);
  }
  EXPECT_EQ(gaugeSound.listHead, sounds[0]);
  EXPECT_EQ(gaugeSound.listTail, sounds[2]);
  gaugeSound.ReleaseSound(sounds[1]);
  EXPECT_EQ(sounds[0]->next, sounds[2]);
  EXPECT_EQ(sounds[2]->prev, sounds[0]);
  gaugeSound.ReleaseSound(sounds[2]);
  EXPECT_EQ(gaugeSound.listTail, sounds[0]);
  EXPECT_EQ(sounds[0]->next, nullptr);
  EXPECT_EQ(gaugeSound.IsLiveSound(nullptr), 0);
  EXPECT_EQ(gaugeSound.ReleaseSound(nullptr), nullptr);
  EXPECT_EQ(gaugeSound.ReleaseSound(sounds[2]), nullptr);  // no longer live: left alone
  EXPECT_EQ(gaugeSound.IsLiveSound(sounds[0]), 1);
  EXPECT_EQ(sounds[0]->refCount, 1);
}

TEST_F(Sounds, FailedLoadIsAnsweredAtOnceUntilShutdown) {
  Start();
  const std::string missing = folder / "missing.wav";
  EXPECT_EQ(gaugeSound.LoadSound(missing.c_str(), 0), nullptr);
  // A missing file is the system's code 2.
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{LocatedReport("The system cannot find the file specified.\r\n", 2, 5,
                                                               missing)});
  ASSERT_NE(gaugeSound.listHead, nullptr);
  EXPECT_EQ(gaugeSound.listHead->loaded, 0);
  ASSERT_TRUE(WriteWaveFile(missing, 1, 1, 22050, 16, Pcm16Tone(100)));  // too late for this run
  EXPECT_EQ(gaugeSound.LoadSound(missing.c_str(), 0), nullptr);
  EXPECT_EQ(gaugeSound.LoadSound(Upper(missing).c_str(), 0), nullptr);
  EXPECT_EQ(capture->boxes.size(), 1u);
  gaugeSound.ShutdownAudio();
  EXPECT_NE(gaugeSound.LoadSound(missing.c_str(), 0), nullptr);
}

// The report names the fault as Windows does: a missing file or folder by the system's text, a
// file that exists but finds no descriptor left by the multimedia code, never as missing.
TEST_F(Sounds, FileFaultsAreReportedByWhatWentWrong) {
  Start();
  const std::string present = folder / "present.wav";
  ASSERT_TRUE(WriteWaveFile(present, 1, 1, 22050, 16, Pcm16Tone(100)));
  const struct {
    std::string path;
    bool descriptorsLeft;
    int32_t code;
    const char* text;
  } cases[] = {
      {folder / "missing.wav", true, 2, "The system cannot find the file specified.\r\n"},
      {folder / "nowhere/missing.wav", true, 3, "The system cannot find the path specified.\r\n"},
      {present, false, 271, "MMIOERR_TOOMANYOPENFILES: no more file handles"},
  };
  for (const auto& c : cases) {
    capture->boxes.clear();
    {
      std::optional<cNoDescriptorsLeft> limit;
      if (!c.descriptorsLeft) {
        ASSERT_TRUE(limit.emplace().Active());
      }
      EXPECT_EQ(gaugeSound.LoadSound(c.path.c_str(), 0), nullptr) << c.path;
    }
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{LocatedReport(c.text, c.code, 5, c.path)}) << c.path;
  }
}

TEST_F(Sounds, FormatTheDeviceRefusesFailsTheLoad) {
  Start();
  // 12-bit PCM: a valid file that no DirectSound buffer takes.
  const std::string refused = folder / "twelve.wav";
  ASSERT_TRUE(WriteWaveFile(refused, 1, 1, 22050, 12, std::vector<uint8_t>(256, 0x11)));
  EXPECT_EQ(gaugeSound.LoadSound(refused.c_str(), 0), nullptr);
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{"DirectSound Error\nMMSystem - Unspecified Error\nFull Error Code "
                                                 "0x88780064\nLocation 6\nFile: " + refused});
  EXPECT_EQ(sds_buffer_count(), 0u);
  EXPECT_EQ(gaugeSound.LoadSound(refused.c_str(), 0), nullptr);
  EXPECT_EQ(capture->boxes.size(), 1u);
}

TEST_F(Sounds, LoadFailuresReportTheirStep) {
  struct cCase {
    const char* name;
    uint32_t step;
    int32_t code;
    int location;
    bool withFile;
  };
  const cCase cases[] = {
      {"secondary buffer", sds::kFaultSecondaryBuffer, E_OUTOFMEMORY_CODE, 6, true},
      {"lock", sds::kFaultLock, DSERR_INVALIDCALL, 9, false},
  };
  Start();
  for (const cCase& c : cases) {
    SCOPED_TRACE(c.name);
    ResetAudioState();
    Start();
    capture->boxes.clear();
    sds_fail(c.step, nullptr, c.code, 1);
    EXPECT_EQ(gaugeSound.LoadSound(engine.c_str(), 0), nullptr);
    ASSERT_EQ(capture->boxes.size(), 1u);
    char expected[600];
    const bool directSound = ((static_cast<uint32_t>(c.code) >> 16) & 0x1FFF) == 0x878;
    std::snprintf(expected, sizeof expected, directSound ? "DirectSound Error\n%s\nFull Error Code 0x%x\nLocation %d\nFile: %s"
                                                         : "Error Encountered\n%s\nFull Error Code 0x%x\nLocation %d\nFile %s",
                  "MMSystem - Unspecified Error", static_cast<unsigned>(c.code), c.location,
                  c.withFile ? engine.c_str() : "");
    EXPECT_EQ(capture->boxes[0].text, expected);
    EXPECT_EQ(sds_buffer_count(), 0u);
    EXPECT_EQ(gaugeSound.listHead->loaded, 0);
  }
}

TEST_F(Sounds, FileEndingInsideItsDataFailsTheRead) {
  Start();
  const std::string cut = folder / "cut.wav";
  ASSERT_TRUE(WriteWaveFile(cut, 1, 1, 22050, 16, Pcm16Tone(1000)));
  std::filesystem::resize_file(cut, std::filesystem::file_size(cut) - 1000);
  EXPECT_EQ(gaugeSound.LoadSound(cut.c_str(), 0), nullptr);
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{LocatedReport("MMSystem - Unspecified Error", E_FAIL_CODE, 8, "")});
  EXPECT_EQ(sds_buffer_count(), 0u);
}

TEST_F(Sounds, WithoutAnyDeviceTheBufferCannotBeMade) {
  sds_fail(sds::kFaultCreate, nullptr, DSERR_NODRIVER, -1);
  EXPECT_EQ(gaugeSound.LoadSound(engine.c_str(), 0), nullptr);
  EXPECT_EQ(BoxTexts(), (std::vector<std::string>{
                            "DirectSound Error\nMMSystem - Unspecified Error\nFull Error Code 0x88780078\nLocation 10\nFile: ",
                            "DirectSound Error\nMMSystem - Unspecified Error\nFull Error Code 0x88780078\nLocation 6\nFile: " +
                                engine}));
}

TEST_F(Sounds, DeviceChoiceOneUsesTheVoiceDeviceWhenThereIsOne) {
  struct cCase {
    const char* name;
    bool voiceRefused;
    int32_t choice;
    int32_t deviceIndex;
  };
  const cCase cases[] = {
      {"voice", false, 1, 1},
      {"primary", false, 0, 0},
      {"any other choice", false, 2, 0},
      {"voice asked, none open", true, 1, 0},
  };
  for (const cCase& c : cases) {
    SCOPED_TRACE(c.name);
    ResetAudioState();
    sds_clear_faults();
    if (c.voiceRefused) sds_fail(sds::kFaultCooperativeLevel, &sds::kHeadsetGuid, DSERR_INVALIDPARAM, -1);
    Start();
    cSound* sound = gaugeSound.LoadSound(engine.c_str(), c.choice);
    ASSERT_NE(sound, nullptr);
    EXPECT_EQ(sound->deviceIndex, c.deviceIndex);
    EXPECT_EQ(Only().device, c.deviceIndex == 1 ? headset : speakers);
    EXPECT_EQ(Only().flags, 0xE8u);
  }
  EXPECT_TRUE(capture->boxes.empty());
}

TEST_F(Sounds, VolumePanAndFrequencyAreClamped) {
  sds_set_rate_range(speakers, 1000, 48000);
  Start();
  cSound* sound = gaugeSound.LoadSound(engine.c_str(), 0);
  ASSERT_NE(sound, nullptr);
  const struct {
    int32_t given, buffer;
  } volumes[] = {{500, 0}, {1, 0}, {-600, -600}, {-10000, -10000}, {-20000, -10000}};
  for (const auto& v : volumes) {
    EXPECT_EQ(sound->SetVolume(v.given), 0) << v.given;
    EXPECT_EQ(Only().volume, v.buffer) << v.given;
    EXPECT_EQ(sound->storedVolume, v.given);
  }
  const struct {
    int32_t given, buffer;
  } pans[] = {{12000, 10000}, {10000, 10000}, {-300, -300}, {-12000, -10000}};
  for (const auto& p : pans) {
    EXPECT_EQ(sound->SetPan(p.given), 0) << p.given;
    EXPECT_EQ(Only().pan, p.buffer) << p.given;
  }
  const struct {
    uint32_t given, buffer;
  } frequencies[] = {{0, 22050}, {500, 1000}, {1000, 1000}, {44100, 44100}, {96000, 48000}, {static_cast<uint32_t>(-5), 48000}};
  for (const auto& f : frequencies) {
    EXPECT_EQ(sound->SetFrequency(f.given), 0) << f.given;
    EXPECT_EQ(Only().frequency, f.buffer) << f.given;
    uint32_t read = 0;
    EXPECT_EQ(sound->GetFrequency(&read), 0);
    EXPECT_EQ(read, f.buffer);
  }
  int32_t volume = 1;
  int32_t pan = 1;
  EXPECT_EQ(sound->GetVolume(&volume), 0);
  EXPECT_EQ(sound->GetPan(&pan), 0);
  EXPECT_EQ(volume, -10000);
  EXPECT_EQ(pan, -10000);
}

TEST_F(Sounds, ZeroFrequencyRangeTurnsEveryRateIntoTheOriginal) {
  sds_set_rate_range(speakers, 0, 0);
  Start();
  cSound* sound = gaugeSound.LoadSound(engine.c_str(), 0);
  ASSERT_NE(sound, nullptr);
  ASSERT_EQ(sound->SetFrequency(44100), 0);
  EXPECT_EQ(Only().frequency, 22050u);
}

TEST_F(Sounds, UnmuteRestoresTheStoredVolumeWithinTheBufferRange) {
  Start();
  cSound* loud = gaugeSound.LoadSound(engine.c_str(), 0);
  ASSERT_TRUE(WriteWaveFile(folder / "quiet.wav", 1, 1, 22050, 16, Pcm16Tone(100)));
  cSound* quiet = gaugeSound.LoadSound((folder / "quiet.wav").c_str(), 0);
  ASSERT_NE(loud, nullptr);
  ASSERT_NE(quiet, nullptr);
  loud->SetVolume(500);
  quiet->SetVolume(-600);
  gaugeSound.MuteAll();
  for (const sds::cBufferInfo& b : Secondary()) EXPECT_EQ(b.volume, -10000);
  EXPECT_EQ(loud->storedVolume, 500);
  quiet->SetStoredVolume(-1200);
  gaugeSound.UnmuteAll();
  const auto buffers = Secondary();
  // 500 is kept as the stored volume but reaches the buffer as full volume, so the sound is heard.
  EXPECT_EQ(buffers[0].volume, 0);
  EXPECT_EQ(loud->storedVolume, 500);
  EXPECT_EQ(buffers[1].volume, -1200);
}

TEST_F(Sounds, PlayStatusFollowsTheBuffer) {
  Start();
  cSound* sound = gaugeSound.LoadSound(engine.c_str(), 0);
  ASSERT_NE(sound, nullptr);
  EXPECT_EQ(sound->GetPlayStatus(), 0);
  ASSERT_EQ(sound->Play(0), 1);
  EXPECT_EQ(sound->GetPlayStatus(), 1);
  EXPECT_EQ(sound->IsPlaying(), 1);
  winsys_advance_ms(300);  // past the end of the quarter second
  EXPECT_EQ(sound->GetPlayStatus(), 0);
  ASSERT_EQ(sound->Play(1), 1);
  winsys_advance_ms(300);
  EXPECT_EQ(sound->GetPlayStatus(), 5);
  sound->Stop(0);
  EXPECT_EQ(sound->GetPlayStatus(), 0);
  EXPECT_EQ(sound->IsPlaying(), 0);
}

TEST_F(Sounds, RefusedStatusQueryReadsAsStoppedAndRefusesThePlay) {
  Start();
  cSound* sound = gaugeSound.LoadSound(engine.c_str(), 0);
  ASSERT_NE(sound, nullptr);
  ASSERT_EQ(sound->Play(1), 1);
  sds_fail(sds::kFaultGetStatus, nullptr, DSERR_INVALIDCALL, -1);
  EXPECT_EQ(sound->IsPlaying(), 0);
  EXPECT_EQ(sound->GetPlayStatus(), 0);
  EXPECT_EQ(sound->RestoreIfLost(), DSERR_INVALIDCALL);
  EXPECT_EQ(sound->Play(0), 0);
  EXPECT_EQ(Only().status, DSBSTATUS_PLAYING | DSBSTATUS_LOOPING);  // the loop goes on untouched
  EXPECT_TRUE(capture->boxes.empty());
}

TEST_F(Sounds, StopWithoutRewindKeepsThePosition) {
  Start();
  cSound* sound = gaugeSound.LoadSound(engine.c_str(), 0);
  ASSERT_NE(sound, nullptr);
  ASSERT_EQ(sound->Play(0), 1);
  winsys_advance_ms(100);
  sound->Stop(0);
  const uint32_t stoppedAt = Only().cursor;
  EXPECT_GT(stoppedAt, 0u);
  ASSERT_EQ(sound->Play(0), 1);
  winsys_advance_ms(50);
  EXPECT_GT(Only().cursor, stoppedAt);
  sound->Stop(1);
  EXPECT_EQ(Only().cursor, 0u);
}

TEST_F(Sounds, LostBufferIsRestoredAndRefilledBeforePlay) {
  Start();
  cSound* sound = gaugeSound.LoadSound(engine.c_str(), 0);
  ASSERT_NE(sound, nullptr);
  ASSERT_EQ(sds_lose_buffer(Only().id, 3), 1);
  EXPECT_NE(Only().status & DSBSTATUS_BUFFERLOST, 0u);
  const uint64_t before = winsys_now_ms();
  ASSERT_EQ(sound->Play(1), 1);
  EXPECT_EQ(winsys_now_ms() - before, 30u);  // three refusals, 10 ms apart
  EXPECT_EQ(Only().status & DSBSTATUS_BUFFERLOST, 0u);
  // The tone, written again after the restore: a 22050 Hz square wave of level 8000, whose edges
  // ring above that level once band-limited to the 44100 Hz output.
  const int peak = PeakOver(speakers, 50);
  EXPECT_GE(peak, 8000);
  EXPECT_LE(peak, 10400);
  EXPECT_TRUE(capture->boxes.empty());
}

TEST_F(Sounds, BufferThatStaysLostIsGivenUpAfterOneSecond) {
  Start();
  cSound* sound = gaugeSound.LoadSound(engine.c_str(), 0);
  ASSERT_NE(sound, nullptr);
  ASSERT_EQ(sds_lose_buffer(Only().id, 1000000), 1);
  const uint64_t before = winsys_now_ms();
  EXPECT_EQ(sound->RestoreIfLost(), DSERR_BUFFERLOST);
  EXPECT_EQ(winsys_now_ms() - before, 1000u);
  EXPECT_EQ(sound->Play(0), 0);
  EXPECT_EQ(sound->IsPlaying(), 0);
  EXPECT_TRUE(capture->boxes.empty());
}

TEST_F(Sounds, LostBufferIsFilledOnlyOnceARestoreSucceeded) {
  struct cCase {
    int32_t refusals;  // Restore calls answering another failure than a lost buffer; -1 all
    int32_t played;
    uint64_t waitedMs;
  };
  const cCase cases[] = {{2, 1, 20}, {-1, 0, 1000}};
  Start();
  cSound* sound = gaugeSound.LoadSound(engine.c_str(), 0);
  ASSERT_NE(sound, nullptr);
  for (const cCase& c : cases) {
    SCOPED_TRACE(c.refusals);
    ASSERT_EQ(sds_lose_buffer(Only().id, 0), 1);
    sds_fail(sds::kFaultRestore, nullptr, DSERR_INVALIDCALL, c.refusals);
    const uint64_t before = winsys_now_ms();
    EXPECT_EQ(sound->Play(0), c.played);
    EXPECT_EQ(winsys_now_ms() - before, c.waitedMs);
    EXPECT_EQ((Only().status & DSBSTATUS_BUFFERLOST) != 0, c.played == 0);
    EXPECT_TRUE(capture->boxes.empty());  // never filled while still lost
  }
}

TEST_F(Sounds, RefillFailureAfterALossIsReported) {
  Start();
  cSound* sound = gaugeSound.LoadSound(engine.c_str(), 0);
  ASSERT_NE(sound, nullptr);
  ASSERT_EQ(sds_lose_buffer(Only().id, 0), 1);
  sds_fail(sds::kFaultLock, nullptr, DSERR_INVALIDCALL, 1);
  EXPECT_EQ(sound->Play(0), 0);
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{"DirectSound Error\nMMSystem - Unspecified Error\nFull Error Code "
                                                 "0x88780032\nLocation 9\nFile: "});
  ASSERT_EQ(sound->Play(0), 1);  // the next play refills it
}

TEST_F(Sounds, ReleasingAPlayingLastHolderStopsIt) {
  Start();
  cSound* sound = gaugeSound.LoadSound(engine.c_str(), 0);
  ASSERT_NE(sound, nullptr);
  gaugeSound.LoadSound(engine.c_str(), 0);
  std::vector<std::string> calls;
  sound->buffer.reset(new cRecordingBuffer(sound->buffer.release(), &calls));
  ASSERT_EQ(sound->Play(1), 1);
  sound = gaugeSound.ReleaseSound(sound);  // the other holder keeps it playing
  EXPECT_TRUE(calls.empty());
  sound = gaugeSound.ReleaseSound(gaugeSound.listHead);
  EXPECT_EQ(sound, nullptr);
  EXPECT_EQ(calls, (std::vector<std::string>{"Stop", "Release"}));
  sds::cDeviceInfo device;
  sds_device_info(speakers, &device);
  EXPECT_EQ(device.buffers, 0u);
}

TEST_F(Sounds, ShutdownFreesSoundsWhateverTheirHolders) {
  Start();
  cSound* sound = gaugeSound.LoadSound(engine.c_str(), 0);
  ASSERT_NE(sound, nullptr);
  gaugeSound.LoadSound(engine.c_str(), 0);
  ASSERT_EQ(sound->Play(1), 1);
  gaugeSound.ShutdownAudio();
  EXPECT_EQ(gaugeSound.listHead, nullptr);
  EXPECT_EQ(sds_buffer_count(), 0u);
  EXPECT_EQ(sds_object_count(), 0u);
}

TEST_F(Sounds, StartupWhileSoundsExistTakesTheirBuffersFirst) {
  // A start-up that keeps failing at its last step is run again by a load a second later.
  sds_fail(sds::kFaultPrimaryFormat, &sds::kHeadsetGuid, DSERR_BADFORMAT, -1);
  cSound* first = gaugeSound.LoadSound(engine.c_str(), 0);
  ASSERT_NE(first, nullptr);
  winsys_advance_ms(1000);
  ASSERT_TRUE(WriteWaveFile(folder / "b.wav", 1, 1, 22050, 16, Pcm16Tone(100)));
  cSound* second = gaugeSound.LoadSound((folder / "b.wav").c_str(), 0);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(capture->boxes.size(), 1u);  // location 130, shown once
  EXPECT_EQ(first->buffer, nullptr);
  EXPECT_EQ(first->loaded, 0);
  EXPECT_EQ(first->Play(0), 0);
  EXPECT_EQ(Secondary().size(), 1u);
  EXPECT_EQ(second->Play(0), 1);
  // The next load of the first file builds its buffer again on the sound its holder has.
  EXPECT_EQ(gaugeSound.LoadSound(engine.c_str(), 0), first);
  EXPECT_EQ(first->loaded, 1);
  EXPECT_EQ(first->refCount, 2);
  EXPECT_EQ(first->Play(0), 1);
  EXPECT_EQ(Secondary().size(), 2u);
}
