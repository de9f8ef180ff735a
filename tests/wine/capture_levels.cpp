// Reads a raw capture of Wine's mix (16-bit stereo 48 kHz) and checks the sound in it against
// expected segments: each a stretch of sound with its level per channel, separated by silence.
//
// usage: capture_levels FILE [--reference DBFS] [EXPECT...]
//   EXPECT is "LEFT,RIGHT" in dB relative to the reference (the level of the tone at full volume),
//   or "-" for a channel that must stay silent, optionally followed by ",SECONDS", the segment's
//   length: "0,0" "-6,-6" "0,-" "0,0,0.3". Without EXPECT the segments found are only listed.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int kRate = 48000;
constexpr int kWindow = kRate / 100;       // 10 ms
constexpr double kSilenceDb = -70.0;       // below this a window counts as silent
constexpr double kToleranceDb = 0.5;
constexpr int kMinSegmentWindows = 5;      // shorter bursts are clicks, not sounds
constexpr double kSilentChannelDb = -60.0; // a channel expected silent stays below this
constexpr double kLengthToleranceS = 0.12;  // two update periods of the host

struct cSegment {
  int startWindow = 0;
  int windows = 0;
  double levelDb[2] = {-200, -200};  // RMS over the segment's inner part, dBFS
};

double Db(double sumSquares, int count) {
  if (count == 0 || sumSquares <= 0) return -200.0;
  return 10.0 * std::log10(sumSquares / count);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s FILE [--reference DBFS] [LEFT,RIGHT...]\n", argv[0]);
    return 2;
  }
  double reference = 0.0;
  std::vector<std::string> expected;
  for (int i = 2; i < argc; ++i) {
    if (std::strcmp(argv[i], "--reference") == 0 && i + 1 < argc)
      reference = std::atof(argv[++i]);
    else
      expected.emplace_back(argv[i]);
  }

  FILE* file = std::fopen(argv[1], "rb");
  if (file == nullptr) {
    std::fprintf(stderr, "capture_levels: cannot open %s\n", argv[1]);
    return 1;
  }
  std::vector<int16_t> samples;
  int16_t block[4096];
  size_t n;
  while ((n = std::fread(block, sizeof(int16_t), 4096, file)) > 0) samples.insert(samples.end(), block, block + n);
  std::fclose(file);
  int frames = static_cast<int>(samples.size() / 2);
  int windows = frames / kWindow;

  // Level of each 10 ms window (the louder channel), then runs of sounding windows.
  std::vector<double> level(static_cast<size_t>(windows));
  for (int w = 0; w < windows; ++w) {
    double sum[2] = {0, 0};
    for (int f = w * kWindow; f < (w + 1) * kWindow; ++f)
      for (int c = 0; c < 2; ++c) {
        double v = samples[static_cast<size_t>(2 * f + c)] / 32768.0;
        sum[c] += v * v;
      }
    level[static_cast<size_t>(w)] = std::max(Db(sum[0], kWindow), Db(sum[1], kWindow));
  }
  std::vector<cSegment> segments;
  for (int w = 0; w < windows;) {
    if (level[static_cast<size_t>(w)] < kSilenceDb) {
      ++w;
      continue;
    }
    cSegment s;
    s.startWindow = w;
    while (w < windows && level[static_cast<size_t>(w)] >= kSilenceDb) ++w;
    s.windows = w - s.startWindow;
    if (s.windows < kMinSegmentWindows) continue;
    // The inner part leaves out a window at each end, where the sound starts or stops mid-window.
    double sum[2] = {0, 0};
    int count = 0;
    for (int f = (s.startWindow + 1) * kWindow; f < (w - 1) * kWindow; ++f, ++count)
      for (int c = 0; c < 2; ++c) {
        double v = samples[static_cast<size_t>(2 * f + c)] / 32768.0;
        sum[c] += v * v;
      }
    s.levelDb[0] = Db(sum[0], count);
    s.levelDb[1] = Db(sum[1], count);
    segments.push_back(s);
  }

  std::printf("capture: %.3f s, %zu sound segments (reference %.2f dBFS)\n", frames / double(kRate), segments.size(),
              reference);
  for (const cSegment& s : segments)
    std::printf("  at %7.3f s for %6.3f s: left %7.2f dB, right %7.2f dB (relative %+.2f, %+.2f)\n",
                s.startWindow / 100.0, s.windows / 100.0, s.levelDb[0], s.levelDb[1], s.levelDb[0] - reference,
                s.levelDb[1] - reference);
  if (expected.empty()) return 0;

  int failures = 0;
  if (segments.size() != expected.size()) {
    std::printf("FAIL %zu sound segments, expected %zu\n", segments.size(), expected.size());
    ++failures;
  }
  for (size_t i = 0; i < expected.size() && i < segments.size(); ++i) {
    std::string e = expected[i];
    std::vector<std::string> part;
    for (size_t start = 0;;) {
      size_t comma = e.find(',', start);
      part.push_back(e.substr(start, comma - start));
      if (comma == std::string::npos) break;
      start = comma + 1;
    }
    if (part.size() < 2) part.push_back(part[0]);
    if (part.size() > 2) {
      double want = std::atof(part[2].c_str()), got = segments[i].windows / 100.0;
      bool ok = std::fabs(got - want) <= kLengthToleranceS;
      std::printf("%s segment %zu length: %.3f s, expected %s s\n", ok ? "ok  " : "FAIL", i + 1, got, part[2].c_str());
      if (!ok) ++failures;
    }
    for (int c = 0; c < 2; ++c) {
      double got = segments[i].levelDb[c];
      bool ok = part[c] == "-" ? got < kSilentChannelDb
                               : std::fabs(got - reference - std::atof(part[c].c_str())) <= kToleranceDb;
      std::printf("%s segment %zu %s: %+.2f dB relative, expected %s\n", ok ? "ok  " : "FAIL", i + 1,
                  c == 0 ? "left" : "right", got - reference, part[c].c_str());
      if (!ok) ++failures;
    }
  }
  return failures == 0 ? 0 : 1;
}
