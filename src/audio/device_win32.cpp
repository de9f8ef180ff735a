// The audio device adapter of the Windows build: DirectSound of dsound.dll.
// The module's interface comes first: <dsound.h> defines the DirectSound codes as macros.
#include "audio/audio_device_interface.h"

#include <cstddef>
#include <cstring>
#include <new>

#include <windows.h>
#include <mmsystem.h>
#include <mmreg.h>
#include <dsound.h>

namespace {

// The module's records have DirectSound's layouts on this target; they pass as they are.
static_assert(sizeof(cWaveFormat) == sizeof(WAVEFORMATEX));
static_assert(offsetof(cWaveFormat, cbSize) == offsetof(WAVEFORMATEX, cbSize));
static_assert(sizeof(cAudioCaps) == sizeof(DSCAPS));
static_assert(sizeof(cBufferDescription) == sizeof(DSBUFFERDESC));
static_assert(sizeof(cAudioGuid) == sizeof(GUID));
static_assert(offsetof(DSCAPS, dwPrimaryBuffers) == 16 && sizeof(cAudioCaps::rest) == sizeof(DSCAPS) - 16);

// The module fills dwSize with the 32-bit size of DSBUFFERDESC (36; 20 without the 3D algorithm);
// on x64 DirectSound takes only its own sizes (40 and 24) and refuses others. Identity on 32-bit.
constexpr uint32_t kDescriptionBytes32 = 36;
constexpr uint32_t kShortDescriptionBytes32 = 20;
static_assert(sizeof(void*) != 4 || (sizeof(DSBUFFERDESC) == kDescriptionBytes32 &&
                                     offsetof(DSBUFFERDESC, guid3DAlgorithm) == kShortDescriptionBytes32));

DWORD NativeDescriptionSize(uint32_t size) {
  if (size == kDescriptionBytes32) return sizeof(DSBUFFERDESC);
  if (size == kShortDescriptionBytes32) return offsetof(DSBUFFERDESC, guid3DAlgorithm);
  return size;
}

GUID ToGuid(const cAudioGuid& g) {
  GUID out;
  out.Data1 = g.Data1;
  out.Data2 = g.Data2;
  out.Data3 = g.Data3;
  std::memcpy(out.Data4, g.Data4, sizeof out.Data4);
  return out;
}

LPWAVEFORMATEX ToFormat(const cWaveFormat* format) {
  return reinterpret_cast<LPWAVEFORMATEX>(const_cast<cWaveFormat*>(format));
}

// Out values go through DWORD/LONG locals: those are not the module's fixed-width types here.
// Only a query that succeeded writes the caller's value; a refused one leaves it as it was, as
// DirectSound does (the slots rely on it: a failed volume query keeps the last volume known).
template <typename tNative, typename tOut>
int32_t Query(tOut* out, HRESULT (*call)(void*, tNative*), void* self) {
  tNative value{};
  const HRESULT result = call(self, out != nullptr ? &value : nullptr);
  if (out != nullptr && SUCCEEDED(result)) *out = static_cast<tOut>(value);
  return static_cast<int32_t>(result);
}

// Each adapter object holds one reference of the DirectSound object.
class cDirectSoundBuffer final : public cAudioBuffer {
 public:
  explicit cDirectSoundBuffer(IDirectSoundBuffer* inner) : inner_(inner) {}

  int32_t SetFormat(const cWaveFormat* format) noexcept override { return inner_->SetFormat(ToFormat(format)); }
  int32_t Lock(uint32_t offset, uint32_t bytes, void** region1, uint32_t* bytes1, void** region2, uint32_t* bytes2,
               uint32_t flags) noexcept override {
    DWORD length1 = 0;
    DWORD length2 = 0;
    const HRESULT result = inner_->Lock(offset, bytes, region1, bytes1 != nullptr ? &length1 : nullptr, region2,
                                        bytes2 != nullptr ? &length2 : nullptr, flags);
    if (bytes1 != nullptr) *bytes1 = length1;
    if (bytes2 != nullptr) *bytes2 = length2;
    return static_cast<int32_t>(result);
  }
  int32_t Unlock(void* region1, uint32_t bytes1, void* region2, uint32_t bytes2) noexcept override {
    return inner_->Unlock(region1, bytes1, region2, bytes2);
  }
  int32_t Play(uint32_t reserved1, uint32_t priority, uint32_t flags) noexcept override {
    return inner_->Play(reserved1, priority, flags);
  }
  int32_t Stop() noexcept override { return inner_->Stop(); }
  int32_t SetCurrentPosition(uint32_t position) noexcept override { return inner_->SetCurrentPosition(position); }
  int32_t GetStatus(uint32_t* status) noexcept override {
    return Query<DWORD>(status, [](void* s, DWORD* v) { return static_cast<IDirectSoundBuffer*>(s)->GetStatus(v); }, inner_);
  }
  int32_t SetVolume(int32_t volume) noexcept override { return inner_->SetVolume(volume); }
  int32_t SetPan(int32_t pan) noexcept override { return inner_->SetPan(pan); }
  int32_t SetFrequency(uint32_t frequency) noexcept override { return inner_->SetFrequency(frequency); }
  int32_t GetVolume(int32_t* volume) noexcept override {
    return Query<LONG>(volume, [](void* s, LONG* v) { return static_cast<IDirectSoundBuffer*>(s)->GetVolume(v); }, inner_);
  }
  int32_t GetPan(int32_t* pan) noexcept override {
    return Query<LONG>(pan, [](void* s, LONG* v) { return static_cast<IDirectSoundBuffer*>(s)->GetPan(v); }, inner_);
  }
  int32_t GetFrequency(uint32_t* frequency) noexcept override {
    return Query<DWORD>(frequency, [](void* s, DWORD* v) { return static_cast<IDirectSoundBuffer*>(s)->GetFrequency(v); },
                        inner_);
  }
  int32_t Restore() noexcept override { return inner_->Restore(); }
  uint32_t Release() noexcept override {
    const ULONG left = inner_->Release();
    delete this;
    return left;
  }

 private:
  ~cDirectSoundBuffer() = default;
  IDirectSoundBuffer* inner_;
};

class cDirectSoundDevice final : public cAudioDevice {
 public:
  explicit cDirectSoundDevice(IDirectSound* inner) : inner_(inner) {}

  int32_t SetCooperativeLevel(void* window, uint32_t level) noexcept override {
    return inner_->SetCooperativeLevel(static_cast<HWND>(window), level);
  }
  int32_t CreateSoundBuffer(const cBufferDescription* description, cAudioBuffer** buffer) noexcept override {
    if (buffer != nullptr) *buffer = nullptr;
    DSBUFFERDESC native;
    std::memset(&native, 0, sizeof native);
    const DSBUFFERDESC* passed = nullptr;
    if (description != nullptr) {
      native.dwSize = NativeDescriptionSize(description->dwSize);
      native.dwFlags = description->dwFlags;
      native.dwBufferBytes = description->dwBufferBytes;
      native.dwReserved = description->dwReserved;
      native.lpwfxFormat = ToFormat(description->lpwfxFormat);
      native.guid3DAlgorithm = ToGuid(description->guid3DAlgorithm);
      passed = &native;
    }
    IDirectSoundBuffer* inner = nullptr;
    const HRESULT result = inner_->CreateSoundBuffer(passed, buffer != nullptr ? &inner : nullptr, nullptr);
    if (inner == nullptr) return static_cast<int32_t>(result);
    cDirectSoundBuffer* wrapped = new (std::nothrow) cDirectSoundBuffer(inner);
    if (wrapped == nullptr) {
      inner->Release();
      return E_OUTOFMEMORY_CODE;
    }
    *buffer = wrapped;
    return static_cast<int32_t>(result);
  }
  int32_t GetCaps(cAudioCaps* caps) noexcept override {
    if (caps == nullptr) return inner_->GetCaps(nullptr);
    DSCAPS native;
    std::memset(&native, 0, sizeof native);
    native.dwSize = caps->dwSize;
    const HRESULT result = inner_->GetCaps(&native);
    if (SUCCEEDED(result)) {
      caps->dwSize = native.dwSize;
      caps->dwFlags = native.dwFlags;
      caps->dwMinSecondarySampleRate = native.dwMinSecondarySampleRate;
      caps->dwMaxSecondarySampleRate = native.dwMaxSecondarySampleRate;
      std::memcpy(caps->rest, &native.dwPrimaryBuffers, sizeof caps->rest);
    }
    return static_cast<int32_t>(result);
  }
  uint32_t Release() noexcept override {
    const ULONG left = inner_->Release();
    delete this;
    return left;
  }

 private:
  ~cDirectSoundDevice() = default;
  IDirectSound* inner_;
};

}  // namespace

int32_t AudioDeviceCreate(const cAudioGuid* guid, cAudioDevice** device) noexcept {
  GUID native;
  if (guid != nullptr) native = ToGuid(*guid);
  if (device != nullptr) *device = nullptr;
  IDirectSound* inner = nullptr;
  const HRESULT result = DirectSoundCreate(guid != nullptr ? &native : nullptr, device != nullptr ? &inner : nullptr, nullptr);
  if (inner == nullptr) return static_cast<int32_t>(result);
  cDirectSoundDevice* wrapped = new (std::nothrow) cDirectSoundDevice(inner);
  if (wrapped == nullptr) {
    inner->Release();
    return E_OUTOFMEMORY_CODE;
  }
  *device = wrapped;
  return static_cast<int32_t>(result);
}
