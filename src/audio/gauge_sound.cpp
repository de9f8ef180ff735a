// The audio manager: device choice and start-up, shutdown, and the live-sound list.
#include "audio/gauge_sound.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

#include "common/fixed_text.h"
#include "hostlink/module_state.h"
#include "platform/environment.h"
#include "platform/host_window.h"
#include "platform/profile.h"
#include "platform/text_convert.h"
#include "platform/timers.h"

constinit cGaugeSoundClass gaugeSound;

void MuteSounds() noexcept {
  gaugeSound.MuteAll();
  simState.mutedState = 1;
  stateVars.soundIsMuted.Write(1.0);
}

void UnmuteSounds() noexcept {
  gaugeSound.UnmuteAll();
  simState.mutedState = 0;
  stateVars.soundIsMuted.Write(0.0);
}

namespace {

constexpr char16_t kNoFile[] = {0};
constexpr uint32_t kGuidTextLength = 38;
constexpr uint32_t kPrimaryBufferAttempts = 3;
constexpr uint32_t kPrimaryBufferRetryMs = 1000;

constexpr cWaveFormat kPrimaryFormat = {1, 2, 22050, 88200, 4, 16, 0};

cBufferDescription PrimaryBufferDescription() {
  cBufferDescription description;
  description.dwSize = 36;
  description.dwFlags = DSBCAPS_PRIMARYBUFFER;
  return description;
}

// One GUID field: the characters [first, first + count) on their own, as the standard
// text-to-unsigned conversion in base 16 reads them (no digits gives 0).
unsigned long HexField(const char* text, unsigned first, unsigned count) {
  char field[9] = {};
  std::memcpy(field, text + first, count);
  return std::strtoul(field, nullptr, 16);
}

// The device GUID named by key in the device file, or fallback when the value is empty, of
// another length, or has Data1 0.
cAudioGuid ChooseDeviceGuid(const cPathText* deviceFile, const char* key, const cAudioGuid& fallback) {
  cPathText value;
  if (deviceFile != nullptr) {
    ReadProfileString("DEVICE", key, "", value.Buffer(), static_cast<uint32_t>(value.Size()), deviceFile->c_str());
  }
  cAudioGuid guid;
  if (value.Empty() || cGaugeSoundClass::ParseGuidText(value.c_str(), &guid) == 0 || guid.Data1 == 0) return fallback;
  return guid;
}

// DirectSoundCreate with the chosen GUID, then with the default one.
int32_t CreateDevice(const cAudioGuid& chosen, const cAudioGuid& fallback, cDeviceRef& device) {
  int32_t result = AudioDeviceCreate(&chosen, device.put());
  if (result == DS_OK && device != nullptr) return DS_OK;
  result = AudioDeviceCreate(&fallback, device.put());
  if (result == DS_OK && device != nullptr) return DS_OK;
  device.reset();
  return result != DS_OK ? result : E_FAIL_CODE;
}

void FillCaps(cAudioCaps* table, int index, cAudioDevice* device) {
  if (table == nullptr) return;
  table[index] = cAudioCaps{};
  table[index].dwSize = sizeof(cAudioCaps);
  device->GetCaps(&table[index]);
}

// Where the set-up of device index 0 (primary) or 1 (voice) reads its GUID and reports.
struct cDeviceRole {
  const char* key;  // in the device file
  const cAudioGuid* fallback;
  eReportLocation notCreated;
  eReportLocation formatRefused;
};
constexpr cDeviceRole kDeviceRoles[2] = {
    {"PrimaryDevice", &kDefaultPlaybackGuid, eReportLocation::CreatePrimaryDevice, eReportLocation::PrimaryFormat},
    {"VoiceDevice", &kDefaultVoicePlaybackGuid, eReportLocation::CreateVoiceDevice, eReportLocation::VoiceFormat},
};

char16_t AsciiLower(char16_t c) { return (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c - u'A' + u'a') : c; }

bool SameName(const char16_t* a, const char16_t* b) {
  for (;; ++a, ++b) {
    if (AsciiLower(*a) != AsciiLower(*b)) return false;
    if (*a == 0) return true;
  }
}

template <typename T>
std::unique_ptr<T[]> CopyText(const T* text) {
  std::size_t n = 0;
  while (text[n] != 0) ++n;
  std::unique_ptr<T[]> copy(new (std::nothrow) T[n + 1]);
  if (copy != nullptr) std::memcpy(copy.get(), text, (n + 1) * sizeof(T));
  return copy;
}

}  // namespace

bool DeviceFilePath(cPathText& path) noexcept {
  path.Clear();
  // Larger than a path so that a value that is too long is seen whole, not cut to fit.
  char folder[1024];
  const char* tail = "\\kzo_sound\\sound.cfg";
  if (!EnvironmentText("APPDATA", folder, sizeof folder) || folder[0] == '\0') {
    if (!PerUserConfigFolder(folder, sizeof folder)) return false;
    tail = "/kzo_sound/sound.cfg";
  }
  // The whole path is limited to 260 characters including the terminator.
  if (std::strlen(folder) + std::strlen(tail) > cPathText::capacity) return false;
  path.Set(folder);
  path.Append(tail);
  return true;
}

int32_t cGaugeSoundClass::ParseGuidText(const char* text, cAudioGuid* guid) noexcept {
  // Looks at one character past the 38 only to see that the text ends there.
  if (text == nullptr || strnlen(text, kGuidTextLength + 1) != kGuidTextLength) return 0;
  if (guid == nullptr) return 1;
  guid->Data1 = static_cast<uint32_t>(HexField(text, 1, 8));
  guid->Data2 = static_cast<uint16_t>(HexField(text, 10, 4));
  guid->Data3 = static_cast<uint16_t>(HexField(text, 15, 4));
  static constexpr unsigned kData4Positions[8] = {20, 22, 25, 27, 29, 31, 33, 35};
  for (int i = 0; i < 8; ++i) guid->Data4[i] = static_cast<uint8_t>(HexField(text, kData4Positions[i], 2));
  return 1;
}

void cGaugeSoundClass::DetachBuffers(int32_t index) noexcept {
  // A device takes its buffers with it when it is released: the sounds on it lose theirs first,
  // so that no buffer outlives its device. They are no longer loaded: the next load of their file
  // builds a buffer again, and their holders load them anew.
  for (cSound* sound = listHead; sound != nullptr; sound = sound->next) {
    if (sound->buffer == nullptr || sound->deviceIndex != index) continue;
    sound->buffer->Stop();
    sound->buffer.reset();
    sound->loaded = 0;
  }
}

int32_t cGaugeSoundClass::StartAudio() noexcept {
  // A device may appear later, so a failed start-up is tried again, but not on every update of
  // a simulator that has none: at most once per kStartRetryMs of host time.
  const uint32_t now = HostTimeMs();
  if (startAttempts > 0 && lastStartResult != 0 && now - lastFailedStartMs < kStartRetryMs) return lastStartResult;
  lastStartResult = TryStartAudio();
  ++startAttempts;
  if (lastStartResult != 0) lastFailedStartMs = HostTimeMs();
  return lastStartResult;
}

void cGaugeSoundClass::ReportStartFailure(int32_t code, eReportLocation location) noexcept {
  for (int32_t i = 0; i < shownStartReports; ++i) {
    if (startReports[i].location == location && startReports[i].code == code) return;
  }
  // Past the table's size nothing more is shown: the reports stay bounded whatever the device does.
  if (shownStartReports >= kShownReportsMax) return;
  startReports[shownStartReports++] = {location, code};
  ReportError(code, location, kNoFile);
}

int32_t cGaugeSoundClass::TryStartAudio() noexcept {
  shuttingDown = 0;
  delete[] deviceCaps;
  deviceCaps = new (std::nothrow) cAudioCaps[2]{};

  cPathText deviceFile;
  const bool haveDeviceFile = DeviceFilePath(deviceFile);
  const cPathText* file = haveDeviceFile ? &deviceFile : nullptr;
  for (const int32_t index : {0, 1}) {
    const int32_t result = SetUpDevice(index, file);
    if (result != 0) return result;
  }
  started = 1;
  return 0;
}

int32_t cGaugeSoundClass::SetUpDevice(int32_t index, const cPathText* deviceFile) noexcept {
  const cDeviceRole& role = kDeviceRoles[index];
  const bool primary = index == 0;
  cDeviceRef& device = primary ? primaryDevice : voiceDevice;
  const cAudioGuid guid = ChooseDeviceGuid(deviceFile, role.key, *role.fallback);
  if (device != nullptr) {
    DetachBuffers(index);
    device.reset();
  }
  int32_t result = CreateDevice(guid, *role.fallback, device);
  if (result != DS_OK) {
    ReportStartFailure(result, role.notCreated);
    return result;
  }

  // The primary device must take the cooperative level (DS_OK only) and give its primary buffer,
  // or the start-up fails with a report; a voice device that refuses either is given up and the
  // module runs without one. The temporary primary buffer is released before any report and
  // before its device.
  const int32_t level = device->SetCooperativeLevel(FindWindowByClass("FS98MAIN"), DSSCL_PRIORITY);
  if (primary && level != DS_OK) {
    ReportStartFailure(level, eReportLocation::PrimaryCooperativeLevel);
    return level;
  }
  const cBufferDescription description = PrimaryBufferDescription();
  cOwnedRef<cAudioBuffer> primaryBuffer;
  if (primary) {
    // Only the first start-up waits for the primary buffer; later ones try once, so that an
    // update of a simulator whose device never gives one is not held for seconds.
    const uint32_t attempts = startAttempts == 0 ? kPrimaryBufferAttempts : 1;
    for (uint32_t attempt = 0; attempt < attempts; ++attempt) {
      result = device->CreateSoundBuffer(&description, primaryBuffer.put());
      if (result >= 0) break;
      if (attempts > 1) SleepMilliseconds(kPrimaryBufferRetryMs);
    }
    if ((result != DS_OK && result != DS_NO_VIRTUALIZATION) || primaryBuffer == nullptr) {
      primaryBuffer.reset();
      if (result == DS_OK || result == DS_NO_VIRTUALIZATION) result = E_FAIL_CODE;
      ReportStartFailure(result, eReportLocation::PrimaryBuffer);
      return result;
    }
  } else {
    // One attempt, and any success code will do.
    if (level >= 0) result = device->CreateSoundBuffer(&description, primaryBuffer.put());
    if (level < 0 || result < 0 || primaryBuffer == nullptr) {
      primaryBuffer.reset();
      device.reset();
      return 0;
    }
  }

  result = primaryBuffer->SetFormat(&kPrimaryFormat);
  if (result < 0) {
    primaryBuffer.reset();
    ReportStartFailure(result, role.formatRefused);
    return result;
  }
  FillCaps(deviceCaps, index, device.get());
  primaryBuffer.reset();
  return 0;
}

void cGaugeSoundClass::ShutdownAudio() noexcept {
  shuttingDown = 1;
  while (listHead != nullptr) {
    cSound* first = listHead;
    ReleaseSound(first);
    if (listHead == first) break;  // cannot happen while shuttingDown is set; never spin
  }
  primaryDevice.reset();
  voiceDevice.reset();
  delete[] deviceCaps;
  deviceCaps = nullptr;
  started = 0;
  startAttempts = 0;
  lastStartResult = 0;
  shownStartReports = 0;
}

int32_t cGaugeSoundClass::IsVoiceDeviceAvailable() noexcept {
  if (started == 0) StartAudio();
  return (voiceDevice != nullptr && voiceDevice != primaryDevice) ? 1 : 0;
}

cSound* cGaugeSoundClass::LoadSound(const char* path, int32_t deviceChoice) noexcept {
  if (path == nullptr) return nullptr;
  char16_t widePath[260];
  AnsiToWide(path, widePath, 260);
  if (started == 0) StartAudio();

  if (listHead == nullptr) {
    cSound* first = new (std::nothrow) cSound;
    if (first == nullptr) return nullptr;
    listHead = listTail = first;
  }
  cSound* sound = listHead;
  for (;;) {
    if (sound->loaded == 0 && sound->wideName == nullptr) break;
    if (sound->wideName != nullptr && SameName(sound->wideName.get(), widePath)) {
      if (sound->loaded == 1) {
        ++sound->refCount;
        return sound;
      }
      // Still held but without its buffer (a start-up replaced its device): built again here.
      if (sound->refCount > 0) {
        sound->CloseWave();
        return BuildBuffer(*sound, widePath, deviceChoice) ? sound : nullptr;
      }
      return nullptr;  // an earlier load of this file failed
    }
    if (sound->next == nullptr) {
      cSound* added = new (std::nothrow) cSound;
      if (added == nullptr) return nullptr;
      added->prev = sound;
      sound->next = added;
      listTail = added;
    }
    sound = sound->next;
  }

  sound->storedVolume = 0;
  sound->refCount = 0;
  sound->fileName.reset();
  sound->wideName.reset();
  sound->fileName = CopyText(path);
  sound->wideName = CopyText(widePath);
  if (sound->fileName == nullptr || sound->wideName == nullptr) {
    // Without its names the sound stays empty, to be taken by a later load.
    sound->fileName.reset();
    sound->wideName.reset();
    return nullptr;
  }

  if (!BuildBuffer(*sound, widePath, deviceChoice)) {
    sound->refCount = 0;  // nobody holds a failed load; a reset of its slot may remove it
    return nullptr;
  }
  return sound;
}

bool cGaugeSoundClass::BuildBuffer(cSound& sound, const char16_t* widePath, int32_t deviceChoice) noexcept {
  const int32_t holders = sound.refCount;
  if (sound.CreateBuffer(widePath, deviceChoice) != 0 || sound.FillBuffer() != 0) {
    sound.buffer.reset();
    sound.refCount = holders;
    sound.loaded = 0;
    sound.CloseWave();
    return false;
  }
  sound.loaded = 1;
  return true;
}

void cGaugeSoundClass::ForgetFailedLoad(const char* path) noexcept {
  if (path == nullptr) return;
  char16_t widePath[260];
  AnsiToWide(path, widePath, 260);
  for (cSound* sound = listHead; sound != nullptr; sound = sound->next) {
    if (sound->loaded != 0 || sound->refCount != 0 || sound->wideName == nullptr) continue;
    if (!SameName(sound->wideName.get(), widePath)) continue;
    ReleaseSound(sound);
    return;
  }
}

cSound* cGaugeSoundClass::ReleaseSound(cSound* sound) noexcept {
  // A pointer that is not in the list (already freed) is left alone rather than freed twice.
  if (sound == nullptr || IsLiveSound(sound) == 0) return nullptr;
  --sound->refCount;
  if (sound->refCount > 0 && shuttingDown == 0) return nullptr;
  if (sound->IsPlaying() != 0) sound->Stop(0);
  sound->wave.reset();
  sound->buffer.reset();
  if (sound->next != nullptr) {
    sound->next->prev = sound->prev;
  } else {
    listTail = sound->prev;
  }
  if (sound->prev != nullptr) {
    sound->prev->next = sound->next;
  } else {
    listHead = sound->next;
  }
  delete sound;
  return nullptr;
}

int32_t cGaugeSoundClass::IsLiveSound(const cSound* sound) const noexcept {
  if (sound == nullptr) return 0;
  for (const cSound* s = listHead; s != nullptr; s = s->next) {
    if (s == sound) return 1;
  }
  return 0;
}

void cGaugeSoundClass::MuteAll() noexcept {
  for (cSound* s = listHead; s != nullptr; s = s->next) {
    if (s->buffer != nullptr) s->buffer->SetVolume(DSBVOLUME_MIN);
    s->ForgetBufferSettings();
  }
}

void cGaugeSoundClass::UnmuteAll() noexcept {
  // The stored volume is kept unclamped; the buffer gets it within DirectSound's range, since
  // DirectSound refuses anything else and the sound would stay silent after the unmute.
  for (cSound* s = listHead; s != nullptr; s = s->next) {
    if (s->buffer != nullptr) s->buffer->SetVolume(std::clamp(s->storedVolume, DSBVOLUME_MIN, DSBVOLUME_MAX));
    s->ForgetBufferSettings();
  }
}

void cGaugeSoundClass::BeginUpdate() noexcept {
  lostThisUpdate[0] = {};
  lostThisUpdate[1] = {};
}

int32_t cGaugeSoundClass::ClaimPlayFailureReport(const cSound* sound) noexcept {
  if (sound == nullptr || sound->lostResult == 0) return 1;
  cLostVerdict& verdict = LostVerdict(sound->deviceIndex);
  if (verdict.reported != 0) return 0;
  verdict.reported = 1;
  return 1;
}

const cAudioCaps* cGaugeSoundClass::CapsFor(int32_t index) const noexcept {
  if (deviceCaps == nullptr || index < 0 || index > 1) return nullptr;
  return &deviceCaps[index];
}

void ResetAudioState() noexcept {
  gaugeSound.ShutdownAudio();
  gaugeSound = cGaugeSoundClass{};
}
