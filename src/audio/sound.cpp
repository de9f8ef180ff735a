// cSound: one WAV file in one secondary buffer, and what the slots do with it.
#include <algorithm>
#include <cstring>
#include <new>

#include "audio/gauge_sound.h"
#include "platform/timers.h"

namespace {

constexpr char16_t kNoFile[] = {0};
// How long a lost buffer is given to come back, in waits of kRestoreWaitMs.
constexpr uint32_t kRestoreLimitMs = 1000;
constexpr uint32_t kRestoreWaitMs = 10;

}  // namespace

cSound::cSound() noexcept : wave(new (std::nothrow) cWaveFile) {}

// The buffer goes before the file and the names.
cSound::~cSound() { buffer.reset(); }

void cSound::CloseWave() noexcept {
  // The old file is closed before the new holder is made.
  wave.reset();
  wave.reset(new (std::nothrow) cWaveFile);
}

int32_t cSound::IsPlaying() noexcept {
  if (buffer == nullptr) return 0;
  uint32_t status = 0;
  buffer->GetStatus(&status);
  return (status & DSBSTATUS_PLAYING) != 0 ? 1 : 0;
}

int32_t cSound::GetPlayStatus() noexcept {
  if (buffer == nullptr) return 0;
  uint32_t status = 0;
  buffer->GetStatus(&status);
  return static_cast<int32_t>(status & (DSBSTATUS_PLAYING | DSBSTATUS_LOOPING));
}

int32_t cSound::Play(int32_t looping) noexcept {
  if (buffer == nullptr) return 0;
  if (RestoreIfLost() != 0) return 0;
  // The play position stays where it is: a buffer stopped without rewind goes on from there.
  return buffer->Play(0, 0, looping != 0 ? DSBPLAY_LOOPING : 0) == DS_OK ? 1 : 0;
}

void cSound::Stop(int32_t rewind) noexcept {
  if (buffer == nullptr) return;
  buffer->Stop();
  if (rewind != 0) buffer->SetCurrentPosition(0);
}

int32_t cSound::RestoreIfLost() noexcept {
  lostResult = 0;
  if (buffer == nullptr) return 0;
  uint32_t status = 0;
  int32_t result = buffer->GetStatus(&status);
  if (result != DS_OK) return result;
  if ((status & DSBSTATUS_BUFFERLOST) == 0) return 0;
  // Once a restore on this device gave up in this update, the device is taken to be still away:
  // the other sounds on it fail at once instead of each holding the simulator for its own wait.
  cGaugeSoundClass::cLostVerdict& verdict = gaugeSound.LostVerdict(deviceIndex);
  if (verdict.code != 0) {
    lostResult = verdict.code;
    return lostResult;
  }
  // The device gives the memory back when its application regains the focus. Restore is tried
  // until it succeeds, whatever it answered, so that a buffer still lost is never filled; each new
  // try waits 10 ms, and a buffer that stays lost for a whole second is given up for this update.
  result = buffer->Restore();
  uint32_t waited = 0;
  while (result != DS_OK) {
    if (waited >= kRestoreLimitMs) {
      verdict.code = result;
      lostResult = result;
      return result;
    }
    SleepMilliseconds(kRestoreWaitMs);
    waited += kRestoreWaitMs;
    result = buffer->Restore();
  }
  // A restored buffer is empty until it is written again.
  ForgetBufferSettings();
  return FillBuffer();
}

int32_t cSound::SetVolume(int32_t volume) noexcept {
  if (buffer == nullptr) return E_FAIL_CODE;
  const int32_t clamped = std::clamp(volume, DSBVOLUME_MIN, DSBVOLUME_MAX);
  int32_t result = buffer->SetVolume(clamped);
  storedVolume = volume;
  bufferVolume = result == DS_OK ? clamped : kUnknownSetting;
  return result;
}

int32_t cSound::SetStoredVolume(int32_t volume) noexcept {
  if (buffer == nullptr) return E_FAIL_CODE;
  storedVolume = volume;
  return 0;
}

int32_t cSound::SetPan(int32_t pan) noexcept {
  if (buffer == nullptr) return E_FAIL_CODE;
  const int32_t clamped = std::clamp(pan, DSBPAN_LEFT, DSBPAN_RIGHT);
  int32_t result = buffer->SetPan(clamped);
  bufferPan = result == DS_OK ? clamped : kUnknownSetting;
  return result;
}

uint32_t cSound::ClampedFrequency(uint32_t frequency) const noexcept {
  if (frequency == DSBFREQUENCY_ORIGINAL) return frequency;
  static const cAudioCaps kNoCaps{};
  const cAudioCaps* caps = gaugeSound.CapsFor(deviceIndex);
  if (caps == nullptr) caps = &kNoCaps;
  if (frequency < caps->dwMinSecondarySampleRate) frequency = caps->dwMinSecondarySampleRate;
  if (frequency > caps->dwMaxSecondarySampleRate) frequency = caps->dwMaxSecondarySampleRate;
  return frequency;
}

int32_t cSound::SetFrequency(uint32_t frequency) noexcept {
  if (buffer == nullptr) return E_FAIL_CODE;
  const uint32_t clamped = ClampedFrequency(frequency);
  int32_t result = buffer->SetFrequency(clamped);
  bufferFrequency = result == DS_OK ? int64_t{clamped} : kUnknownFrequency;
  return result;
}

int32_t cSound::FollowVolume(int32_t volume) noexcept {
  if (buffer == nullptr) return 0;
  if (std::clamp(volume, DSBVOLUME_MIN, DSBVOLUME_MAX) == bufferVolume) {
    storedVolume = volume;
    return 0;
  }
  return SetVolume(volume);
}

int32_t cSound::FollowPan(int32_t pan) noexcept {
  if (buffer == nullptr || std::clamp(pan, DSBPAN_LEFT, DSBPAN_RIGHT) == bufferPan) return 0;
  return SetPan(pan);
}

int32_t cSound::FollowFrequency(uint32_t frequency) noexcept {
  if (buffer == nullptr || int64_t{ClampedFrequency(frequency)} == bufferFrequency) return 0;
  return SetFrequency(frequency);
}

void cSound::ForgetBufferSettings() noexcept {
  bufferVolume = kUnknownSetting;
  bufferPan = kUnknownSetting;
  bufferFrequency = kUnknownFrequency;
}

int32_t cSound::GetVolume(int32_t* volume) noexcept {
  if (buffer == nullptr) return E_FAIL_CODE;
  return buffer->GetVolume(volume);
}

int32_t cSound::GetPan(int32_t* pan) noexcept {
  if (buffer == nullptr) return E_FAIL_CODE;
  return buffer->GetPan(pan);
}

int32_t cSound::GetFrequency(uint32_t* frequency) noexcept {
  if (buffer == nullptr) return E_FAIL_CODE;
  return buffer->GetFrequency(frequency);
}

int32_t cSound::CreateBuffer(const char16_t* widePath, int32_t deviceChoice) noexcept {
  buffer.reset();
  if (wave == nullptr) {
    cGaugeSoundClass::ReportError(E_OUTOFMEMORY_CODE, eReportLocation::OpenWave, widePath);
    return E_OUTOFMEMORY_CODE;
  }
  int32_t result = wave->Open(widePath);
  if (result == 0 && wave->format == nullptr) result = E_FAIL_CODE;
  if (result != 0) {
    cGaugeSoundClass::ReportError(result, eReportLocation::OpenWave, widePath);
    return result;
  }
  cBufferDescription description;
  description.dwSize = 36;
  description.dwFlags = kSecondaryBufferFlags;
  description.dwBufferBytes = wave->dataChunk.cksize;
  description.lpwfxFormat = wave->format;

  cAudioDevice* device = gaugeSound.primaryDevice.get();
  deviceIndex = 0;
  if (deviceChoice == 1 && gaugeSound.voiceDevice != nullptr) {
    device = gaugeSound.voiceDevice.get();
    deviceIndex = 1;
  }
  // With no device open (a start-up that failed before creating one) there is nothing to hold
  // the buffer.
  ForgetBufferSettings();
  result = device != nullptr ? device->CreateSoundBuffer(&description, buffer.put()) : DSERR_NODRIVER;
  if (result == DS_OK && buffer == nullptr) result = E_FAIL_CODE;
  if (result != DS_OK) {
    buffer.reset();
    cGaugeSoundClass::ReportError(result, eReportLocation::CreateSoundBuffer, widePath);
    return result;
  }
  ++refCount;
  bufferBytes = wave->dataChunk.cksize;
  return 0;
}

int32_t cSound::FillBuffer() noexcept {
  if (buffer == nullptr || wave == nullptr) return E_FAIL_CODE;
  const uint32_t size = wave->dataChunk.cksize;
  uint8_t* work = new (std::nothrow) uint8_t[size == 0 ? 1 : size];
  if (work == nullptr) {
    cGaugeSoundClass::ReportError(E_OUTOFMEMORY_CODE, eReportLocation::WorkArea, kNoFile);
    return E_OUTOFMEMORY_CODE;
  }
  uint32_t bytesRead = 0;
  int32_t result = wave->Read(work, size, &bytesRead);
  // Back to the start of the data for a later refill, whatever the read gave.
  wave->ResetFile();
  if (result != 0) {
    delete[] work;
    cGaugeSoundClass::ReportError(result, eReportLocation::ReadSamples, kNoFile);
    return result;
  }
  void* region1 = nullptr;
  void* region2 = nullptr;
  uint32_t bytes1 = 0;
  uint32_t bytes2 = 0;
  result = buffer->Lock(0, bufferBytes, &region1, &bytes1, &region2, &bytes2, 0);
  if (result < 0) {
    delete[] work;
    cGaugeSoundClass::ReportError(result, eReportLocation::LockBuffer, kNoFile);
    return result;
  }
  // Never more than the region holds or the work area has; what the file did not give is silence.
  uint32_t writable = bufferBytes < bytes1 ? bufferBytes : bytes1;
  if (region1 == nullptr) writable = 0;
  const uint32_t copied = writable < size ? writable : size;
  if (copied > 0) std::memcpy(region1, work, copied);
  if (writable > copied) {
    const uint8_t silence = wave->format != nullptr && wave->format->wBitsPerSample == 8 ? 0x80 : 0x00;
    std::memset(static_cast<uint8_t*>(region1) + copied, silence, writable - copied);
  }
  buffer->Unlock(region1, writable, nullptr, 0);
  delete[] work;
  return 0;
}
