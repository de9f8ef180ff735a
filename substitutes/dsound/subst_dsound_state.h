// Inner state of the software DirectSound: sound devices, DirectSound objects, buffers, faults.
#pragma once

#include <cstdio>
#include <memory>
#include <mutex>
#include <vector>

#include "subst_common/thread_lock.h"
#include "subst_dsound/subst_dsound_control.h"

namespace sds {

// How the samples of a buffer are stored.
enum class cSampleKind { kU8, kS16, kS24, kS32, kF32 };

struct cSampleFormat {
  cSampleKind kind = cSampleKind::kS16;
  uint32_t channels = 0;
  uint32_t blockAlign = 0;
  uint32_t rate = 0;
};

// Checks a format as DirectSound does for software buffers: 0 and the decoded layout, or the code.
int32_t ParseFormat(const cWaveFormatEx* format, cSampleFormat* out);
// Bytes of the record including its extra bytes.
size_t FormatRecordBytes(const cWaveFormatEx* format);

// Frames mixed in one pass; a longer span of host time is mixed in several.
inline constexpr size_t kMixChunkFrames = 4096;
// Source frames the resampler converts for one pass over a buffer.
inline constexpr size_t kMixSourceFrames = 8192;

class cBuffer;

struct cDevice {
  cGuid guid;
  uint32_t outputRate = 44100;
  uint32_t minRate = DSBFREQUENCY_MIN;
  uint32_t maxRate = DSBFREQUENCY_MAX;
  // Time since the rate was set and frames rendered for it: frames follow time exactly.
  uint64_t elapsedMs = 0;
  uint64_t framesAtRate = 0;
  uint64_t renderedFrames = 0;
  bool capturing = false;
  std::vector<int16_t> capture;  // interleaved stereo
  FILE* stream = nullptr;
  uint64_t streamFrames = 0;
  // The mixer's working space, kept so that a step of host time allocates nothing.
  std::vector<cBuffer*> active;
  std::vector<float> mix = std::vector<float>(2 * kMixChunkFrames);
  std::vector<int16_t> out = std::vector<int16_t>(2 * kMixChunkFrames);
  std::vector<float> source = std::vector<float>(2 * kMixSourceFrames);
};

class cObject;

class cBuffer final : public cDirectSoundBuffer {
 public:
  uint32_t AddRef() noexcept override;
  uint32_t Release() noexcept override;
  int32_t GetCurrentPosition(uint32_t* play, uint32_t* write) noexcept override;
  int32_t GetFormat(cWaveFormatEx* format, uint32_t size, uint32_t* written) noexcept override;
  int32_t GetVolume(int32_t* volume) noexcept override;
  int32_t GetPan(int32_t* pan) noexcept override;
  int32_t GetFrequency(uint32_t* frequency) noexcept override;
  int32_t GetStatus(uint32_t* status) noexcept override;
  int32_t Lock(uint32_t offset, uint32_t bytes, void** region1, uint32_t* bytes1, void** region2, uint32_t* bytes2,
               uint32_t flags) noexcept override;
  int32_t Play(uint32_t reserved1, uint32_t priority, uint32_t flags) noexcept override;
  int32_t SetCurrentPosition(uint32_t position) noexcept override;
  int32_t SetFormat(const cWaveFormatEx* format) noexcept override;
  int32_t SetVolume(int32_t volume) noexcept override;
  int32_t SetPan(int32_t pan) noexcept override;
  int32_t SetFrequency(uint32_t frequency) noexcept override;
  int32_t Stop() noexcept override;
  int32_t Unlock(void* region1, uint32_t bytes1, void* region2, uint32_t bytes2) noexcept override;
  int32_t Restore() noexcept override;

  uint32_t id = 0;
  cObject* owner = nullptr;  // null once the object was released or the substitute reset
  uint32_t device = 0;
  bool primary = false;
  uint32_t flags = 0;
  std::vector<uint8_t> formatRecord;  // the whole format record as given
  cSampleFormat sample;
  uint32_t frames = 0;
  std::vector<uint8_t> data;
  bool playing = false;
  bool looping = false;
  bool lost = false;
  uint32_t restoreFailures = 0;
  int32_t volume = 0;
  int32_t pan = 0;
  uint32_t rate = 0;  // playback rate
  // Play position: whole frames plus a fraction counted in 1/outputRate of a frame.
  uint64_t position = 0;
  uint64_t fraction = 0;
  uint32_t refs = 1;
  uint32_t plays = 0;

  bool Usable() const { return owner != nullptr && !lost; }
  const cWaveFormatEx* Format() const { return reinterpret_cast<const cWaveFormatEx*>(formatRecord.data()); }
};

class cObject final : public cDirectSound {
 public:
  uint32_t AddRef() noexcept override;
  uint32_t Release() noexcept override;
  int32_t CreateSoundBuffer(const cBufferDesc* description, cDirectSoundBuffer** buffer, void* outer) noexcept override;
  int32_t GetCaps(cCaps* caps) noexcept override;
  int32_t SetCooperativeLevel(void* window, uint32_t level) noexcept override;

  uint32_t id = 0;
  uint32_t device = 0;
  cGuid requested;
  bool detached = false;  // cut off by a reset
  void* window = nullptr;
  uint32_t level = 0;
  uint32_t refs = 1;
  cBuffer* primaryBuffer = nullptr;
  bool primaryFormatSet = false;
  cWaveFormatEx primaryFormat;
};

struct cFault {
  uint32_t step = 0;
  bool anyObject = true;
  cGuid selector;
  int32_t code = 0;
  int32_t times = 0;
};

// The state's lock, taken again by the thread that holds it (a call that makes another call).
using cStateLock = subst::cRecursiveLock;

struct cState {
  cStateLock lock;  // the mixer runs under it too (on the clock step)
  std::vector<std::unique_ptr<cDevice>> devices;
  uint32_t defaultDevice[2] = {0, 1};
  std::vector<cFault> faults;
  std::vector<cObject*> objects;  // open objects, in creation order
  std::vector<cBuffer*> buffers;  // live buffers of open or released objects, in creation order
  uint32_t nextObjectId = 1;
  uint32_t nextBufferId = 1;

  cState();
  void Reset();
  cDevice* Device(uint32_t index) { return index < devices.size() ? devices[index].get() : nullptr; }
  // The device a GUID opens, or -1.
  int32_t Resolve(const cGuid* guid) const;
  // Takes a fault of the step for an object created with `requested` on `device`; true with its code.
  bool TakeFault(uint32_t step, const cGuid& requested, uint32_t device, int32_t* code);
  void Forget(cBuffer* buffer);
};

// The one state, created on first use; it follows the host clock from then on.
cState& State();
using cGuard = std::lock_guard<cStateLock>;

// Mixes every playing buffer of the device for `ms` more milliseconds of host time.
void RenderDevice(cState& state, uint32_t deviceIndex, uint64_t ms);
void CloseStream(cDevice& device);
bool WriteWavHeader(FILE* file, uint32_t rate, uint64_t frames);

}  // namespace sds
