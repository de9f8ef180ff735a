// The software DirectSound's mixer against OpenAL Soft's software mixer (its loopback device) on
// the same looping voices, both rendering one second of 44.1 kHz 16-bit stereo per iteration.
#include <benchmark/benchmark.h>

#include <al.h>
#include <alc.h>
#include <alext.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "allocation_counter.h"
#include "ratio_table.h"
#include "subst_dsound/subst_dsound_control.h"
#include "winsys/winsys_control.h"

namespace {

constexpr uint32_t kOutputRate = 44100;
constexpr uint32_t kStepFrames = kOutputRate * 55 / 1000;  // the host's update period
constexpr double kPi = 3.14159265358979323846;

// The voices cycle through these sounds: one second each, every one resampled.
struct cVoiceSound {
  uint16_t channels;
  uint16_t bits;
  uint32_t rate;       // of the file
  uint32_t playedAt;   // the playback rate set
};
constexpr cVoiceSound kSounds[] = {
    {1, 16, 22050, 22050},  // the usual simulator sound, doubled to the output rate
    {2, 16, 44100, 47000},  // a stereo loop pitched up a little
    {1, 8, 11025, 13000},   // an old 8-bit sound, pitched up
    {1, 16, 32000, 29000},  // pitched down
};

std::vector<uint8_t> Tone(const cVoiceSound& s, int voice) {
  const uint32_t frames = s.rate;
  const uint32_t bytesPerSample = s.bits / 8;
  std::vector<uint8_t> data(size_t{frames} * s.channels * bytesPerSample);
  const double cycles = (200.0 + 37.0 * voice) / s.rate;
  for (uint32_t i = 0; i < frames; ++i) {
    const double v = 0.5 * std::sin(2 * kPi * cycles * i);
    for (uint16_t c = 0; c < s.channels; ++c) {
      uint8_t* p = &data[(size_t{i} * s.channels + c) * bytesPerSample];
      if (s.bits == 8) {
        *p = static_cast<uint8_t>(128 + std::lround(127 * v));
      } else {
        const auto x = static_cast<int16_t>(std::lround(32767 * v));
        std::memcpy(p, &x, 2);
      }
    }
  }
  return data;
}

int32_t VoiceVolume(int voice) { return -600 - 100 * (voice % 7); }
int32_t VoicePan(int voice) { return -2000 + 600 * (voice % 8); }

// `widest`: the resampler's widest inner loop the processor runs (AVX2 here), else the baseline SSE2 one.
void SoftwareDirectSound(benchmark::State& state, int voices, bool widest) {
  sds_reset();
  winsys_reset();
  sds_use_widest_pass(widest ? 1 : 0);
  void* window = winsys_create_window("FS98MAIN");
  sds::cDirectSound* device = nullptr;
  if (sds::DirectSoundCreate(nullptr, &device, nullptr) != sds::DS_OK ||
      device->SetCooperativeLevel(window, sds::DSSCL_PRIORITY) != sds::DS_OK) {
    state.SkipWithError("DirectSound did not open");
    return;
  }
  std::vector<sds::cDirectSoundBuffer*> buffers;
  for (int v = 0; v < voices; ++v) {
    const cVoiceSound& s = kSounds[v % 4];
    const std::vector<uint8_t> data = Tone(s, v);
    sds::cWaveFormatEx f;
    f.wFormatTag = sds::WAVE_FORMAT_PCM;
    f.nChannels = s.channels;
    f.nSamplesPerSec = s.rate;
    f.wBitsPerSample = s.bits;
    f.nBlockAlign = static_cast<uint16_t>(s.channels * s.bits / 8);
    f.nAvgBytesPerSec = s.rate * f.nBlockAlign;
    sds::cBufferDesc d;
    d.dwSize = sizeof d;
    d.dwFlags = sds::DSBCAPS_CTRLVOLUME | sds::DSBCAPS_CTRLPAN | sds::DSBCAPS_CTRLFREQUENCY;
    d.dwBufferBytes = static_cast<uint32_t>(data.size());
    d.lpwfxFormat = &f;
    sds::cDirectSoundBuffer* b = nullptr;
    void* region = nullptr;
    uint32_t bytes = 0;
    if (device->CreateSoundBuffer(&d, &b, nullptr) != sds::DS_OK ||
        b->Lock(0, d.dwBufferBytes, &region, &bytes, nullptr, nullptr, 0) != sds::DS_OK) {
      state.SkipWithError("a buffer did not open");
      return;
    }
    buffers.push_back(b);
    std::memcpy(region, data.data(), bytes);
    b->Unlock(region, bytes, nullptr, 0);
    b->SetVolume(VoiceVolume(v));
    b->SetPan(VoicePan(v));
    b->SetFrequency(s.playedAt);
    b->Play(0, 0, sds::DSBPLAY_LOOPING);
  }
  // One step first: the mixer's list of playing buffers grows to its size once.
  winsys_advance_ms(55);
  const uint64_t allocations = AllocationCount();
  for (auto _ : state) {
    for (int step = 0; step < 20; ++step) winsys_advance_ms(55);
    winsys_advance_ms(1000 - 20 * 55);
  }
  state.counters["allocs/host_s"] =
      benchmark::Counter(static_cast<double>(AllocationCount() - allocations), benchmark::Counter::kAvgIterations);
  sds::cDeviceInfo info;
  sds_device_info(0, &info);
  if (info.playing != static_cast<uint32_t>(voices)) state.SkipWithError("the voices did not all play");
  for (sds::cDirectSoundBuffer* b : buffers) b->Release();
  device->Release();
  sds_reset();
  winsys_reset();
}

// OpenAL Soft's loopback device with the resampler named (empty: its default).
void OpenAlSoft(benchmark::State& state, int voices, const char* resampler) {
  auto openLoopback = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
  auto render = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
  ALCdevice* device = openLoopback != nullptr ? openLoopback(nullptr) : nullptr;
  if (device == nullptr || render == nullptr) {
    state.SkipWithError("OpenAL Soft has no loopback device");
    return;
  }
  const ALCint attributes[] = {ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT, ALC_SHORT_SOFT,
                               ALC_FREQUENCY, static_cast<ALCint>(kOutputRate), ALC_HRTF_SOFT, ALC_FALSE,
                               ALC_MONO_SOURCES, 512, ALC_STEREO_SOURCES, 512, 0};
  ALCcontext* context = alcCreateContext(device, attributes);
  if (context == nullptr || alcMakeContextCurrent(context) != ALC_TRUE) {
    state.SkipWithError("OpenAL Soft's context did not open");
    alcCloseDevice(device);
    return;
  }
  ALint chosen = -1;
  if (resampler[0] != '\0' && alIsExtensionPresent("AL_SOFT_source_resampler")) {
    auto nameOf = reinterpret_cast<LPALGETSTRINGISOFT>(alGetProcAddress("alGetStringiSOFT"));
    const ALint count = alGetInteger(AL_NUM_RESAMPLERS_SOFT);
    for (ALint i = 0; i < count && nameOf != nullptr; ++i) {
      if (std::strstr(nameOf(AL_RESAMPLER_NAME_SOFT, i), resampler) != nullptr) chosen = i;
    }
    if (chosen < 0) {
      state.SkipWithError("OpenAL Soft lacks the resampler");
      return;
    }
  }
  std::vector<ALuint> sources(static_cast<size_t>(voices)), alBuffers(static_cast<size_t>(voices));
  alGenSources(voices, sources.data());
  alGenBuffers(voices, alBuffers.data());
  for (int v = 0; v < voices; ++v) {
    const cVoiceSound& s = kSounds[v % 4];
    const std::vector<uint8_t> data = Tone(s, v);
    const ALenum format = s.channels == 2 ? AL_FORMAT_STEREO16 : s.bits == 8 ? AL_FORMAT_MONO8 : AL_FORMAT_MONO16;
    alBufferData(alBuffers[v], format, data.data(), static_cast<ALsizei>(data.size()), static_cast<ALsizei>(s.rate));
    const ALuint src = sources[v];
    alSourcei(src, AL_BUFFER, static_cast<ALint>(alBuffers[v]));
    alSourcei(src, AL_LOOPING, AL_TRUE);
    alSourcef(src, AL_GAIN, static_cast<ALfloat>(std::pow(10.0, VoiceVolume(v) / 2000.0)));
    alSourcef(src, AL_PITCH, static_cast<ALfloat>(s.playedAt) / static_cast<ALfloat>(s.rate));
    // A pan as a direction in front of the listener.
    const double angle = VoicePan(v) / 10000.0 * kPi / 2;
    alSourcei(src, AL_SOURCE_RELATIVE, AL_TRUE);
    alSource3f(src, AL_POSITION, static_cast<ALfloat>(std::sin(angle)), 0.0f, static_cast<ALfloat>(-std::cos(angle)));
    if (chosen >= 0) alSourcei(src, AL_SOURCE_RESAMPLER_SOFT, chosen);
    alSourcePlay(src);
  }
  if (alGetError() != AL_NO_ERROR) state.SkipWithError("OpenAL Soft refused a voice");
  std::vector<int16_t> out(2 * kOutputRate);
  for (auto _ : state) {
    ALCsizei done = 0;
    while (done < static_cast<ALCsizei>(kOutputRate)) {
      const ALCsizei n = std::min<ALCsizei>(kStepFrames, static_cast<ALCsizei>(kOutputRate) - done);
      render(device, out.data() + 2 * done, n);
      done += n;
    }
    benchmark::DoNotOptimize(out.data());
  }
  ALint playing = 0;
  for (ALuint src : sources) {
    ALint st = 0;
    alGetSourcei(src, AL_SOURCE_STATE, &st);
    playing += st == AL_PLAYING ? 1 : 0;
  }
  if (playing != voices) state.SkipWithError("the voices did not all play");
  alDeleteSources(voices, sources.data());
  alDeleteBuffers(voices, alBuffers.data());
  alcMakeContextCurrent(nullptr);
  alcDestroyContext(context);
  alcCloseDevice(device);
}

const bool registered = [] {
  for (int voices : {8, 32, 64, 256}) {
    const std::string n = "/voices:" + std::to_string(voices);
    benchmark::RegisterBenchmark(("Mixer/software_dsound" + n).c_str(), SoftwareDirectSound, voices, true)
        ->Unit(benchmark::kMillisecond)
        ->MinTime(LongCaseMinTime(0.3));
    benchmark::RegisterBenchmark(("Mixer/software_dsound_sse2" + n).c_str(), SoftwareDirectSound, voices, false)
        ->Unit(benchmark::kMillisecond)
        ->MinTime(LongCaseMinTime(0.3));
    benchmark::RegisterBenchmark(("Mixer/openal_soft_bsinc24" + n).c_str(), OpenAlSoft, voices, "23rd")
        ->Unit(benchmark::kMillisecond)
        ->MinTime(LongCaseMinTime(0.3));
    benchmark::RegisterBenchmark(("Mixer/openal_soft_default" + n).c_str(), OpenAlSoft, voices, "")
        ->Unit(benchmark::kMillisecond)
        ->MinTime(LongCaseMinTime(0.3));
  }
  for (int voices : {8, 32, 64, 256}) {
    const std::string n = "/voices:" + std::to_string(voices);
    AddSpeedRatioRow("Mixer, " + std::to_string(voices) + " looping voices / OpenAL Soft, its 23rd-order sinc",
                     "Mixer/software_dsound" + n, "Mixer/openal_soft_bsinc24" + n, 1.0);
  }
  AddCounterRow("Heap allocations per host second mixed, every voice count", "Mixer/software_dsound",
                "allocs/host_s", 0.0);
  for (int voices : {8, 32, 64, 256}) {
    const std::string n = "/voices:" + std::to_string(voices);
    AddSpeedRatioRow("Mixer, SSE2 build, " + std::to_string(voices) + " looping voices / OpenAL Soft, its 23rd-order sinc",
                     "Mixer/software_dsound_sse2" + n, "Mixer/openal_soft_bsinc24" + n);
  }
  for (int voices : {8, 32, 64, 256}) {
    const std::string n = "/voices:" + std::to_string(voices);
    AddSpeedRatioRow("Mixer, " + std::to_string(voices) + " looping voices / OpenAL Soft, its default resampler",
                     "Mixer/software_dsound" + n, "Mixer/openal_soft_default" + n);
  }
  return true;
}();

}  // namespace
