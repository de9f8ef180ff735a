// Software DirectSound: format checks, the mixer of each device's stream, capture and WAV output.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "subst_dsound_state.h"

namespace sds {
namespace {

constexpr size_t kChunkFrames = 4096;
constexpr uint32_t kExtensibleExtra = 22;
// The sub-format GUIDs of the extensible record share these last 12 bytes.
constexpr uint8_t kSubFormatTail[12] = {0x00, 0x00, 0x10, 0x00, 0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};

double Attenuation(int32_t hundredthsOfDb) {
  if (hundredthsOfDb <= DSBVOLUME_MIN) return 0.0;
  return std::pow(10.0, hundredthsOfDb / 2000.0);
}

void ReadFrame(const cBuffer& b, uint64_t frame, double out[2]) {
  const uint8_t* p = b.data.data() + frame * b.sample.blockAlign;
  for (uint32_t c = 0; c < b.sample.channels; ++c) {
    double v = 0.0;
    switch (b.sample.kind) {
      case cSampleKind::kU8:
        v = (static_cast<int>(p[c]) - 128) / 128.0;
        break;
      case cSampleKind::kS16: {
        int16_t x;
        std::memcpy(&x, p + 2 * c, 2);
        v = x / 32768.0;
        break;
      }
      case cSampleKind::kS24: {
        const uint8_t* q = p + 3 * c;
        int32_t x = static_cast<int32_t>(uint32_t{q[0]} << 8 | uint32_t{q[1]} << 16 | uint32_t{q[2]} << 24) >> 8;
        v = x / 8388608.0;
        break;
      }
      case cSampleKind::kS32: {
        int32_t x;
        std::memcpy(&x, p + 4 * c, 4);
        v = x / 2147483648.0;
        break;
      }
      case cSampleKind::kF32: {
        float x;
        std::memcpy(&x, p + 4 * c, 4);
        v = std::isfinite(x) ? x : 0.0;
        break;
      }
    }
    out[c] = v;
  }
  // A mono buffer plays on both channels at full level.
  if (b.sample.channels == 1) out[1] = out[0];
}

// Adds n frames of a playing buffer into the stereo mix, advancing its cursor at its rate with
// linear interpolation between neighbouring frames (a loop interpolates into its first frame).
void MixBuffer(cBuffer& b, uint32_t outputRate, double* mix, size_t n) {
  const double volume = Attenuation(b.volume);
  const double left = volume * (b.pan > 0 ? Attenuation(-b.pan) : 1.0);
  const double right = volume * (b.pan < 0 ? Attenuation(b.pan) : 1.0);
  for (size_t i = 0; i < n && b.playing; ++i) {
    double a[2] = {0.0, 0.0};
    double c[2] = {0.0, 0.0};
    ReadFrame(b, b.position, a);
    if (b.fraction != 0) {
      if (b.position + 1 < b.frames) {
        ReadFrame(b, b.position + 1, c);
      } else if (b.looping) {
        ReadFrame(b, 0, c);
      }
      const double t = static_cast<double>(b.fraction) / outputRate;
      a[0] += (c[0] - a[0]) * t;
      a[1] += (c[1] - a[1]) * t;
    }
    mix[2 * i] += a[0] * left;
    mix[2 * i + 1] += a[1] * right;
    b.fraction += b.rate;
    if (b.fraction >= outputRate) {
      b.position += b.fraction / outputRate;
      b.fraction %= outputRate;
    }
    if (b.position >= b.frames) {
      if (b.looping) {
        b.position %= b.frames;
      } else {
        // A one-shot play ends at the end of the data and leaves the cursor at the start.
        b.playing = false;
        b.position = 0;
        b.fraction = 0;
      }
    }
  }
}

int16_t ToSample(double v) {
  const double scaled = std::nearbyint(v * 32768.0);
  if (scaled >= 32767.0) return 32767;
  if (scaled <= -32768.0) return -32768;
  return static_cast<int16_t>(scaled);
}

void PutLe(uint8_t* p, uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

void Deliver(cDevice& d, const int16_t* frames, size_t n) {
  if (d.capturing) {
    try {
      d.capture.insert(d.capture.end(), frames, frames + 2 * n);
    } catch (...) {
      d.capturing = false;
    }
  }
  if (d.stream != nullptr) {
    d.streamFrames += std::fwrite(frames, 4, n, d.stream);
  }
}

}  // namespace

size_t FormatRecordBytes(const cWaveFormatEx* format) {
  // Plain PCM records may leave cbSize unset; only the other tags carry extra bytes.
  return sizeof(cWaveFormatEx) + (format->wFormatTag == WAVE_FORMAT_PCM ? 0 : format->cbSize);
}

int32_t ParseFormat(const cWaveFormatEx* format, cSampleFormat* out) {
  if (format == nullptr) return DSERR_INVALIDPARAM;
  uint16_t tag = format->wFormatTag;
  const uint16_t bits = format->wBitsPerSample;
  if (tag == WAVE_FORMAT_EXTENSIBLE) {
    if (format->cbSize < kExtensibleExtra) return DSERR_INVALIDPARAM;
    const auto* extra = reinterpret_cast<const uint8_t*>(format) + sizeof(cWaveFormatEx);
    uint16_t validBits;
    std::memcpy(&validBits, extra, 2);
    const uint8_t* subFormat = extra + 6;
    if (std::memcmp(subFormat + 4, kSubFormatTail, sizeof kSubFormatTail) != 0) return DSERR_BADFORMAT;
    uint32_t subTag;
    std::memcpy(&subTag, subFormat, 4);
    if (subTag != WAVE_FORMAT_PCM && subTag != WAVE_FORMAT_IEEE_FLOAT) return DSERR_BADFORMAT;
    if (validBits > bits) return DSERR_INVALIDPARAM;
    tag = static_cast<uint16_t>(subTag);
  }
  cSampleFormat f;
  if (tag == WAVE_FORMAT_PCM) {
    switch (bits) {
      case 8: f.kind = cSampleKind::kU8; break;
      case 16: f.kind = cSampleKind::kS16; break;
      case 24: f.kind = cSampleKind::kS24; break;
      case 32: f.kind = cSampleKind::kS32; break;
      default: return DSERR_BADFORMAT;
    }
  } else if (tag == WAVE_FORMAT_IEEE_FLOAT) {
    if (bits != 32) return DSERR_BADFORMAT;
    f.kind = cSampleKind::kF32;
  } else {
    return DSERR_BADFORMAT;
  }
  if (format->nChannels < 1 || format->nChannels > 2) return DSERR_BADFORMAT;
  if (format->nBlockAlign != format->nChannels * bits / 8) return DSERR_INVALIDPARAM;
  if (format->nSamplesPerSec < DSBFREQUENCY_MIN || format->nSamplesPerSec > DSBFREQUENCY_MAX) {
    return DSERR_INVALIDPARAM;
  }
  f.channels = format->nChannels;
  f.blockAlign = format->nBlockAlign;
  f.rate = format->nSamplesPerSec;
  *out = f;
  return DS_OK;
}

void RenderDevice(cState& state, uint32_t deviceIndex, uint64_t ms) {
  cDevice& d = *state.devices[deviceIndex];
  d.elapsedMs += ms;
  // Frames follow the host time exactly, whatever the spans it comes in.
  const uint64_t target = d.elapsedMs * d.outputRate / 1000;
  uint64_t count = target - d.framesAtRate;
  d.framesAtRate = target;
  if (count == 0) return;

  std::vector<cBuffer*> active;
  for (cBuffer* b : state.buffers) {
    if (b->device == deviceIndex && !b->primary && b->playing && b->Usable()) active.push_back(b);
  }
  const bool wanted = d.capturing || d.stream != nullptr;
  if (active.empty() && !wanted) {
    d.renderedFrames += count;
    return;
  }
  std::vector<double> mix(2 * kChunkFrames);
  std::vector<int16_t> out(2 * kChunkFrames);
  while (count > 0) {
    const size_t n = count < kChunkFrames ? static_cast<size_t>(count) : kChunkFrames;
    std::fill(mix.begin(), mix.begin() + 2 * n, 0.0);
    for (cBuffer* b : active) MixBuffer(*b, d.outputRate, mix.data(), n);
    for (size_t i = 0; i < 2 * n; ++i) out[i] = ToSample(mix[i]);
    if (wanted) Deliver(d, out.data(), n);
    d.renderedFrames += n;
    count -= n;
  }
}

bool WriteWavHeader(FILE* file, uint32_t rate, uint64_t frames) {
  uint64_t dataBytes = frames * 4;
  if (dataBytes > 0xFFFFFFFFull - 36) dataBytes = 0xFFFFFFFFull - 36;
  uint8_t h[44];
  std::memcpy(h, "RIFF", 4);
  PutLe(h + 4, static_cast<uint32_t>(36 + dataBytes), 4);
  std::memcpy(h + 8, "WAVEfmt ", 8);
  PutLe(h + 16, 16, 4);
  PutLe(h + 20, WAVE_FORMAT_PCM, 2);
  PutLe(h + 22, 2, 2);
  PutLe(h + 24, rate, 4);
  PutLe(h + 28, rate * 4, 4);
  PutLe(h + 32, 4, 2);
  PutLe(h + 34, 16, 2);
  std::memcpy(h + 36, "data", 4);
  PutLe(h + 40, static_cast<uint32_t>(dataBytes), 4);
  return std::fwrite(h, 1, sizeof h, file) == sizeof h;
}

void CloseStream(cDevice& device) {
  if (device.stream == nullptr) return;
  if (std::fseek(device.stream, 0, SEEK_SET) == 0) WriteWavHeader(device.stream, device.outputRate, device.streamFrames);
  std::fclose(device.stream);
  device.stream = nullptr;
  device.streamFrames = 0;
}

}  // namespace sds
