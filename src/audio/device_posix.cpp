// The audio device adapter of the POSIX build: the software DirectSound substitute.
#include <cstddef>
#include <cstring>
#include <new>

#include "audio/audio_device_interface.h"
#include "subst_dsound/subst_dsound.h"

namespace {

// The module's records and the substitute's have the same layout; formats pass as they are.
static_assert(sizeof(cWaveFormat) == sizeof(sds::cWaveFormatEx));
static_assert(offsetof(cWaveFormat, cbSize) == offsetof(sds::cWaveFormatEx, cbSize));
static_assert(sizeof(cAudioCaps) == sizeof(sds::cCaps));
static_assert(offsetof(sds::cCaps, dwPrimaryBuffers) == 16 && sizeof(cAudioCaps::rest) == sizeof(sds::cCaps) - 16);

// The module fills dwSize with the 32-bit sizes of DSBUFFERDESC (36, or 32 for the record
// without the 3D algorithm); the substitute's record has this build's sizes.
constexpr uint32_t kDescriptionBytes32 = 36;
constexpr uint32_t kShortDescriptionBytes32 = 32;

uint32_t NativeDescriptionSize(uint32_t size) {
  if (size == kDescriptionBytes32 || size == sizeof(cBufferDescription)) return sizeof(sds::cBufferDesc);
  if (size == kShortDescriptionBytes32 || size == offsetof(cBufferDescription, guid3DAlgorithm)) {
    return offsetof(sds::cBufferDesc, guid3DAlgorithm);
  }
  return size;
}

sds::cGuid ToSubstGuid(const cAudioGuid& g) {
  sds::cGuid out;
  out.Data1 = g.Data1;
  out.Data2 = g.Data2;
  out.Data3 = g.Data3;
  std::memcpy(out.Data4, g.Data4, sizeof out.Data4);
  return out;
}

const sds::cWaveFormatEx* ToSubstFormat(const cWaveFormat* format) {
  return reinterpret_cast<const sds::cWaveFormatEx*>(format);
}

// Each adapter object holds one reference of the substitute's object.
class cSubstBuffer final : public cAudioBuffer {
 public:
  explicit cSubstBuffer(sds::cDirectSoundBuffer* inner) : inner_(inner) {}

  int32_t SetFormat(const cWaveFormat* format) noexcept override { return inner_->SetFormat(ToSubstFormat(format)); }
  int32_t Lock(uint32_t offset, uint32_t bytes, void** region1, uint32_t* bytes1, void** region2, uint32_t* bytes2,
               uint32_t flags) noexcept override {
    return inner_->Lock(offset, bytes, region1, bytes1, region2, bytes2, flags);
  }
  int32_t Unlock(void* region1, uint32_t bytes1, void* region2, uint32_t bytes2) noexcept override {
    return inner_->Unlock(region1, bytes1, region2, bytes2);
  }
  int32_t Play(uint32_t reserved1, uint32_t priority, uint32_t flags) noexcept override {
    return inner_->Play(reserved1, priority, flags);
  }
  int32_t Stop() noexcept override { return inner_->Stop(); }
  int32_t SetCurrentPosition(uint32_t position) noexcept override { return inner_->SetCurrentPosition(position); }
  int32_t GetStatus(uint32_t* status) noexcept override { return inner_->GetStatus(status); }
  int32_t SetVolume(int32_t volume) noexcept override { return inner_->SetVolume(volume); }
  int32_t SetPan(int32_t pan) noexcept override { return inner_->SetPan(pan); }
  int32_t SetFrequency(uint32_t frequency) noexcept override { return inner_->SetFrequency(frequency); }
  int32_t GetVolume(int32_t* volume) noexcept override { return inner_->GetVolume(volume); }
  int32_t GetPan(int32_t* pan) noexcept override { return inner_->GetPan(pan); }
  int32_t GetFrequency(uint32_t* frequency) noexcept override { return inner_->GetFrequency(frequency); }
  int32_t Restore() noexcept override { return inner_->Restore(); }
  uint32_t Release() noexcept override {
    const uint32_t left = inner_->Release();
    delete this;
    return left;
  }

 private:
  ~cSubstBuffer() = default;
  sds::cDirectSoundBuffer* inner_;
};

class cSubstDevice final : public cAudioDevice {
 public:
  explicit cSubstDevice(sds::cDirectSound* inner) : inner_(inner) {}

  int32_t SetCooperativeLevel(void* window, uint32_t level) noexcept override {
    return inner_->SetCooperativeLevel(window, level);
  }
  int32_t CreateSoundBuffer(const cBufferDescription* description, cAudioBuffer** buffer) noexcept override {
    if (buffer == nullptr) return inner_->CreateSoundBuffer(nullptr, nullptr, nullptr);
    *buffer = nullptr;
    sds::cBufferDesc native;
    const sds::cBufferDesc* passed = nullptr;
    if (description != nullptr) {
      native.dwSize = NativeDescriptionSize(description->dwSize);
      native.dwFlags = description->dwFlags;
      native.dwBufferBytes = description->dwBufferBytes;
      native.dwReserved = description->dwReserved;
      native.lpwfxFormat = ToSubstFormat(description->lpwfxFormat);
      native.guid3DAlgorithm = ToSubstGuid(description->guid3DAlgorithm);
      passed = &native;
    }
    sds::cDirectSoundBuffer* inner = nullptr;
    const int32_t result = inner_->CreateSoundBuffer(passed, &inner, nullptr);
    if (inner == nullptr) return result;
    cSubstBuffer* wrapped = new (std::nothrow) cSubstBuffer(inner);
    if (wrapped == nullptr) {
      inner->Release();
      return E_OUTOFMEMORY_CODE;
    }
    *buffer = wrapped;
    return result;
  }
  int32_t GetCaps(cAudioCaps* caps) noexcept override {
    if (caps == nullptr) return inner_->GetCaps(nullptr);
    sds::cCaps native;
    native.dwSize = caps->dwSize;
    const int32_t result = inner_->GetCaps(&native);
    if (result >= 0) {
      caps->dwSize = native.dwSize;
      caps->dwFlags = native.dwFlags;
      caps->dwMinSecondarySampleRate = native.dwMinSecondarySampleRate;
      caps->dwMaxSecondarySampleRate = native.dwMaxSecondarySampleRate;
      std::memcpy(caps->rest, &native.dwPrimaryBuffers, sizeof caps->rest);
    }
    return result;
  }
  uint32_t Release() noexcept override {
    const uint32_t left = inner_->Release();
    delete this;
    return left;
  }

 private:
  ~cSubstDevice() = default;
  sds::cDirectSound* inner_;
};

}  // namespace

int32_t AudioDeviceCreate(const cAudioGuid* guid, cAudioDevice** device) noexcept {
  sds::cGuid native;
  if (guid != nullptr) native = ToSubstGuid(*guid);
  if (device == nullptr) return sds::DirectSoundCreate(guid != nullptr ? &native : nullptr, nullptr, nullptr);
  *device = nullptr;
  sds::cDirectSound* inner = nullptr;
  const int32_t result = sds::DirectSoundCreate(guid != nullptr ? &native : nullptr, &inner, nullptr);
  if (inner == nullptr) return result;
  cSubstDevice* wrapped = new (std::nothrow) cSubstDevice(inner);
  if (wrapped == nullptr) {
    inner->Release();
    return E_OUTOFMEMORY_CODE;
  }
  *device = wrapped;
  return result;
}
