// Software DirectSound: format checks, the mixer of each device's stream, capture and WAV output.
#include <algorithm>
#include <cmath>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "subst_dsound_pass.h"
#include "subst_dsound_sinc.h"
#include "subst_dsound_state.h"

namespace sds {
namespace {

constexpr uint32_t kExtensibleExtra = 22;
// The sub-format GUIDs of the extensible record share these last 12 bytes.
constexpr uint8_t kSubFormatTail[12] = {0x00, 0x00, 0x10, 0x00, 0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};

double Attenuation(int32_t hundredthsOfDb) {
  if (hundredthsOfDb <= DSBVOLUME_MIN) return 0.0;
  return std::pow(10.0, hundredthsOfDb / 2000.0);
}

using v4f = float __attribute__((vector_size(16)));

// How each sample kind is read: one sample or four in a row, as raw values that kScale brings to
// full scale 1.0.
template <cSampleKind K>
struct cSamples;

template <>
struct cSamples<cSampleKind::kU8> {
  static constexpr uint32_t kBytes = 1;
  static constexpr float kScale = 1.0f / 128;
  static float One(const uint8_t* p) { return static_cast<float>(int{p[0]} - 128); }
  static v4f Four(const uint8_t* p) {
#if defined(__SSE2__)
    int32_t bytes;
    std::memcpy(&bytes, p, 4);
    const __m128i zero = _mm_setzero_si128();
    const __m128i x = _mm_unpacklo_epi16(_mm_unpacklo_epi8(_mm_cvtsi32_si128(bytes), zero), zero);
    return _mm_cvtepi32_ps(x) - 128.0f;
#else
    return v4f{One(p), One(p + 1), One(p + 2), One(p + 3)} + 0.0f;
#endif
  }
};

template <>
struct cSamples<cSampleKind::kS16> {
  static constexpr uint32_t kBytes = 2;
  static constexpr float kScale = 1.0f / 32768;
  static float One(const uint8_t* p) {
    int16_t x;
    std::memcpy(&x, p, 2);
    return x;
  }
  static v4f Four(const uint8_t* p) {
#if defined(__SSE2__)
    // Each sample into the upper half of a 32-bit lane, then shifted down with its sign.
    const __m128i x = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p));
    return _mm_cvtepi32_ps(_mm_srai_epi32(_mm_unpacklo_epi16(x, x), 16));
#else
    return v4f{One(p), One(p + 2), One(p + 4), One(p + 6)};
#endif
  }
};

template <>
struct cSamples<cSampleKind::kS24> {
  static constexpr uint32_t kBytes = 3;
  static constexpr float kScale = 1.0f / 8388608;
  static float One(const uint8_t* p) {
    return static_cast<float>(static_cast<int32_t>(uint32_t{p[0]} << 8 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 24) >> 8);
  }
  static v4f Four(const uint8_t* p) { return v4f{One(p), One(p + 3), One(p + 6), One(p + 9)}; }
};

template <>
struct cSamples<cSampleKind::kS32> {
  static constexpr uint32_t kBytes = 4;
  static constexpr float kScale = 1.0f / 2147483648.0f;
  static float One(const uint8_t* p) {
    int32_t x;
    std::memcpy(&x, p, 4);
    return static_cast<float>(x);
  }
  static v4f Four(const uint8_t* p) { return v4f{One(p), One(p + 4), One(p + 8), One(p + 12)}; }
};

template <>
struct cSamples<cSampleKind::kF32> {
  static constexpr uint32_t kBytes = 4;
  static constexpr float kScale = 1.0f;
  static float One(const uint8_t* p) {
    float x;
    std::memcpy(&x, p, 4);
    return std::isfinite(x) ? x : 0.0f;
  }
  static v4f Four(const uint8_t* p) { return v4f{One(p), One(p + 4), One(p + 8), One(p + 12)}; }
};

// Moves the cursor on by n output frames, for a buffer that is not heard.
void AdvanceSilently(cBuffer& b, const cPass& s, size_t n) {
  const uint64_t total = b.fraction + uint64_t{n} * (uint64_t{s.whole} * s.outputRate + s.remainder);
  b.position += total / s.outputRate;
  b.fraction = total % s.outputRate;
  if (b.position < b.frames) return;
  if (b.looping) {
    b.position %= b.frames;
  } else {
    b.playing = false;
    b.position = 0;
    b.fraction = 0;
  }
}

// Converts `count` frames from frame `first` on (which may lie outside the data) to floats: a loop
// reads on from its other end, a one-shot play reads silence.
template <class S, uint32_t C>
void Convert(const cBuffer& b, int64_t first, size_t count, float* out) {
  const int64_t frames = b.frames;
  while (count > 0) {
    int64_t at = first;
    if (b.looping) {
      at %= frames;
      if (at < 0) at += frames;
    }
    size_t run;
    if (at < 0) {
      run = std::min<uint64_t>(count, static_cast<uint64_t>(-at));
      std::fill(out, out + run * C, 0.0f);
    } else if (at >= frames) {
      run = count;
      std::fill(out, out + run * C, 0.0f);
    } else {
      run = std::min<uint64_t>(count, static_cast<uint64_t>(frames - at));
      const uint8_t* p = b.data.data() + static_cast<size_t>(at) * C * S::kBytes;
      const size_t samples = run * C;
      size_t k = 0;
      for (; k + 4 <= samples; k += 4) {
        const v4f v = S::Four(p + k * S::kBytes);
        std::memcpy(out + k, &v, sizeof v);
      }
      for (; k < samples; ++k) out[k] = S::One(p + k * S::kBytes);
    }
    out += run * C;
    first += static_cast<int64_t>(run);
    count -= run;
  }
}

// A buffer at another rate than the output, through the windowed-sinc kernel: in passes, each
// converting the source frames its output frames read into `source` first.
template <class S, uint32_t C>
void MixResampled(cBuffer& b, const cPass& s, float* mix, size_t n, float* source) {
  const uint32_t taps = s.kernel->taps;
  cPass pass = s;
  pass.source = source;
  // Rates in a ratio such as 1:2 put every cursor position on a phase of the table.
  const bool blend = (uint64_t{s.remainder} * kSincPhases) % s.outputRate != 0 ||
                     (b.fraction * kSincPhases) % s.outputRate != 0;
  // Each output frame moves the cursor on by at most this many source frames.
  const uint64_t stride = s.whole + 1;
  size_t i = 0;
  while (i < n) {
    const size_t m = std::min<uint64_t>(n - i, 1 + (kMixSourceFrames - taps) / stride);
    const uint64_t start = b.position;
    Convert<S, C>(b, static_cast<int64_t>(start) + 1 - taps / 2, (m - 1) * stride + taps, source);
    pass.fraction = b.fraction;
    pass.offset = 0;
    pass.end = b.looping ? UINT64_MAX : b.frames - start;
    const size_t done = ResamplePass(C, blend, pass, mix + 2 * i, m);
    if (pass.offset >= pass.end) {
      // A one-shot play ends at the end of the data and leaves the cursor at the start.
      b.playing = false;
      b.position = 0;
      b.fraction = 0;
      return;
    }
    b.position = (start + pass.offset) % b.frames;
    b.fraction = pass.fraction;
    i += done;
  }
}

// A buffer at the output rate on a whole frame: its frames as they are.
template <class S, uint32_t C>
void MixDirect(cBuffer& b, const cPass& s, float* mix, size_t n) {
  constexpr uint32_t kAlign = C * S::kBytes;
  size_t i = 0;
  while (i < n) {
    const size_t run = std::min<uint64_t>(n - i, b.frames - b.position);
    const uint8_t* p = b.data.data() + b.position * kAlign;
    float* m = mix + 2 * i;
    for (size_t k = 0; k < run; ++k, p += kAlign, m += 2) {
      const float left = S::One(p);
      m[0] += left * s.left;
      m[1] += (C == 2 ? S::One(p + S::kBytes) : left) * s.right;
    }
    i += run;
    b.position += run;
    if (b.position >= b.frames) {
      if (!b.looping) {
        b.playing = false;
        b.position = 0;
        return;
      }
      b.position = 0;
    }
  }
}

template <cSampleKind K, uint32_t C>
void MixAs(cBuffer& b, const cPass& s, float* mix, size_t n, float* source) {
  if (s.whole == 1 && s.remainder == 0 && b.fraction == 0) {
    MixDirect<cSamples<K>, C>(b, s, mix, n);
  } else {
    MixResampled<cSamples<K>, C>(b, s, mix, n, source);
  }
}

// The gains take on the sample kind's scale here, so that the loops read raw values.
template <cSampleKind K>
void MixKind(cBuffer& b, cPass s, float* mix, size_t n, float* source) {
  s.left *= cSamples<K>::kScale;
  s.right *= cSamples<K>::kScale;
  if (b.sample.channels == 1) {
    MixAs<K, 1>(b, s, mix, n, source);
  } else {
    MixAs<K, 2>(b, s, mix, n, source);
  }
}

// Adds n frames of a playing buffer into the stereo mix, advancing its cursor at its rate. A mono
// buffer plays on both channels at full level.
void MixBuffer(cBuffer& b, uint32_t outputRate, float* mix, size_t n, float* source) {
  const double volume = Attenuation(b.volume);
  // What stays the same for the buffer over this pass of the mixer; the resampler fills in the rest.
  cPass s;
  s.left = static_cast<float>(volume * (b.pan > 0 ? Attenuation(-b.pan) : 1.0));
  s.right = static_cast<float>(volume * (b.pan < 0 ? Attenuation(b.pan) : 1.0));
  s.outputRate = outputRate;
  s.whole = b.rate / outputRate;
  s.remainder = b.rate % outputRate;
  if (s.left == 0.0f && s.right == 0.0f) {
    AdvanceSilently(b, s, n);
    return;
  }
  s.phasesPerFraction = static_cast<float>(kSincPhases) / static_cast<float>(outputRate);
  s.kernel = &SincKernelFor(static_cast<double>(b.rate) / outputRate);
  switch (b.sample.kind) {
    case cSampleKind::kU8:
      MixKind<cSampleKind::kU8>(b, s, mix, n, source);
      break;
    case cSampleKind::kS16:
      MixKind<cSampleKind::kS16>(b, s, mix, n, source);
      break;
    case cSampleKind::kS24:
      MixKind<cSampleKind::kS24>(b, s, mix, n, source);
      break;
    case cSampleKind::kS32:
      MixKind<cSampleKind::kS32>(b, s, mix, n, source);
      break;
    case cSampleKind::kF32:
      MixKind<cSampleKind::kF32>(b, s, mix, n, source);
      break;
  }
}

// One mix sample at 16 bits: clamped to full scale, rounded to nearest with ties to even (NaN
// gives 0).
inline int16_t ToSample(float v) {
  float x = v * 32768.0f;
  if (!(x >= -32768.0f)) x = x != x ? 0.0f : -32768.0f;
  if (x > 32767.0f) x = 32767.0f;
  // Adding and taking away 1.5 * 2^23 leaves the nearest whole number, ties to even.
  x = (x + 12582912.0f) - 12582912.0f;
  return static_cast<int16_t>(x);
}

// The mix to 16-bit samples, as ToSample gives each, eight at a time: clamped in float,
// converted with the processor's rounding (to nearest, ties to even), packed.
void ToSamples(const float* mix, int16_t* out, size_t count) {
  size_t i = 0;
#if defined(__SSE2__)
  const __m128 scale = _mm_set1_ps(32768.0f);
  const __m128 low = _mm_set1_ps(-32768.0f);
  const __m128 high = _mm_set1_ps(32767.0f);
  for (; i + 8 <= count; i += 8) {
    __m128 a = _mm_mul_ps(_mm_loadu_ps(mix + i), scale);
    __m128 b = _mm_mul_ps(_mm_loadu_ps(mix + i + 4), scale);
    a = _mm_and_ps(a, _mm_cmpord_ps(a, a));
    b = _mm_and_ps(b, _mm_cmpord_ps(b, b));
    a = _mm_min_ps(_mm_max_ps(a, low), high);
    b = _mm_min_ps(_mm_max_ps(b, low), high);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_packs_epi32(_mm_cvtps_epi32(a), _mm_cvtps_epi32(b)));
  }
#endif
  for (; i < count; ++i) out[i] = ToSample(mix[i]);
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

  // The list keeps its capacity: only more buffers playing than ever before make it grow.
  d.active.clear();
  for (cBuffer* b : state.buffers) {
    if (b->device == deviceIndex && !b->primary && b->playing && b->Usable()) d.active.push_back(b);
  }
  const bool wanted = d.capturing || d.stream != nullptr;
  if (d.active.empty() && !wanted) {
    d.renderedFrames += count;
    return;
  }
  float* mix = d.mix.data();
  int16_t* out = d.out.data();
  // A device with nothing playing delivers silence without mixing it.
  if (d.active.empty()) std::fill(out, out + 2 * std::min<uint64_t>(count, kMixChunkFrames), int16_t{0});
  while (count > 0) {
    const size_t n = count < kMixChunkFrames ? static_cast<size_t>(count) : kMixChunkFrames;
    if (!d.active.empty()) {
      std::fill(mix, mix + 2 * n, 0.0f);
      for (cBuffer* b : d.active) {
        if (b->playing) MixBuffer(*b, d.outputRate, mix, n, d.source.data());
      }
      // Nobody hears the samples: the buffers' cursors moved, that is all that was needed.
      if (wanted) ToSamples(mix, out, 2 * n);
    }
    if (wanted) Deliver(d, out, n);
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
