// Software DirectSound: DirectSoundCreate and the device and buffer objects, with DirectSound's checks.
#include <cstddef>
#include <cstring>
#include <new>

#include "subst_dsound_state.h"

namespace sds {
namespace {

constexpr uint32_t kCapsBytes = 96;
// Primary mono, stereo, 8 and 16 bit, continuous rate; the same four for secondary buffers.
constexpr uint32_t kCapsFlags = 0x1 | 0x2 | 0x4 | 0x8 | 0x10 | 0x100 | 0x200 | 0x400 | 0x800;
constexpr uint32_t kLocDefer = 0x40000;
// Where DirectSound keeps the write cursor ahead of the play cursor while playing.
constexpr uint32_t kWriteLeadMs = 10;

// What a primary buffer reports before a format was set: 22050 Hz, 8 bits, stereo.
cWaveFormatEx DefaultPrimaryFormat() {
  cWaveFormatEx f;
  f.wFormatTag = WAVE_FORMAT_PCM;
  f.nChannels = 2;
  f.nSamplesPerSec = 22050;
  f.wBitsPerSample = 8;
  f.nBlockAlign = 2;
  f.nAvgBytesPerSec = 44100;
  return f;
}

uint8_t SilenceByte(const cBuffer& b) { return b.sample.kind == cSampleKind::kU8 ? 0x80 : 0x00; }

bool SetRecord(std::vector<uint8_t>& record, const cWaveFormatEx* format) {
  try {
    const auto* bytes = reinterpret_cast<const uint8_t*>(format);
    record.assign(bytes, bytes + FormatRecordBytes(format));
    return true;
  } catch (...) {
    return false;
  }
}

// A code the fault asked to return on success, or DS_OK.
int32_t SuccessCode(bool faulted, int32_t code) { return faulted ? code : DS_OK; }

// Takes a fault of a step of a secondary buffer (primary buffers have none of these faults). A
// buffer whose object was released has no requested GUID left: its device's GUID still matches.
bool TakeBufferFault(cState& s, const cBuffer& b, uint32_t step, int32_t* code) {
  if (b.primary) return false;
  return s.TakeFault(step, b.owner != nullptr ? b.owner->requested : cGuid{}, b.device, code);
}

}  // namespace

uint32_t cObject::AddRef() noexcept {
  cGuard guard(State().lock);
  return ++refs;
}

uint32_t cObject::Release() noexcept {
  cState& s = State();
  cGuard guard(s.lock);
  if (--refs != 0) return refs;
  if (!detached) {
    for (auto it = s.objects.begin(); it != s.objects.end(); ++it) {
      if (*it == this) {
        s.objects.erase(it);
        break;
      }
    }
    // DirectSound frees the buffers of a released object; here they stay valid but are lost for good.
    for (cBuffer* b : s.buffers) {
      if (b->owner != this) continue;
      b->owner = nullptr;
      b->playing = false;
      b->looping = false;
      if (!b->primary) b->lost = true;
    }
  }
  delete this;
  return 0;
}

int32_t cObject::SetCooperativeLevel(void* window, uint32_t newLevel) noexcept {
  cState& s = State();
  cGuard guard(s.lock);
  if (detached) return DSERR_NODRIVER;
  if (window == nullptr || newLevel < DSSCL_NORMAL || newLevel > DSSCL_WRITEPRIMARY) return DSERR_INVALIDPARAM;
  int32_t code = 0;
  bool faulted = s.TakeFault(kFaultCooperativeLevel, requested, device, &code);
  if (faulted && code < 0) return code;
  this->window = window;
  level = newLevel;
  return SuccessCode(faulted, code);
}

int32_t cObject::GetCaps(cCaps* caps) noexcept {
  cState& s = State();
  cGuard guard(s.lock);
  if (caps == nullptr || caps->dwSize != kCapsBytes) return DSERR_INVALIDPARAM;
  if (detached) return DSERR_NODRIVER;
  const cDevice* d = s.Device(device);
  *caps = cCaps{};
  caps->dwSize = kCapsBytes;
  caps->dwFlags = kCapsFlags;
  caps->dwMinSecondarySampleRate = d->minRate;
  caps->dwMaxSecondarySampleRate = d->maxRate;
  caps->dwPrimaryBuffers = 1;
  return DS_OK;
}

int32_t cObject::CreateSoundBuffer(const cBufferDesc* description, cDirectSoundBuffer** out, void* outer) noexcept {
  cState& s = State();
  cGuard guard(s.lock);
  if (out == nullptr) return DSERR_INVALIDPARAM;
  *out = nullptr;
  if (detached) return DSERR_NODRIVER;
  if (description == nullptr) return DSERR_INVALIDPARAM;
  if (outer != nullptr) return DSERR_NOAGGREGATION;
  if (description->dwSize != sizeof(cBufferDesc) && description->dwSize != offsetof(cBufferDesc, guid3DAlgorithm)) {
    return DSERR_INVALIDPARAM;
  }
  const uint32_t flags = description->dwFlags;
  if ((flags & DSBCAPS_LOCHARDWARE) != 0 && (flags & DSBCAPS_LOCSOFTWARE) != 0) return DSERR_INVALIDPARAM;

  if ((flags & DSBCAPS_PRIMARYBUFFER) != 0) {
    // The primary buffer has no size, no format of its own and no frequency control.
    if (description->dwBufferBytes != 0 || description->lpwfxFormat != nullptr) return DSERR_INVALIDPARAM;
    if ((flags & DSBCAPS_CTRLFREQUENCY) != 0) return DSERR_INVALIDPARAM;
    int32_t code = 0;
    bool faulted = s.TakeFault(kFaultPrimaryBuffer, requested, device, &code);
    if (faulted && code < 0) return code;
    // One primary buffer per object: asking again gives the same one.
    if (primaryBuffer != nullptr) {
      ++primaryBuffer->refs;
      *out = primaryBuffer;
      return SuccessCode(faulted, code);
    }
    cBuffer* b = new (std::nothrow) cBuffer;
    if (b == nullptr) return DSERR_OUTOFMEMORY;
    const cWaveFormatEx format = primaryFormatSet ? primaryFormat : DefaultPrimaryFormat();
    if (!SetRecord(b->formatRecord, &format) || ParseFormat(&format, &b->sample) != DS_OK) {
      delete b;
      return DSERR_OUTOFMEMORY;
    }
    b->primary = true;
    b->flags = flags;
    b->rate = format.nSamplesPerSec;
    b->id = s.nextBufferId++;
    b->owner = this;
    b->device = device;
    try {
      s.buffers.push_back(b);
    } catch (...) {
      delete b;
      return DSERR_OUTOFMEMORY;
    }
    primaryBuffer = b;
    *out = b;
    return SuccessCode(faulted, code);
  }

  const cWaveFormatEx* format = description->lpwfxFormat;
  if (format == nullptr) return DSERR_INVALIDPARAM;
  const uint32_t bytes = description->dwBufferBytes;
  if (bytes < DSBSIZE_MIN || bytes > DSBSIZE_MAX) return DSERR_INVALIDPARAM;
  cSampleFormat sample;
  if (int32_t parsed = ParseFormat(format, &sample); parsed != DS_OK) return parsed;
  if (bytes < sample.blockAlign) return DSERR_INVALIDPARAM;
  int32_t code = 0;
  bool faulted = s.TakeFault(kFaultSecondaryBuffer, requested, device, &code);
  if (faulted && code < 0) return code;

  cBuffer* b = new (std::nothrow) cBuffer;
  if (b == nullptr) return DSERR_OUTOFMEMORY;
  b->sample = sample;
  b->flags = flags;
  b->frames = bytes / sample.blockAlign;
  b->rate = sample.rate;
  try {
    if (!SetRecord(b->formatRecord, format)) throw std::bad_alloc();
    // DirectSound hands out new buffers silent.
    b->data.assign(bytes, SilenceByte(*b));
    s.buffers.push_back(b);
  } catch (...) {
    delete b;
    return DSERR_OUTOFMEMORY;
  }
  b->id = s.nextBufferId++;
  b->owner = this;
  b->device = device;
  *out = b;
  return SuccessCode(faulted, code);
}

uint32_t cBuffer::AddRef() noexcept {
  cGuard guard(State().lock);
  return ++refs;
}

uint32_t cBuffer::Release() noexcept {
  cState& s = State();
  cGuard guard(s.lock);
  if (--refs != 0) return refs;
  s.Forget(this);
  delete this;
  return 0;
}

int32_t cBuffer::GetStatus(uint32_t* status) noexcept {
  cState& s = State();
  cGuard guard(s.lock);
  if (status == nullptr) return DSERR_INVALIDPARAM;
  int32_t code = 0;
  const bool faulted = TakeBufferFault(s, *this, kFaultGetStatus, &code);
  if (faulted && code < 0) return code;
  uint32_t value = 0;
  if (lost) value |= DSBSTATUS_BUFFERLOST;
  if (playing) value |= DSBSTATUS_PLAYING;
  if (playing && looping) value |= DSBSTATUS_LOOPING;
  *status = value;
  return SuccessCode(faulted, code);
}

int32_t cBuffer::Play(uint32_t reserved1, uint32_t priority, uint32_t playFlags) noexcept {
  cState& s = State();
  cGuard guard(s.lock);
  if (reserved1 != 0) return DSERR_INVALIDPARAM;
  // A priority is for buffers whose place is chosen at play time only.
  if (priority != 0 && (flags & kLocDefer) == 0) return DSERR_INVALIDPARAM;
  if (!Usable()) return DSERR_BUFFERLOST;
  int32_t code = 0;
  bool faulted = false;
  if (primary) {
    if ((playFlags & DSBPLAY_LOOPING) == 0) return DSERR_INVALIDPARAM;
  } else {
    faulted = s.TakeFault(kFaultPlay, owner->requested, device, &code);
    if (faulted && code < 0) return code;
  }
  playing = true;
  looping = (playFlags & DSBPLAY_LOOPING) != 0;
  ++plays;
  return SuccessCode(faulted, code);
}

int32_t cBuffer::Stop() noexcept {
  cGuard guard(State().lock);
  // The cursor stays where it is: a later Play resumes there.
  playing = false;
  looping = false;
  return DS_OK;
}

int32_t cBuffer::SetCurrentPosition(uint32_t newPosition) noexcept {
  cGuard guard(State().lock);
  if (primary) return DSERR_INVALIDCALL;
  if (newPosition >= data.size()) return DSERR_INVALIDPARAM;
  position = newPosition / sample.blockAlign;
  fraction = 0;
  return DS_OK;
}

int32_t cBuffer::GetCurrentPosition(uint32_t* play, uint32_t* write) noexcept {
  cGuard guard(State().lock);
  if (play == nullptr && write == nullptr) return DSERR_INVALIDPARAM;
  if (primary) {
    if (play != nullptr) *play = 0;
    if (write != nullptr) *write = 0;
    return DS_OK;
  }
  const uint32_t playBytes = static_cast<uint32_t>(position) * sample.blockAlign;
  uint32_t writeBytes = playBytes;
  if (playing) {
    uint32_t leadFrames = rate * kWriteLeadMs / 1000;
    if (leadFrames == 0) leadFrames = 1;
    const uint64_t lead = uint64_t{leadFrames} * sample.blockAlign;
    writeBytes = static_cast<uint32_t>((playBytes + lead) % data.size());
  }
  if (play != nullptr) *play = playBytes;
  if (write != nullptr) *write = writeBytes;
  return DS_OK;
}

int32_t cBuffer::GetFormat(cWaveFormatEx* format, uint32_t size, uint32_t* written) noexcept {
  cGuard guard(State().lock);
  if (format == nullptr && written == nullptr) return DSERR_INVALIDPARAM;
  const uint32_t need = static_cast<uint32_t>(formatRecord.size());
  if (format != nullptr) {
    if (size < need) return DSERR_INVALIDPARAM;
    std::memcpy(format, formatRecord.data(), need);
  }
  if (written != nullptr) *written = need;
  return DS_OK;
}

int32_t cBuffer::SetFormat(const cWaveFormatEx* format) noexcept {
  cState& s = State();
  cGuard guard(s.lock);
  if (!primary) return DSERR_INVALIDCALL;
  if (format == nullptr) return DSERR_INVALIDPARAM;
  if (owner == nullptr) return DSERR_BUFFERLOST;
  if (owner->level < DSSCL_PRIORITY) return DSERR_PRIOLEVELNEEDED;
  int32_t code = 0;
  bool faulted = s.TakeFault(kFaultPrimaryFormat, owner->requested, device, &code);
  if (faulted && code < 0) return code;
  cSampleFormat parsed;
  if (int32_t result = ParseFormat(format, &parsed); result != DS_OK) return result;
  if (!SetRecord(formatRecord, format)) return DSERR_OUTOFMEMORY;
  // The device keeps the format for later primary buffers; the mix stream keeps the host's rate.
  sample = parsed;
  rate = parsed.rate;
  std::memcpy(&owner->primaryFormat, format, sizeof(cWaveFormatEx));
  owner->primaryFormat.cbSize = 0;
  owner->primaryFormatSet = true;
  return SuccessCode(faulted, code);
}

int32_t cBuffer::SetVolume(int32_t newVolume) noexcept {
  cState& s = State();
  cGuard guard(s.lock);
  if ((flags & DSBCAPS_CTRLVOLUME) == 0) return DSERR_CONTROLUNAVAIL;
  if (newVolume < DSBVOLUME_MIN || newVolume > DSBVOLUME_MAX) return DSERR_INVALIDPARAM;
  int32_t code = 0;
  const bool faulted = TakeBufferFault(s, *this, kFaultSetVolume, &code);
  if (faulted && code < 0) return code;
  volume = newVolume;
  return SuccessCode(faulted, code);
}

int32_t cBuffer::GetVolume(int32_t* out) noexcept {
  cState& s = State();
  cGuard guard(s.lock);
  if (out == nullptr) return DSERR_INVALIDPARAM;
  if ((flags & DSBCAPS_CTRLVOLUME) == 0) return DSERR_CONTROLUNAVAIL;
  int32_t code = 0;
  const bool faulted = TakeBufferFault(s, *this, kFaultGetVolume, &code);
  if (faulted && code < 0) return code;
  *out = volume;
  return SuccessCode(faulted, code);
}

int32_t cBuffer::SetPan(int32_t newPan) noexcept {
  cState& s = State();
  cGuard guard(s.lock);
  if ((flags & DSBCAPS_CTRLPAN) == 0) return DSERR_CONTROLUNAVAIL;
  if (newPan < DSBPAN_LEFT || newPan > DSBPAN_RIGHT) return DSERR_INVALIDPARAM;
  int32_t code = 0;
  const bool faulted = TakeBufferFault(s, *this, kFaultSetPan, &code);
  if (faulted && code < 0) return code;
  pan = newPan;
  return SuccessCode(faulted, code);
}

int32_t cBuffer::GetPan(int32_t* out) noexcept {
  cState& s = State();
  cGuard guard(s.lock);
  if (out == nullptr) return DSERR_INVALIDPARAM;
  if ((flags & DSBCAPS_CTRLPAN) == 0) return DSERR_CONTROLUNAVAIL;
  int32_t code = 0;
  const bool faulted = TakeBufferFault(s, *this, kFaultGetPan, &code);
  if (faulted && code < 0) return code;
  *out = pan;
  return SuccessCode(faulted, code);
}

int32_t cBuffer::SetFrequency(uint32_t frequency) noexcept {
  cState& s = State();
  cGuard guard(s.lock);
  if (primary || (flags & DSBCAPS_CTRLFREQUENCY) == 0) return DSERR_CONTROLUNAVAIL;
  if (frequency == DSBFREQUENCY_ORIGINAL) {
    rate = sample.rate;
    return DS_OK;
  }
  const cDevice* d = s.Device(device);
  if (d == nullptr || frequency < d->minRate || frequency > d->maxRate) return DSERR_INVALIDPARAM;
  rate = frequency;
  return DS_OK;
}

int32_t cBuffer::GetFrequency(uint32_t* out) noexcept {
  cGuard guard(State().lock);
  if (out == nullptr) return DSERR_INVALIDPARAM;
  if (primary || (flags & DSBCAPS_CTRLFREQUENCY) == 0) return DSERR_CONTROLUNAVAIL;
  *out = rate;
  return DS_OK;
}

int32_t cBuffer::Lock(uint32_t offset, uint32_t bytes, void** region1, uint32_t* bytes1, void** region2,
                      uint32_t* bytes2, uint32_t lockFlags) noexcept {
  cState& s = State();
  cGuard guard(s.lock);
  if (region1 == nullptr || bytes1 == nullptr) return DSERR_INVALIDPARAM;
  *region1 = nullptr;
  *bytes1 = 0;
  if (region2 != nullptr) *region2 = nullptr;
  if (bytes2 != nullptr) *bytes2 = 0;
  if (primary) return owner != nullptr && owner->level == DSSCL_WRITEPRIMARY ? DSERR_INVALIDCALL : DSERR_PRIOLEVELNEEDED;
  if (!Usable()) return DSERR_BUFFERLOST;
  const uint32_t size = static_cast<uint32_t>(data.size());
  if ((lockFlags & DSBLOCK_FROMWRITECURSOR) != 0) GetCurrentPosition(nullptr, &offset);
  if ((lockFlags & DSBLOCK_ENTIREBUFFER) != 0) bytes = size;
  if (offset >= size || bytes == 0 || bytes > size) return DSERR_INVALIDPARAM;
  const uint32_t first = bytes < size - offset ? bytes : size - offset;
  const uint32_t rest = bytes - first;
  // A lock past the end wraps into a second region at the start of the buffer.
  if (rest != 0 && (region2 == nullptr || bytes2 == nullptr)) return DSERR_INVALIDPARAM;
  int32_t code = 0;
  bool faulted = s.TakeFault(kFaultLock, owner->requested, device, &code);
  if (faulted && code < 0) return code;
  *region1 = data.data() + offset;
  *bytes1 = first;
  if (rest != 0) {
    *region2 = data.data();
    *bytes2 = rest;
  }
  return SuccessCode(faulted, code);
}

int32_t cBuffer::Unlock(void* region1, uint32_t bytes1, void* region2, uint32_t bytes2) noexcept {
  cGuard guard(State().lock);
  if (primary) return DSERR_INVALIDCALL;
  const auto inside = [this](void* region, uint32_t length) {
    if (region == nullptr) return true;
    const auto* p = static_cast<const uint8_t*>(region);
    const uint8_t* begin = data.data();
    return p >= begin && p <= begin + data.size() && length <= static_cast<size_t>(begin + data.size() - p);
  };
  if (!inside(region1, bytes1) || !inside(region2, bytes2)) return DSERR_INVALIDPARAM;
  return DS_OK;
}

int32_t cBuffer::Restore() noexcept {
  cState& s = State();
  cGuard guard(s.lock);
  if (primary) return owner != nullptr ? DS_OK : DSERR_BUFFERLOST;
  if (owner == nullptr) return DSERR_BUFFERLOST;
  int32_t code = 0;
  const bool faulted = TakeBufferFault(s, *this, kFaultRestore, &code);
  if (faulted && code < 0) return code;
  if (!lost) return SuccessCode(faulted, code);
  if (restoreFailures > 0) {
    --restoreFailures;
    return DSERR_BUFFERLOST;
  }
  // The memory comes back, but its contents are gone: the application writes them again.
  lost = false;
  std::memset(data.data(), SilenceByte(*this), data.size());
  position = 0;
  fraction = 0;
  return SuccessCode(faulted, code);
}

int32_t DirectSoundCreate(const cGuid* guid, cDirectSound** device, void* outer) noexcept {
  cState& s = State();
  cGuard guard(s.lock);
  if (device == nullptr) return DSERR_INVALIDPARAM;
  *device = nullptr;
  if (outer != nullptr) return DSERR_NOAGGREGATION;
  const cGuid requested = guid != nullptr ? *guid : cGuid{};
  const int32_t index = s.Resolve(guid);
  int32_t code = 0;
  bool faulted = s.TakeFault(kFaultCreate, requested, index < 0 ? UINT32_MAX : static_cast<uint32_t>(index), &code);
  if (faulted && code < 0) return code;
  if (index < 0) return DSERR_NODRIVER;
  cObject* o = new (std::nothrow) cObject;
  if (o == nullptr) return DSERR_OUTOFMEMORY;
  try {
    s.objects.push_back(o);
  } catch (...) {
    delete o;
    return DSERR_OUTOFMEMORY;
  }
  o->id = s.nextObjectId++;
  o->device = static_cast<uint32_t>(index);
  o->requested = requested;
  *device = o;
  return SuccessCode(faulted, code);
}

}  // namespace sds
