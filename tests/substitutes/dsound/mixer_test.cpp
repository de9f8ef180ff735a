// The software DirectSound's mix, measured on the rendered output of a device.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "dsound_test_support.h"
#include "support/spectrum.h"

namespace {

using namespace dsound_test;

constexpr double kFullScale = 32767.0;
// 441 Hz: 100 frames per period at the default 44100 Hz output.
constexpr double kToneHz = 441.0;

double Db(double ratio) { return 20.0 * std::log10(ratio); }

class Mixer : public DsoundTest {
 protected:
  // A looping full-scale tone at the output rate, stereo: 10 whole periods.
  sds::cDirectSoundBuffer* LoopingTone(double amplitude = kFullScale) {
    sds::cDirectSoundBuffer* b = Make(Format(2, 16, 44100), Sine16(1000, 2, kToneHz / 44100, amplitude));
    if (b != nullptr) {
      EXPECT_EQ(b->Play(0, 0, sds::DSBPLAY_LOOPING), sds::DS_OK);
    }
    return b;
  }
};

TEST_F(Mixer, VolumeIsAttenuationInHundredthsOfADecibel) {
  sds::cDirectSoundBuffer* b = LoopingTone();
  ASSERT_NE(b, nullptr);
  const double fullRms = kFullScale / std::sqrt(2.0);
  for (int32_t volume : {0, -600, -2000, -4500}) {
    ASSERT_EQ(b->SetVolume(volume), sds::DS_OK);
    const std::vector<int16_t> out = Run(100);
    for (int channel : {0, 1}) {
      EXPECT_NEAR(Db(Rms(out, channel) / fullRms), volume / 100.0, 0.1) << "volume " << volume;
    }
  }
  ASSERT_EQ(b->SetVolume(-600), sds::DS_OK);
  EXPECT_NEAR(Peak(Run(100), 0), kFullScale * std::pow(10.0, -0.3), kFullScale * 0.012);
  ASSERT_EQ(b->SetVolume(sds::DSBVOLUME_MIN), sds::DS_OK);
  const std::vector<int16_t> silent = Run(100);
  EXPECT_EQ(Peak(silent, 0) + Peak(silent, 1), 0);
}

TEST_F(Mixer, PanAttenuatesTheOppositeChannelOnly) {
  sds::cDirectSoundBuffer* b = LoopingTone();
  ASSERT_NE(b, nullptr);
  struct cCase {
    int32_t pan;
    double leftDb;  // -1000: silent
    double rightDb;
  };
  const cCase cases[] = {{0, 0, 0}, {600, -6, 0}, {-2000, 0, -20}, {10000, -1000, 0}, {-10000, 0, -1000}};
  const double fullRms = kFullScale / std::sqrt(2.0);
  for (const cCase& c : cases) {
    ASSERT_EQ(b->SetPan(c.pan), sds::DS_OK);
    const std::vector<int16_t> out = Run(100);
    const double expected[2] = {c.leftDb, c.rightDb};
    for (int channel : {0, 1}) {
      if (expected[channel] == -1000) {
        EXPECT_EQ(Peak(out, channel), 0) << "pan " << c.pan << " channel " << channel;
      } else {
        EXPECT_NEAR(Db(Rms(out, channel) / fullRms), expected[channel], 0.1) << "pan " << c.pan << " channel " << channel;
      }
    }
  }
}

struct cTrace {
  uint32_t lastSoundingFrame = 0;
  int zeroCrossings = 0;  // within the first 200 ms
};

cTrace Trace(const std::vector<int16_t>& out) {
  cTrace t;
  for (size_t i = 0; i < out.size() / 2; ++i) {
    if (out[2 * i] != 0) t.lastSoundingFrame = static_cast<uint32_t>(i);
    if (i > 0 && i < 44100 / 5 && (out[2 * i - 2] < 0) != (out[2 * i] < 0)) ++t.zeroCrossings;
  }
  return t;
}

TEST_F(Mixer, DoubledFrequencyHalvesTheDurationAndDoublesTheZeroCrossings) {
  // Half a second of a 441 Hz tone at 22050 Hz, mono.
  const std::vector<uint8_t> tone = Sine16(11025, 1, kToneHz / 22050, 16000);
  cTrace traces[2];
  for (int doubled : {0, 1}) {
    sds::cDirectSoundBuffer* b = Make(Format(1, 16, 22050), tone);
    ASSERT_NE(b, nullptr);
    ASSERT_EQ(b->SetFrequency(doubled ? 44100 : 0), sds::DS_OK);
    ASSERT_EQ(b->Play(0, 0, 0), sds::DS_OK);
    traces[doubled] = Trace(Run(1000));
    EXPECT_EQ(Status(b), 0u);
  }
  EXPECT_NEAR(traces[0].lastSoundingFrame, 22050, 2);
  EXPECT_NEAR(traces[1].lastSoundingFrame, 11025, 2);
  EXPECT_NEAR(traces[0].zeroCrossings, 2 * 441 / 5, 2);
  EXPECT_NEAR(traces[1].zeroCrossings, 2 * traces[0].zeroCrossings, 2);
}

TEST_F(Mixer, LoopingBufferRendersWithoutAGapOrClickAtTheLoopPoint) {
  // Buffers of three whole periods, at the output rate and resampled; the rendered stream must
  // follow one continuous sine across every loop point. The tone starts away from zero, so a
  // loop point that fell silent or jumped would show.
  struct cCase {
    uint32_t rate;
    double toneHz;
    uint32_t framesPerPeriod;
  };
  const cCase cases[] = {{44100, 441, 100}, {22050, 441, 50}, {32000, 400, 80}};
  const double amplitude = 16000;
  const double kPhase = kPi / 3;
  for (const cCase& c : cases) {
    sds::cDirectSoundBuffer* b =
        Make(Format(1, 16, c.rate), Sine16(3 * c.framesPerPeriod, 1, c.toneHz / c.rate, amplitude, kPhase));
    ASSERT_NE(b, nullptr);
    ASSERT_EQ(b->Play(0, 0, sds::DSBPLAY_LOOPING), sds::DS_OK);
    const std::vector<int16_t> out = Run(200);
    ASSERT_EQ(out.size(), 2u * 8820);
    double worst = 0;
    for (size_t i = 0; i < out.size() / 2; ++i) {
      const double ideal = amplitude * std::sin(2 * kPi * c.toneHz * static_cast<double>(i) / 44100 + kPhase);
      worst = std::max(worst, std::abs(out[2 * i] - ideal));
    }
    // Rounding, plus the ripple of the resampler's filter in its passband when resampled.
    const double tolerance = 1.0 + (c.rate == 44100 ? 0.0 : amplitude * 3e-4);
    EXPECT_LE(worst, tolerance) << c.rate << " Hz";
    EXPECT_EQ(Status(b), sds::DSBSTATUS_PLAYING | sds::DSBSTATUS_LOOPING);
    b->Stop();
  }
}

TEST_F(Mixer, ResampledTonesLeaveImagesAndAliasesAtLeast60DbDown) {
  // A full-scale tone resampled to the 44100 Hz output: at its own rate (the images of a low-rate
  // file mirror it about the file's Nyquist frequency) and pitched up (above the output's Nyquist
  // frequency a tone must vanish, not fold back). Every spur is measured against the tone.
  struct cCase {
    const char* name;
    uint32_t rate;
    uint32_t frequency;  // played at; 0: the file's rate
    double toneHz;
    bool audible;  // the tone itself stays below the output's Nyquist frequency
  };
  const cCase cases[] = {
      {"10 kHz in 22050 Hz", 22050, 0, 10000, true},      // image at 12050 Hz
      {"5 kHz in 11025 Hz", 11025, 0, 5000, true},        // images at 6025, 16025, 17050 Hz
      {"12 kHz in 32000 Hz", 32000, 0, 12000, true},      // image at 20000 Hz
      {"15 kHz pitched up 2x", 44100, 88200, 15000, false},  // alias at 14100 Hz
      {"4 kHz in 22050 Hz up 1.5x", 22050, 33075, 4000, true},
  };
  // Both builds of the resampler's inner loop: the one this processor runs, and the baseline.
  for (const cCase& c : cases) {
    for (int widest : {1, 0}) {
      SCOPED_TRACE(widest ? "widest pass" : "baseline pass");
      sds_use_widest_pass(widest);
      const uint32_t frames = c.rate;  // one second
      sds::cDirectSoundBuffer* b = Make(Format(1, 16, c.rate), Sine16(frames, 1, c.toneHz / c.rate, kFullScale));
      ASSERT_NE(b, nullptr);
      ASSERT_EQ(b->SetFrequency(c.frequency), sds::DS_OK);
      ASSERT_EQ(b->Play(0, 0, sds::DSBPLAY_LOOPING), sds::DS_OK);
      const std::vector<int16_t> out = Run(400);
      const double playedHz = c.toneHz * (c.frequency == 0 ? 1.0 : double(c.frequency) / c.rate);
      const cToneLevels levels = ToneLevels(out.data() + 2 * 2000, 2, 44100, c.audible ? playedHz : -1);
      const double tone = levels.tone, spur = levels.spur, spurHz = levels.spurHz;
      // A tone just below the file's Nyquist frequency loses a little to the filter's slope.
      if (c.audible) {
        EXPECT_NEAR(tone, 0.0, 3.0) << c.name;
      }
      EXPECT_LT(spur - (c.audible ? tone : 0.0), -60.0) << c.name << ": worst spur at " << spurHz << " Hz";
      b->Stop();
    }
  }
}

TEST_F(Mixer, FrequencyChangesMidSoundKeepTheWaveContinuous) {
  // A looping tone whose playback rate changes every 50 ms, across kernels of every width: each
  // output frame must be the tone at the source position the cursor reached, so no change can
  // jump or click.
  constexpr uint32_t kRate = 22050;
  constexpr double kCycles = 10.0 / 2205;  // 100 Hz at the file's rate, a whole number of periods
  const double amplitude = 16000;
  // Both builds of the resampler's inner loop, as in the test above.
  for (int widest : {1, 0}) {
    SCOPED_TRACE(widest ? "widest pass" : "baseline pass");
    sds_use_widest_pass(widest);
    sds::cDirectSoundBuffer* b = Make(Format(1, 16, kRate), Sine16(2205, 1, kCycles, amplitude));
    ASSERT_NE(b, nullptr);
    ASSERT_EQ(b->Play(0, 0, sds::DSBPLAY_LOOPING), sds::DS_OK);
    const uint32_t rates[] = {22050, 33075, 66150, 11025, 44100, 30000, 90000, 22050};
    uint64_t sourceFrames = 0, sourceFraction = 0;  // in 1/44100 of a frame, as the cursor counts
    double worst = 0;
    for (uint32_t rate : rates) {
      ASSERT_EQ(b->SetFrequency(rate), sds::DS_OK);
      const std::vector<int16_t> out = Run(50);
      ASSERT_EQ(out.size(), 2u * 2205);
      for (size_t i = 0; i < out.size() / 2; ++i) {
        const double at = static_cast<double>(sourceFrames) + static_cast<double>(sourceFraction) / 44100;
        worst = std::max(worst, std::abs(out[2 * i] - amplitude * std::sin(2 * kPi * kCycles * at)));
        sourceFraction += rate;
        sourceFrames += sourceFraction / 44100;
        sourceFraction %= 44100;
      }
    }
    EXPECT_LT(worst, 8.0);
    b->Stop();
  }
}

TEST_F(Mixer, BuffersAddAndTheSumIsClippedAtFullScale) {
  const std::vector<uint8_t> a = Sine16(4410, 2, kToneHz / 44100, 9000);
  const std::vector<uint8_t> c = Sine16(4410, 2, 3 * kToneHz / 44100, 7000);
  for (const auto* data : {&a, &c}) {
    sds::cDirectSoundBuffer* b = Make(Format(2, 16, 44100), *data);
    ASSERT_NE(b, nullptr);
    ASSERT_EQ(b->Play(0, 0, 0), sds::DS_OK);
  }
  const std::vector<int16_t> out = Run(100);
  ASSERT_EQ(out.size(), 2u * 4410);
  for (size_t i = 0; i < out.size(); ++i) {
    int16_t x, y;
    std::memcpy(&x, &a[2 * i], 2);
    std::memcpy(&y, &c[2 * i], 2);
    ASSERT_EQ(out[i], x + y) << "sample " << i;
  }

  for (int16_t level : {int16_t{30000}, int16_t{-30000}}) {
    std::vector<uint8_t> dc(4 * 441);
    for (size_t i = 0; i < dc.size(); i += 2) std::memcpy(&dc[i], &level, 2);
    for (int n = 0; n < 2; ++n) {
      sds::cDirectSoundBuffer* b = Make(Format(2, 16, 44100), dc);
      ASSERT_NE(b, nullptr);
      ASSERT_EQ(b->Play(0, 0, 0), sds::DS_OK);
    }
    const std::vector<int16_t> clipped = Run(10);
    ASSERT_EQ(clipped.size(), 2u * 441);
    for (int16_t s : clipped) ASSERT_EQ(s, level > 0 ? 32767 : -32768);
  }
}

TEST_F(Mixer, MutedBuffersRenderSilenceAndComeBackAtTheirVolume) {
  sds::cDirectSoundBuffer* tones[] = {LoopingTone(8000), LoopingTone(8000)};
  ASSERT_NE(tones[0], nullptr);
  ASSERT_NE(tones[1], nullptr);
  for (sds::cDirectSoundBuffer* b : tones) ASSERT_EQ(b->SetVolume(sds::DSBVOLUME_MIN), sds::DS_OK);
  const std::vector<int16_t> silent = Run(50);
  EXPECT_EQ(silent.size(), 2u * 2205);
  EXPECT_EQ(Peak(silent, 0) + Peak(silent, 1), 0);
  // Muted buffers go on playing: the cursor moves.
  uint32_t cursor = 0;
  ASSERT_EQ(tones[0]->GetCurrentPosition(&cursor, nullptr), sds::DS_OK);
  EXPECT_EQ(cursor, 2205u % 1000 * 4);

  for (sds::cDirectSoundBuffer* b : tones) ASSERT_EQ(b->SetVolume(-600), sds::DS_OK);
  const double twoInPhase = 2 * 8000 / std::sqrt(2.0);
  EXPECT_NEAR(Db(Rms(Run(100), 0) / twoInPhase), -6.0, 0.1);
}

TEST_F(Mixer, SampleFormatsPlayAtTheirLevelOnBothChannels) {
  // Every format holds a constant half-scale left and quarter-scale right (mono: half on both).
  struct cCase {
    const char* name;
    sds::cWaveFormatEx format;
    std::vector<uint8_t> frame;
    int16_t left, right;
  };
  const float half = 0.5f, quarter = 0.25f;
  std::vector<uint8_t> floats(8);
  std::memcpy(&floats[0], &half, 4);
  std::memcpy(&floats[4], &quarter, 4);
  const cCase cases[] = {
      {"8-bit mono", Format(1, 8, 22050), {192}, 16384, 16384},
      {"8-bit stereo", Format(2, 8, 11025), {192, 160}, 16384, 8192},
      {"16-bit mono", Format(1, 16, 44100), {0x00, 0x40}, 16384, 16384},
      {"16-bit stereo", Format(2, 16, 8000), {0x00, 0x40, 0x00, 0x20}, 16384, 8192},
      {"24-bit stereo", Format(2, 24, 48000), {0, 0, 0x40, 0, 0, 0x20}, 16384, 8192},
      {"32-bit mono", Format(1, 32, 96000), {0, 0, 0, 0x40}, 16384, 16384},
      {"float stereo", Format(2, 32, 44100, sds::WAVE_FORMAT_IEEE_FLOAT), floats, 16384, 8192},
  };
  for (const cCase& c : cases) {
    std::vector<uint8_t> data;
    for (int i = 0; i < 1000; ++i) data.insert(data.end(), c.frame.begin(), c.frame.end());
    sds::cDirectSoundBuffer* b = Make(c.format, data);
    ASSERT_NE(b, nullptr) << c.name;
    ASSERT_EQ(b->Play(0, 0, sds::DSBPLAY_LOOPING), sds::DS_OK);
    const std::vector<int16_t> out = Run(20);
    ASSERT_EQ(out.size(), 2u * 882) << c.name;
    for (size_t i = 0; i < out.size(); i += 2) {
      ASSERT_EQ(out[i], c.left) << c.name << " frame " << i / 2;
      ASSERT_EQ(out[i + 1], c.right) << c.name << " frame " << i / 2;
    }
    b->Stop();
  }
}

TEST_F(Mixer, MixBecomesSixteenBitsRoundedToNearestTiesToEvenAndClamped) {
  // Float stereo at the output rate, full volume: each sample reaches the conversion as it is.
  struct cCase {
    float value;
    int16_t expected;
  };
  const float step = 1.0f / 32768.0f;
  const cCase cases[] = {
      {0.25f, 8192},           {0.5f * step, 0},         {1.5f * step, 2},          {2.5f * step, 2},
      {-0.5f * step, 0},       {-1.5f * step, -2},       {-2.5f * step, -2},        {32766.5f * step, 32766},
      {32767.5f * step, 32767}, {1.0f, 32767},           {-1.0f, -32768},           {3.0f, 32767},
      {-3.0f, -32768},         {-32767.5f * step, -32768}, {std::nanf(""), 0},
  };
  for (const cCase& c : cases) {
    std::vector<uint8_t> data(8 * 1000);
    for (size_t i = 0; i < data.size(); i += 4) std::memcpy(&data[i], &c.value, 4);
    sds::cDirectSoundBuffer* b = Make(Format(2, 32, 44100, sds::WAVE_FORMAT_IEEE_FLOAT), data);
    ASSERT_NE(b, nullptr);
    ASSERT_EQ(b->Play(0, 0, sds::DSBPLAY_LOOPING), sds::DS_OK);
    // 882 frames: the blocks of eight and the frames after them.
    const std::vector<int16_t> out = Run(20);
    ASSERT_EQ(out.size(), 2u * 882);
    for (size_t i = 0; i < out.size(); ++i) ASSERT_EQ(out[i], c.expected) << c.value * 32768.0f << " at sample " << i;
    b->Stop();
  }
}

TEST_F(Mixer, CursorFollowsHostTimeAtTheBuffersRate) {
  // One second at 22050 Hz, 16-bit mono.
  sds::cDirectSoundBuffer* b = Make(Format(1, 16, 22050), std::vector<uint8_t>(44100));
  ASSERT_NE(b, nullptr);
  ASSERT_EQ(b->Play(0, 0, 0), sds::DS_OK);
  struct cStep {
    uint32_t ms;
    uint32_t frequency;  // set before the step; 0 keeps the format's rate
    uint32_t cursorFrames;
    uint32_t status;
  };
  const cStep steps[] = {
      {250, 0, 5512, sds::DSBSTATUS_PLAYING},        // 11025 output frames at half the output rate
      {250, 44100, 5512 + 11025, sds::DSBSTATUS_PLAYING},
      {200, 22050, 16537 + 4410, sds::DSBSTATUS_PLAYING},
      {100, 22050, 0, 0},                            // the end: stopped, cursor back at the start
  };
  for (const cStep& s : steps) {
    ASSERT_EQ(b->SetFrequency(s.frequency), sds::DS_OK);
    winsys_advance_ms(s.ms);
    uint32_t play = 1, write = 1;
    ASSERT_EQ(b->GetCurrentPosition(&play, &write), sds::DS_OK);
    EXPECT_EQ(play, s.cursorFrames * 2) << "after " << s.ms << " ms more";
    EXPECT_EQ(Status(b), s.status);
  }
  sds::cBufferInfo info;
  ASSERT_EQ(sds_buffer_info_by_id(sds_buffer_id(b), &info), 1);
  EXPECT_EQ(info.cursor, 0u);
  EXPECT_EQ(info.status, 0u);
}

TEST_F(Mixer, OutputFollowsHostTimeWhateverTheSpans) {
  const std::vector<uint8_t> tone = Sine16(7000, 1, 1234.5 / 22050, 12000);
  std::vector<int16_t> runs[3];
  const uint32_t spans[] = {1000, 37, 1};
  for (int r = 0; r < 3; ++r) {
    sds::cDirectSoundBuffer* b = Make(Format(1, 16, 22050), tone);
    ASSERT_NE(b, nullptr);
    ASSERT_EQ(b->SetFrequency(30000), sds::DS_OK);
    ASSERT_EQ(b->Play(0, 0, 0), sds::DS_OK);
    for (uint32_t done = 0; done < 1000; done += spans[r]) winsys_sleep(std::min(spans[r], 1000 - done));
    runs[r] = Take();
    EXPECT_EQ(runs[r].size(), 2u * 44100);
  }
  EXPECT_EQ(runs[0], runs[1]);
  EXPECT_EQ(runs[0], runs[2]);
  EXPECT_GT(Peak(runs[0], 0), 10000);
}

TEST_F(Mixer, OutputRateIsTheHostsChoice) {
  ASSERT_EQ(sds_stop_capture(0), 1);
  ASSERT_EQ(sds_set_output_rate(0, 48000), 1);
  ASSERT_EQ(sds_start_capture(0), 1);
  EXPECT_EQ(sds_set_output_rate(0, 44100), 0);  // not while capturing
  const std::vector<uint8_t> tone = Sine16(4800, 2, 1000.0 / 48000, 20000);
  sds::cDirectSoundBuffer* b = Make(Format(2, 16, 48000), tone);
  ASSERT_NE(b, nullptr);
  ASSERT_EQ(b->Play(0, 0, 0), sds::DS_OK);
  const std::vector<int16_t> out = Run(1000);
  ASSERT_EQ(out.size(), 2u * 48000);
  EXPECT_EQ(std::memcmp(out.data(), tone.data(), tone.size()), 0);
}

TEST_F(Mixer, EachDefaultDeviceMixesItsOwnStreamUnlessTheyAreOne) {
  const sds::cGuid voice = sds::DSDEVID_DefaultVoicePlayback;
  for (bool shared : {false, true}) {
    ASSERT_EQ(sds_set_default_device(sds::kRoleVoice, shared ? 0 : 1), 1);
    ASSERT_EQ(sds_start_capture(1), 1);
    sds::cDirectSound* onVoice = Open(&voice);
    ASSERT_NE(onVoice, nullptr);
    sds::cDirectSoundBuffer* b = Make(Format(1, 16, 44100), Sine16(4410, 1, kToneHz / 44100, 10000), onVoice);
    ASSERT_NE(b, nullptr);
    ASSERT_EQ(b->Play(0, 0, 0), sds::DS_OK);
    winsys_advance_ms(100);
    const std::vector<int16_t> speakers = Take(0), headset = Take(1);
    EXPECT_EQ(Peak(speakers, 0) > 9000, shared);
    EXPECT_EQ(Peak(headset, 0) > 9000, !shared);
    sds::cBufferInfo info;
    ASSERT_EQ(sds_buffer_info_by_id(sds_buffer_id(b), &info), 1);
    EXPECT_EQ(info.device, shared ? 0u : 1u);
  }
}

std::vector<uint8_t> ReadFile(const std::string& path) {
  std::vector<uint8_t> bytes;
  if (FILE* f = std::fopen(path.c_str(), "rb")) {
    uint8_t chunk[4096];
    size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0) bytes.insert(bytes.end(), chunk, chunk + n);
    std::fclose(f);
  }
  return bytes;
}

uint32_t Le32(const std::vector<uint8_t>& b, size_t at) {
  return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | uint32_t{b[at + 3]} << 24;
}

TEST_F(Mixer, CaptureAndStreamAreWrittenAsWavFiles) {
  const std::string base = std::string(KZO_BINARY_DIR) + "/subst_dsound_test_";
  const std::string captured = base + "capture.wav", streamed = base + "stream.wav";
  ASSERT_EQ(sds_stream_wav(0, streamed.c_str()), 1);
  sds::cDirectSoundBuffer* b = LoopingTone(5000);
  ASSERT_NE(b, nullptr);
  winsys_advance_ms(250);
  ASSERT_EQ(sds_stream_wav(0, nullptr), 1);
  ASSERT_EQ(sds_write_capture_wav(0, captured.c_str()), 1);
  const std::vector<int16_t> frames = Take();
  ASSERT_EQ(frames.size(), 2u * 11025);

  for (const std::string& path : {captured, streamed}) {
    const std::vector<uint8_t> wav = ReadFile(path);
    ASSERT_EQ(wav.size(), 44 + frames.size() * 2) << path;
    EXPECT_EQ(std::memcmp(wav.data(), "RIFF", 4), 0);
    EXPECT_EQ(Le32(wav, 4), wav.size() - 8);
    EXPECT_EQ(std::memcmp(wav.data() + 8, "WAVEfmt ", 8), 0);
    EXPECT_EQ(Le32(wav, 20), 0x00020001u);  // PCM, 2 channels
    EXPECT_EQ(Le32(wav, 24), 44100u);
    EXPECT_EQ(Le32(wav, 32), 0x00100004u);  // 4-byte frames of 16-bit samples
    EXPECT_EQ(Le32(wav, 40), frames.size() * 2);
    EXPECT_EQ(std::memcmp(wav.data() + 44, frames.data(), frames.size() * 2), 0) << path;
    std::remove(path.c_str());
  }
}

}  // namespace
