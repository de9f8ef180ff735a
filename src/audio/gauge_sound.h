// The audio manager cGaugeSoundClass, its devices and the shared, reference-counted sounds.
#pragma once

#include <cstdint>
#include <memory>
#include <type_traits>

#include "audio/audio_device_interface.h"
#include "audio/audio_report.h"
#include "audio/owned_ref.h"
#include "common/fixed_text.h"
#include "wave/wave_file.h"

// One WAV file loaded into one secondary buffer holding the file's whole sample data.
class cSound {
 public:
  int32_t storedVolume = 0;
  std::unique_ptr<char16_t[]> wideName;  // the sharing key, compared without regard to ASCII case
  std::unique_ptr<char[]> fileName;
  int32_t refCount = 0;
  int32_t deviceIndex = 0;        // 0 primary, 1 voice: the capability record that applies
  cSound* next = nullptr;
  cSound* prev = nullptr;
  cOwnedRef<cAudioBuffer> buffer;
  std::unique_ptr<cWaveFile> wave;  // present for the sound's whole life
  uint32_t bufferBytes = 0;
  int32_t loaded = 0;
  // The code with which the last restore of the lost buffer gave up; 0 when it did not.
  int32_t lostResult = 0;
  // What the module last gave the buffer, so that following a control variable makes no call
  // that would leave the buffer as it is (each such call can wait for the device's mixer).
  static constexpr int32_t kUnknownSetting = INT32_MIN;
  static constexpr int64_t kUnknownFrequency = -1;
  int32_t bufferVolume = kUnknownSetting;
  int32_t bufferPan = kUnknownSetting;
  int64_t bufferFrequency = kUnknownFrequency;

  cSound() noexcept;
  ~cSound();
  cSound(const cSound&) = delete;
  cSound& operator=(const cSound&) = delete;

  int32_t IsPlaying() noexcept;
  int32_t GetPlayStatus() noexcept;
  int32_t Play(int32_t looping) noexcept;
  void Stop(int32_t rewind) noexcept;
  int32_t RestoreIfLost() noexcept;
  int32_t SetVolume(int32_t volume) noexcept;
  int32_t SetStoredVolume(int32_t volume) noexcept;
  int32_t SetPan(int32_t pan) noexcept;
  int32_t SetFrequency(uint32_t frequency) noexcept;
  // SetVolume, SetPan and SetFrequency without a call when the buffer already holds the value
  // they would give it. The result is the device's answer: 0 when no call was made (also without
  // a buffer), so that only a refusal by the device keeps the control variable's change pending.
  int32_t FollowVolume(int32_t volume) noexcept;
  int32_t FollowPan(int32_t pan) noexcept;
  int32_t FollowFrequency(uint32_t frequency) noexcept;
  // The buffer's settings are no longer known (a new or restored buffer, a change made directly).
  void ForgetBufferSettings() noexcept;
  int32_t GetVolume(int32_t* volume) noexcept;
  int32_t GetPan(int32_t* pan) noexcept;
  int32_t GetFrequency(uint32_t* frequency) noexcept;

  int32_t CreateBuffer(const char16_t* widePath, int32_t deviceChoice) noexcept;
  int32_t FillBuffer() noexcept;
  // frequency within the device's secondary-buffer range (DSBFREQUENCY_ORIGINAL as it is).
  uint32_t ClampedFrequency(uint32_t frequency) const noexcept;
  // Closes the file of a failed load: the sound keeps a new empty cWaveFile.
  void CloseWave() noexcept;
};

// A device of the audio manager: released by the start-up that replaces it or by the shutdown.
using cDeviceRef = cOwnedRef<cAudioDevice, false>;

// The audio manager: one instance, gaugeSound; its state is module-wide.
class cGaugeSoundClass {
 public:
  cDeviceRef primaryDevice;
  cDeviceRef voiceDevice;
  cAudioCaps* deviceCaps = nullptr;  // owned array of two records: 0 primary, 1 voice
  int32_t started = 0;
  int32_t shuttingDown = 0;
  cSound* listHead = nullptr;
  cSound* listTail = nullptr;

  // A start-up that keeps failing is tried again at most once per kStartRetryMs of host time, and
  // each of its distinct reports (location and code) is shown once until the shutdown.
  static constexpr uint32_t kStartRetryMs = 1000;
  static constexpr int kShownReportsMax = 16;
  struct cStartReport {
    eReportLocation location{};
    int32_t code = 0;
  };
  uint32_t startAttempts = 0;
  uint32_t lastFailedStartMs = 0;
  int32_t lastStartResult = 0;
  int32_t shownStartReports = 0;
  cStartReport startReports[kShownReportsMax] = {};

  // Per device (0 primary, 1 voice), for the current update: the code with which a restore of a
  // lost buffer gave up, so that the other sounds of the device fail at once with it, and whether
  // a play that failed on it was reported.
  struct cLostVerdict {
    int32_t code = 0;
    int32_t reported = 0;
  };
  cLostVerdict lostThisUpdate[2] = {};

  // A new update: lost buffers are given their wait again, so sounds come back once the device can
  // restore them.
  void BeginUpdate() noexcept;
  // Whether the failed play of this sound is to be reported: once per device and update for the
  // sounds whose lost buffer was given up.
  int32_t ClaimPlayFailureReport(const cSound* sound) noexcept;
  // The verdict of the device a sound's buffer belongs to.
  cLostVerdict& LostVerdict(int32_t deviceIndex) noexcept { return lostThisUpdate[deviceIndex == 1 ? 1 : 0]; }

  int32_t StartAudio() noexcept;
  void ShutdownAudio() noexcept;
  int32_t IsVoiceDeviceAvailable() noexcept;
  static int32_t ParseGuidText(const char* text, cAudioGuid* guid) noexcept;

  cSound* LoadSound(const char* path, int32_t deviceChoice) noexcept;
  cSound* ReleaseSound(cSound* sound) noexcept;
  int32_t IsLiveSound(const cSound* sound) const noexcept;
  // Removes the sound of a failed load of this file, so that the next load tries it afresh.
  void ForgetFailedLoad(const char* path) noexcept;
  void MuteAll() noexcept;
  void UnmuteAll() noexcept;

  // The audio error report with location; needs no instance.
  static void ReportError(int32_t code, eReportLocation location, const char16_t* fileName) noexcept;

  // The capability record of device index 0 or 1; null when there is no table.
  const cAudioCaps* CapsFor(int32_t index) const noexcept;

 private:
  // Releases the buffers of the sounds on device index 0 or 1 before that device is released.
  void DetachBuffers(int32_t index) noexcept;
  // One attempt of the start-up; StartAudio decides whether it runs.
  int32_t TryStartAudio() noexcept;
  // The start-up's report with location, unless this location and code were shown already.
  void ReportStartFailure(int32_t code, eReportLocation location) noexcept;
  // Opens device index 0 (primary) or 1 (voice) in place of the one open and sets it up: its
  // cooperative level, primary buffer format and capability record. 0 when it is ready or the
  // voice device was given up, else the code, reported.
  int32_t SetUpDevice(int32_t index, const cPathText* deviceFile) noexcept;
  // Creates and fills the sound's buffer; on failure the sound has none and keeps its holders.
  bool BuildBuffer(cSound& sound, const char16_t* widePath, int32_t deviceChoice) noexcept;
};
// Constant-initialised and trivially destructible: nothing of it runs at load or at unload.
static_assert(std::is_trivially_destructible_v<cGaugeSoundClass>);
extern constinit cGaugeSoundClass gaugeSound;

// Every sound muted or unmuted, with the mute state and its variable (SoundIsMuted).
void MuteSounds() noexcept;
void UnmuteSounds() noexcept;

// The device file: "APPDATA" + "\kzo_sound\sound.cfg"; on POSIX without "APPDATA" the per-user
// configuration folder + "/kzo_sound/sound.cfg". False (path empty) when there is no such folder
// or the path would pass 259 characters.
bool DeviceFilePath(cPathText& path) noexcept;

// Test seam: shuts the audio down and puts the audio manager back to its load-time state.
void ResetAudioState() noexcept;
