// DirectSound's COM objects over the software DirectSound, for the module's bound DirectSoundCreate:
// IDirectSound and IDirectSoundBuffer with their methods in the interfaces' order, stdcall on x86
// (x64 has its one convention), each forwarding to the substitute's object, so that the module
// plays into the bench's mixer.
// The substitute's header comes first: <dsound.h> defines DirectSound's codes as macros.
#include "subst_dsound/subst_dsound.h"

#include <cstddef>
#include <cstring>
#include <new>

#include <windows.h>
#include <mmsystem.h>
#include <mmreg.h>
#include <dsound.h>

#include "module_binding_win32.h"

namespace {

// The substitute's records have DirectSound's layouts on this target.
static_assert(sizeof(sds::cWaveFormatEx) == sizeof(WAVEFORMATEX));
static_assert(offsetof(sds::cWaveFormatEx, cbSize) == offsetof(WAVEFORMATEX, cbSize));
static_assert(sizeof(sds::cCaps) == sizeof(DSCAPS));
static_assert(sizeof(sds::cBufferDesc) == sizeof(DSBUFFERDESC));
static_assert(offsetof(sds::cBufferDesc, guid3DAlgorithm) == offsetof(DSBUFFERDESC, guid3DAlgorithm));
static_assert(sizeof(sds::cGuid) == sizeof(GUID));

const sds::cWaveFormatEx* Format(LPCWAVEFORMATEX format) { return reinterpret_cast<const sds::cWaveFormatEx*>(format); }

// An out value through a local of the substitute's type: written back only where the caller gave
// a place, with whatever the call left there (a refused query leaves it as it was).
template <typename tLocal, typename tOut, typename tCall>
HRESULT Out(tOut* out, tCall call) {
  tLocal value = out != nullptr ? static_cast<tLocal>(*out) : tLocal{};
  const HRESULT result = call(out != nullptr ? &value : nullptr);
  if (out != nullptr) *out = static_cast<tOut>(value);
  return result;
}

// IUnknown of an adapter: it counts its own references and holds one of the substitute's object,
// released with the last of them.
template <class tSelf, class tInterface, class tInner, const IID& kIid>
class cSoftObject : public tInterface {
 public:
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) noexcept override {
    if (object == nullptr) return E_POINTER;
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, kIid)) {
      *object = static_cast<tInterface*>(this);
      AddRef();
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() noexcept override { return ++refs_; }
  ULONG STDMETHODCALLTYPE Release() noexcept override {
    const ULONG left = --refs_;
    if (left == 0) {
      inner_->Release();
      delete static_cast<tSelf*>(this);
    }
    return left;
  }

 protected:
  explicit cSoftObject(tInner* inner) : inner_(inner) {}
  ~cSoftObject() = default;
  tInner* inner_;

 private:
  ULONG refs_ = 1;
};

class cSoftBuffer final : public cSoftObject<cSoftBuffer, IDirectSoundBuffer, sds::cDirectSoundBuffer, IID_IDirectSoundBuffer> {
 public:
  explicit cSoftBuffer(sds::cDirectSoundBuffer* inner) : cSoftObject(inner) {}

  // The module never asks for the buffer's caps; the substitute has no such call.
  HRESULT STDMETHODCALLTYPE GetCaps(LPDSBCAPS caps) noexcept override {
    return caps == nullptr ? DSERR_INVALIDPARAM : E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE GetCurrentPosition(LPDWORD play, LPDWORD write) noexcept override {
    uint32_t p = 0, w = 0;
    const HRESULT result = inner_->GetCurrentPosition(play != nullptr ? &p : nullptr, write != nullptr ? &w : nullptr);
    if (play != nullptr) *play = p;
    if (write != nullptr) *write = w;
    return result;
  }
  HRESULT STDMETHODCALLTYPE GetFormat(LPWAVEFORMATEX format, DWORD size, LPDWORD written) noexcept override {
    return Out<uint32_t>(written, [&](uint32_t* w) {
      return inner_->GetFormat(reinterpret_cast<sds::cWaveFormatEx*>(format), size, w);
    });
  }
  HRESULT STDMETHODCALLTYPE GetVolume(LPLONG volume) noexcept override {
    return Out<int32_t>(volume, [&](int32_t* v) { return inner_->GetVolume(v); });
  }
  HRESULT STDMETHODCALLTYPE GetPan(LPLONG pan) noexcept override {
    return Out<int32_t>(pan, [&](int32_t* v) { return inner_->GetPan(v); });
  }
  HRESULT STDMETHODCALLTYPE GetFrequency(LPDWORD frequency) noexcept override {
    return Out<uint32_t>(frequency, [&](uint32_t* v) { return inner_->GetFrequency(v); });
  }
  HRESULT STDMETHODCALLTYPE GetStatus(LPDWORD status) noexcept override {
    return Out<uint32_t>(status, [&](uint32_t* v) { return inner_->GetStatus(v); });
  }
  // A buffer made by CreateSoundBuffer is initialised already.
  HRESULT STDMETHODCALLTYPE Initialize(LPDIRECTSOUND, LPCDSBUFFERDESC) noexcept override {
    return DSERR_ALREADYINITIALIZED;
  }
  HRESULT STDMETHODCALLTYPE Lock(DWORD offset, DWORD bytes, LPVOID* region1, LPDWORD bytes1, LPVOID* region2,
                                 LPDWORD bytes2, DWORD flags) noexcept override {
    uint32_t length1 = 0, length2 = 0;
    const HRESULT result = inner_->Lock(offset, bytes, region1, bytes1 != nullptr ? &length1 : nullptr, region2,
                                        bytes2 != nullptr ? &length2 : nullptr, flags);
    if (bytes1 != nullptr) *bytes1 = length1;
    if (bytes2 != nullptr) *bytes2 = length2;
    return result;
  }
  HRESULT STDMETHODCALLTYPE Play(DWORD reserved1, DWORD priority, DWORD flags) noexcept override {
    return inner_->Play(reserved1, priority, flags);
  }
  HRESULT STDMETHODCALLTYPE SetCurrentPosition(DWORD position) noexcept override {
    return inner_->SetCurrentPosition(position);
  }
  HRESULT STDMETHODCALLTYPE SetFormat(LPCWAVEFORMATEX format) noexcept override {
    return inner_->SetFormat(Format(format));
  }
  HRESULT STDMETHODCALLTYPE SetVolume(LONG volume) noexcept override { return inner_->SetVolume(volume); }
  HRESULT STDMETHODCALLTYPE SetPan(LONG pan) noexcept override { return inner_->SetPan(pan); }
  HRESULT STDMETHODCALLTYPE SetFrequency(DWORD frequency) noexcept override { return inner_->SetFrequency(frequency); }
  HRESULT STDMETHODCALLTYPE Stop() noexcept override { return inner_->Stop(); }
  HRESULT STDMETHODCALLTYPE Unlock(LPVOID region1, DWORD bytes1, LPVOID region2, DWORD bytes2) noexcept override {
    return inner_->Unlock(region1, bytes1, region2, bytes2);
  }
  HRESULT STDMETHODCALLTYPE Restore() noexcept override { return inner_->Restore(); }

 private:
  friend cSoftObject;
  ~cSoftBuffer() = default;
};

class cSoftDirectSound final : public cSoftObject<cSoftDirectSound, IDirectSound, sds::cDirectSound, IID_IDirectSound> {
 public:
  explicit cSoftDirectSound(sds::cDirectSound* inner) : cSoftObject(inner) {}

  HRESULT STDMETHODCALLTYPE CreateSoundBuffer(LPCDSBUFFERDESC description, LPDIRECTSOUNDBUFFER* buffer,
                                              LPUNKNOWN outer) noexcept override {
    if (buffer != nullptr) *buffer = nullptr;
    // Field by field: dwSize says whether the caller's record holds the 3D algorithm.
    sds::cBufferDesc passed;
    if (description != nullptr) {
      passed.dwSize = description->dwSize;
      passed.dwFlags = description->dwFlags;
      passed.dwBufferBytes = description->dwBufferBytes;
      passed.dwReserved = description->dwReserved;
      passed.lpwfxFormat = Format(description->lpwfxFormat);
      if (description->dwSize >= sizeof(DSBUFFERDESC)) {
        const GUID& g = description->guid3DAlgorithm;
        passed.guid3DAlgorithm.Data1 = g.Data1;
        passed.guid3DAlgorithm.Data2 = g.Data2;
        passed.guid3DAlgorithm.Data3 = g.Data3;
        std::memcpy(passed.guid3DAlgorithm.Data4, g.Data4, sizeof g.Data4);
      }
    }
    sds::cDirectSoundBuffer* inner = nullptr;
    const HRESULT result = inner_->CreateSoundBuffer(description != nullptr ? &passed : nullptr,
                                                     buffer != nullptr ? &inner : nullptr, outer);
    if (inner == nullptr) return result;
    cSoftBuffer* wrapped = new (std::nothrow) cSoftBuffer(inner);
    if (wrapped == nullptr) {
      inner->Release();
      return DSERR_OUTOFMEMORY;
    }
    *buffer = wrapped;
    return result;
  }
  HRESULT STDMETHODCALLTYPE GetCaps(LPDSCAPS caps) noexcept override {
    return inner_->GetCaps(reinterpret_cast<sds::cCaps*>(caps));
  }
  // Calls the module never makes; answered as a software device without them would.
  HRESULT STDMETHODCALLTYPE DuplicateSoundBuffer(LPDIRECTSOUNDBUFFER, LPDIRECTSOUNDBUFFER* duplicate) noexcept override {
    if (duplicate != nullptr) *duplicate = nullptr;
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE SetCooperativeLevel(HWND window, DWORD level) noexcept override {
    return inner_->SetCooperativeLevel(window, level);
  }
  HRESULT STDMETHODCALLTYPE Compact() noexcept override { return DS_OK; }
  HRESULT STDMETHODCALLTYPE GetSpeakerConfig(LPDWORD config) noexcept override {
    if (config == nullptr) return DSERR_INVALIDPARAM;
    *config = DSSPEAKER_STEREO;
    return DS_OK;
  }
  HRESULT STDMETHODCALLTYPE SetSpeakerConfig(DWORD) noexcept override { return DS_OK; }
  HRESULT STDMETHODCALLTYPE Initialize(LPCGUID) noexcept override { return DSERR_ALREADYINITIALIZED; }

 private:
  friend cSoftObject;
  ~cSoftDirectSound() = default;
};

}  // namespace

HRESULT WINAPI SoftDirectSoundCreate(LPCGUID guid, void** directSound, void* outer) noexcept {
  if (directSound != nullptr) *directSound = nullptr;
  sds::cDirectSound* inner = nullptr;
  const HRESULT result = sds::DirectSoundCreate(reinterpret_cast<const sds::cGuid*>(guid),
                                                directSound != nullptr ? &inner : nullptr, outer);
  if (inner == nullptr) return result;
  cSoftDirectSound* wrapped = new (std::nothrow) cSoftDirectSound(inner);
  if (wrapped == nullptr) {
    inner->Release();
    return DSERR_OUTOFMEMORY;
  }
  *directSound = static_cast<IDirectSound*>(wrapped);
  return result;
}
