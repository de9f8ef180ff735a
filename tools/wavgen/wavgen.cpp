// Writes the example aircraft's WAV files: starter whine, click-free idle loop, switch click and a
// voice callout, all synthesised, so the example needs no recorded material.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "../common/pcm16_wav.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

struct cWave {
  uint32_t rate;
  uint16_t channels;
  std::vector<int16_t> samples;  // interleaved
};

void Put16(std::FILE* f, uint16_t v) {
  unsigned char b[2] = {static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8)};
  std::fwrite(b, 1, 2, f);
}

bool Write(const std::string& path, const cWave& w) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) {
    std::perror(path.c_str());
    return false;
  }
  uint32_t dataBytes = static_cast<uint32_t>(w.samples.size() * 2);
  const auto header = toolwav::Pcm16Header(w.rate, w.channels, dataBytes);
  std::fwrite(header.data(), 1, header.size(), f);
  for (int16_t s : w.samples) Put16(f, static_cast<uint16_t>(s));
  return std::fclose(f) == 0;
}

int16_t ToSample(double v) {
  if (v > 1.0) v = 1.0;
  if (v < -1.0) v = -1.0;
  return static_cast<int16_t>(std::lround(v * 32767.0));
}

// A turbine spooling up: a rising whine with a little roughness, faded in and out.
cWave Starter() {
  cWave w{22050, 1, {}};
  const int n = 22050 * 3;
  double phase = 0.0, phase2 = 0.0;
  for (int i = 0; i < n; ++i) {
    double t = static_cast<double>(i) / w.rate;
    double f = 300.0 + 900.0 * (1.0 - std::exp(-t * 1.2));
    phase += 2 * kPi * f / w.rate;
    phase2 += 2 * kPi * f * 2.01 / w.rate;
    double env = std::min(1.0, t / 0.3) * std::min(1.0, (3.0 - t) / 0.4);
    w.samples.push_back(ToSample(env * (0.45 * std::sin(phase) + 0.15 * std::sin(phase2))));
  }
  return w;
}

// One second of engine idle whose partials are whole multiples of 1 Hz, so the end meets the start
// exactly and the loop has no click.
cWave IdleLoop() {
  cWave w{22050, 2, {}};
  const int n = 22050;
  for (int i = 0; i < n; ++i) {
    double t = static_cast<double>(i) / w.rate;
    double v = 0.30 * std::sin(2 * kPi * 55 * t) + 0.18 * std::sin(2 * kPi * 110 * t + 0.5) +
               0.08 * std::sin(2 * kPi * 165 * t + 1.0) + 0.05 * std::sin(2 * kPi * 440 * t) * std::sin(2 * kPi * 3 * t);
    double right = 0.30 * std::sin(2 * kPi * 55 * t + 0.2) + 0.18 * std::sin(2 * kPi * 110 * t + 0.7) +
                   0.08 * std::sin(2 * kPi * 165 * t + 1.3);
    w.samples.push_back(ToSample(v));
    w.samples.push_back(ToSample(right));
  }
  return w;
}

// A switch click: a short decaying burst of a fixed pseudo-random noise.
cWave Click() {
  cWave w{44100, 1, {}};
  uint32_t seed = 12345;
  const int n = 44100 * 40 / 1000;
  for (int i = 0; i < n; ++i) {
    seed = seed * 1664525u + 1013904223u;
    double noise = (static_cast<double>(seed >> 8) / 8388608.0) - 1.0;
    double env = std::exp(-static_cast<double>(i) / (44100 * 0.004));
    w.samples.push_back(ToSample(0.8 * env * noise));
  }
  return w;
}

// A voice callout: three vowel-like tones with formants, as a stand-in for "gear down".
cWave Callout() {
  cWave w{22050, 1, {}};
  const double pitches[] = {180.0, 160.0, 140.0};
  const double formants[][2] = {{700, 1200}, {400, 2000}, {600, 1000}};
  for (int word = 0; word < 3; ++word) {
    const int n = 22050 * 30 / 100;
    for (int i = 0; i < n; ++i) {
      double t = static_cast<double>(i) / w.rate;
      double env = std::sin(kPi * i / n);
      double v = 0.0;
      for (int h = 1; h <= 20; ++h) {
        double f = pitches[word] * h;
        double g = std::exp(-std::pow((f - formants[word][0]) / 150.0, 2)) +
                   0.6 * std::exp(-std::pow((f - formants[word][1]) / 200.0, 2)) + 0.05 / h;
        v += g * std::sin(2 * kPi * f * t);
      }
      w.samples.push_back(ToSample(0.35 * env * v));
    }
    for (int i = 0; i < 22050 / 10; ++i) w.samples.push_back(0);
  }
  return w;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: wavgen OUTPUT_FOLDER\n");
    return 2;
  }
  std::string dir = argv[1];
  bool ok = Write(dir + "/starter.wav", Starter()) && Write(dir + "/idle_loop.wav", IdleLoop()) &&
            Write(dir + "/switch_click.wav", Click()) && Write(dir + "/gear_callout.wav", Callout());
  return ok ? 0 : 1;
}
