// Software DirectSound for the POSIX build: the device and buffer objects that the module's
// audio adapter calls, with DirectSound's operations, arguments and result codes.
#pragma once

#include <cstdint>

#include "common/result_codes.h"
#include "platform/abi.h"

namespace sds {

struct cGuid {
  uint32_t Data1 = 0;
  uint16_t Data2 = 0;
  uint16_t Data3 = 0;
  uint8_t Data4[8] = {};
};

inline bool operator==(const cGuid& a, const cGuid& b) {
  if (a.Data1 != b.Data1 || a.Data2 != b.Data2 || a.Data3 != b.Data3) return false;
  for (int i = 0; i < 8; ++i) {
    if (a.Data4[i] != b.Data4[i]) return false;
  }
  return true;
}

// WAVEFORMATEX: 18 bytes, followed in memory by cbSize extra bytes (22 for the extensible form:
// valid bits, channel mask, sub-format GUID).
#pragma pack(push, 1)
struct cWaveFormatEx {
  uint16_t wFormatTag = 0;
  uint16_t nChannels = 0;
  uint32_t nSamplesPerSec = 0;
  uint32_t nAvgBytesPerSec = 0;
  uint16_t nBlockAlign = 0;
  uint16_t wBitsPerSample = 0;
  uint16_t cbSize = 0;
};
#pragma pack(pop)
static_assert(sizeof(cWaveFormatEx) == 18);

// DSBUFFERDESC. dwSize must be sizeof(cBufferDesc), or offsetof(guid3DAlgorithm) for the older
// record without the 3D algorithm.
struct cBufferDesc {
  uint32_t dwSize = 0;
  uint32_t dwFlags = 0;
  uint32_t dwBufferBytes = 0;
  uint32_t dwReserved = 0;
  const cWaveFormatEx* lpwfxFormat = nullptr;
  cGuid guid3DAlgorithm;
};

// DSCAPS, 96 bytes; dwSize must be 96.
struct cCaps {
  uint32_t dwSize = 0;
  uint32_t dwFlags = 0;
  uint32_t dwMinSecondarySampleRate = 0;
  uint32_t dwMaxSecondarySampleRate = 0;
  uint32_t dwPrimaryBuffers = 0;
  uint32_t hardware[16] = {};  // hardware mixing counts and memory: all 0 for a software device
  uint32_t dwPlayCpuOverheadSwBuffers = 0;
  uint32_t dwReserved1 = 0;
  uint32_t dwReserved2 = 0;
};
static_assert(sizeof(cCaps) == 96);

// DirectSound's result codes, as sds::DS_OK, sds::DSERR_...
using namespace result_codes;

inline constexpr uint32_t DSSCL_NORMAL = 1;
inline constexpr uint32_t DSSCL_PRIORITY = 2;
inline constexpr uint32_t DSSCL_EXCLUSIVE = 3;
inline constexpr uint32_t DSSCL_WRITEPRIMARY = 4;

inline constexpr uint32_t DSBCAPS_PRIMARYBUFFER = 0x1;
inline constexpr uint32_t DSBCAPS_STATIC = 0x2;
inline constexpr uint32_t DSBCAPS_LOCHARDWARE = 0x4;
inline constexpr uint32_t DSBCAPS_LOCSOFTWARE = 0x8;
inline constexpr uint32_t DSBCAPS_CTRL3D = 0x10;
inline constexpr uint32_t DSBCAPS_CTRLFREQUENCY = 0x20;
inline constexpr uint32_t DSBCAPS_CTRLPAN = 0x40;
inline constexpr uint32_t DSBCAPS_CTRLVOLUME = 0x80;

inline constexpr uint32_t DSBPLAY_LOOPING = 0x1;
inline constexpr uint32_t DSBSTATUS_PLAYING = 0x1;
inline constexpr uint32_t DSBSTATUS_BUFFERLOST = 0x2;
inline constexpr uint32_t DSBSTATUS_LOOPING = 0x4;
inline constexpr uint32_t DSBLOCK_FROMWRITECURSOR = 0x1;
inline constexpr uint32_t DSBLOCK_ENTIREBUFFER = 0x2;

inline constexpr int32_t DSBVOLUME_MIN = -10000;
inline constexpr int32_t DSBVOLUME_MAX = 0;
inline constexpr int32_t DSBPAN_LEFT = -10000;
inline constexpr int32_t DSBPAN_RIGHT = 10000;
inline constexpr uint32_t DSBFREQUENCY_ORIGINAL = 0;
inline constexpr uint32_t DSBFREQUENCY_MIN = 100;
inline constexpr uint32_t DSBFREQUENCY_MAX = 200000;
inline constexpr uint32_t DSBSIZE_MIN = 4;
inline constexpr uint32_t DSBSIZE_MAX = 0x0FFFFFFF;

inline constexpr uint16_t WAVE_FORMAT_PCM = 1;
inline constexpr uint16_t WAVE_FORMAT_IEEE_FLOAT = 3;
inline constexpr uint16_t WAVE_FORMAT_EXTENSIBLE = 0xFFFE;

// The system's default playback and default voice-communication playback devices.
inline constexpr cGuid DSDEVID_DefaultPlayback = {0xDEF00000, 0x9C6D, 0x47ED, {0xAA, 0xF1, 0x4D, 0xDA, 0x8F, 0x2B, 0x5C, 0x03}};
inline constexpr cGuid DSDEVID_DefaultVoicePlayback = {0xDEF00002, 0x9C6D, 0x47ED, {0xAA, 0xF1, 0x4D, 0xDA, 0x8F, 0x2B, 0x5C, 0x03}};

// IDirectSoundBuffer. A secondary buffer holds its whole sample data; the play cursor advances
// with host time (the substitute Windows services' clock).
class cDirectSoundBuffer {
 public:
  virtual uint32_t AddRef() noexcept = 0;
  virtual uint32_t Release() noexcept = 0;
  virtual int32_t GetCurrentPosition(uint32_t* play, uint32_t* write) noexcept = 0;
  virtual int32_t GetFormat(cWaveFormatEx* format, uint32_t size, uint32_t* written) noexcept = 0;
  virtual int32_t GetVolume(int32_t* volume) noexcept = 0;
  virtual int32_t GetPan(int32_t* pan) noexcept = 0;
  virtual int32_t GetFrequency(uint32_t* frequency) noexcept = 0;
  virtual int32_t GetStatus(uint32_t* status) noexcept = 0;
  virtual int32_t Lock(uint32_t offset, uint32_t bytes, void** region1, uint32_t* bytes1, void** region2,
                       uint32_t* bytes2, uint32_t flags) noexcept = 0;
  virtual int32_t Play(uint32_t reserved1, uint32_t priority, uint32_t flags) noexcept = 0;
  virtual int32_t SetCurrentPosition(uint32_t position) noexcept = 0;
  virtual int32_t SetFormat(const cWaveFormatEx* format) noexcept = 0;
  virtual int32_t SetVolume(int32_t volume) noexcept = 0;
  virtual int32_t SetPan(int32_t pan) noexcept = 0;
  virtual int32_t SetFrequency(uint32_t frequency) noexcept = 0;
  virtual int32_t Stop() noexcept = 0;
  virtual int32_t Unlock(void* region1, uint32_t bytes1, void* region2, uint32_t bytes2) noexcept = 0;
  virtual int32_t Restore() noexcept = 0;

 protected:
  ~cDirectSoundBuffer() = default;
};

// IDirectSound. Releasing its last reference closes the object: its buffers stop and stay lost
// for good (Restore keeps answering DSERR_BUFFERLOST) but remain valid until released.
class cDirectSound {
 public:
  virtual uint32_t AddRef() noexcept = 0;
  virtual uint32_t Release() noexcept = 0;
  virtual int32_t CreateSoundBuffer(const cBufferDesc* description, cDirectSoundBuffer** buffer,
                                    void* outer) noexcept = 0;
  virtual int32_t GetCaps(cCaps* caps) noexcept = 0;
  virtual int32_t SetCooperativeLevel(void* window, uint32_t level) noexcept = 0;

 protected:
  ~cDirectSound() = default;
};

// DirectSoundCreate. guid null or GUID_NULL: the default playback device. A GUID of no device
// gives DSERR_NODRIVER (Windows' answer; Wine gives DSERR_INVALIDPARAM).
KZO_SUBST_API int32_t DirectSoundCreate(const cGuid* guid, cDirectSound** device, void* outer) noexcept;

}  // namespace sds
