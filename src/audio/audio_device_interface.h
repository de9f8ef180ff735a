// The module's view of a DirectSound device and its buffers: exactly the operations it calls.
#pragma once

#include <cstdint>

#include "common/result_codes.h"  // DS_OK, DSERR_..., E_FAIL_CODE
#include "wave/wave_file.h"

struct cAudioGuid {
  uint32_t Data1 = 0;
  uint16_t Data2 = 0;
  uint16_t Data3 = 0;
  uint8_t Data4[8] = {};
};

// DSCAPS, 96 bytes; the module uses the secondary sample-rate range only.
struct cAudioCaps {
  uint32_t dwSize = 0;
  uint32_t dwFlags = 0;
  uint32_t dwMinSecondarySampleRate = 0;
  uint32_t dwMaxSecondarySampleRate = 0;
  uint32_t rest[20] = {};
};
static_assert(sizeof(cAudioCaps) == 96);

// DSBUFFERDESC (36 bytes on 32-bit).
struct cBufferDescription {
  uint32_t dwSize = 0;
  uint32_t dwFlags = 0;
  uint32_t dwBufferBytes = 0;
  uint32_t dwReserved = 0;
  cWaveFormat* lpwfxFormat = nullptr;
  cAudioGuid guid3DAlgorithm;
};
#if defined(__i386__)
static_assert(sizeof(cBufferDescription) == 36);
#endif

inline constexpr uint32_t DSSCL_PRIORITY = 2;
inline constexpr uint32_t DSBCAPS_PRIMARYBUFFER = 0x1;
inline constexpr uint32_t DSBCAPS_CTRLFREQUENCY = 0x20;
inline constexpr uint32_t DSBCAPS_CTRLPAN = 0x40;
inline constexpr uint32_t DSBCAPS_CTRLVOLUME = 0x80;
inline constexpr uint32_t DSBCAPS_LOCSOFTWARE = 0x8;
inline constexpr uint32_t kSecondaryBufferFlags = 0xE8;
inline constexpr uint32_t DSBPLAY_LOOPING = 0x1;
inline constexpr uint32_t DSBSTATUS_PLAYING = 0x1;
inline constexpr uint32_t DSBSTATUS_BUFFERLOST = 0x2;
inline constexpr uint32_t DSBSTATUS_LOOPING = 0x4;
inline constexpr uint32_t DSBFREQUENCY_ORIGINAL = 0;

// Volume in hundredths of a decibel, pan from full left to full right: DirectSound refuses others.
inline constexpr int32_t DSBVOLUME_MIN = -10000;
inline constexpr int32_t DSBVOLUME_MAX = 0;
inline constexpr int32_t DSBPAN_LEFT = -10000;
inline constexpr int32_t DSBPAN_RIGHT = 10000;

// Default playback and default voice-communication playback devices.
inline constexpr cAudioGuid kDefaultPlaybackGuid = {0xDEF00000, 0x9C6D, 0x47ED, {0xAA, 0xF1, 0x4D, 0xDA, 0x8F, 0x2B, 0x5C, 0x03}};
inline constexpr cAudioGuid kDefaultVoicePlaybackGuid = {0xDEF00002, 0x9C6D, 0x47ED, {0xAA, 0xF1, 0x4D, 0xDA, 0x8F, 0x2B, 0x5C, 0x03}};

// IDirectSoundBuffer, as far as the module uses it.
class cAudioBuffer {
 public:
  virtual int32_t SetFormat(const cWaveFormat* format) noexcept = 0;
  virtual int32_t Lock(uint32_t offset, uint32_t bytes, void** region1, uint32_t* bytes1, void** region2,
                       uint32_t* bytes2, uint32_t flags) noexcept = 0;
  virtual int32_t Unlock(void* region1, uint32_t bytes1, void* region2, uint32_t bytes2) noexcept = 0;
  virtual int32_t Play(uint32_t reserved1, uint32_t priority, uint32_t flags) noexcept = 0;
  virtual int32_t Stop() noexcept = 0;
  virtual int32_t SetCurrentPosition(uint32_t position) noexcept = 0;
  virtual int32_t GetStatus(uint32_t* status) noexcept = 0;
  virtual int32_t SetVolume(int32_t volume) noexcept = 0;
  virtual int32_t SetPan(int32_t pan) noexcept = 0;
  virtual int32_t SetFrequency(uint32_t frequency) noexcept = 0;
  virtual int32_t GetVolume(int32_t* volume) noexcept = 0;
  virtual int32_t GetPan(int32_t* pan) noexcept = 0;
  virtual int32_t GetFrequency(uint32_t* frequency) noexcept = 0;
  virtual int32_t Restore() noexcept = 0;
  virtual uint32_t Release() noexcept = 0;

 protected:
  ~cAudioBuffer() = default;
};

// IDirectSound, as far as the module uses it.
class cAudioDevice {
 public:
  virtual int32_t SetCooperativeLevel(void* window, uint32_t level) noexcept = 0;
  virtual int32_t CreateSoundBuffer(const cBufferDescription* description, cAudioBuffer** buffer) noexcept = 0;
  virtual int32_t GetCaps(cAudioCaps* caps) noexcept = 0;
  virtual uint32_t Release() noexcept = 0;

 protected:
  ~cAudioDevice() = default;
};

// DirectSoundCreate: the adapter of this build (real DirectSound on Windows, the software
// substitute on POSIX). guid null means the default device.
int32_t AudioDeviceCreate(const cAudioGuid* guid, cAudioDevice** device) noexcept;
