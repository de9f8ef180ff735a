// gaugebench's long runs: the mix and the trace stream to their files and the run keeps a bounded
// amount whatever its length; a module whose audio never started is said so; bad input is refused.
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench_test_support.h"

namespace {

using namespace bench_test;

// The bench as a measured child (its output in the test's folder), with a memory limit (bytes of
// address space) other than 0.
cResult Bench(const std::vector<std::string>& args, const fs::path& dir, rlim_t addressSpace = 0) {
  return BenchChild(args, dir / "output.txt", {.addressSpace = addressSpace});
}

// A number after a label in the output ("kept: 180 timeline samples" with "kept: " gives 180).
long NumberAfter(const std::string& text, const std::string& label) {
  const size_t at = text.find(label);
  if (at == std::string::npos) return -1;
  return std::strtol(text.c_str() + at + label.size(), nullptr, 10);
}

struct cKept {
  long samples = -1, stride = -1, marks = -1, heldKeys = -1, changes = -1, traceRows = -1;
};

// The --timing line that says what the run kept.
cKept Kept(const std::string& output) {
  cKept k;
  const size_t at = output.find("kept: ");
  if (at == std::string::npos) return k;
  const std::string line = output.substr(at, output.find('\n', at) - at);
  k.samples = NumberAfter(line, "kept: ");
  k.stride = NumberAfter(line, "samples of ");
  k.marks = NumberAfter(line, "update each, ");
  if (k.marks < 0) k.marks = NumberAfter(line, "updates each, ");
  k.heldKeys = NumberAfter(line, "left out), ");
  k.changes = NumberAfter(line, "for the trace, ");
  k.traceRows = NumberAfter(line, "trace rows ");
  return k;
}

// A gauge of a few bytes that sends a key event in a loop: 10001 times an update (the first pass
// and the evaluator's 10000 jumps), each heard by the module's key handler.
constexpr const char* kKeyLoopGauge =
    "<Gauge Name=\"loop\" Version=\"1.0\"><Update>:1 0 (&gt;K:SOUND_TOGGLE) g1</Update></Gauge>\n";

TEST(LongRuns, AKeyEventInALoopKeepsTheRunsMemoryFlatAndTheTraceWhole) {
  const fs::path dir = WorkFolder();
  const fs::path gauge = WriteText(dir / "loop.xml", kKeyLoopGauge);
  auto run = [&](int seconds, bool trace) {
    const fs::path scenario = WriteText(dir / (std::to_string(seconds) + ".scenario"), kParam + "at " + std::to_string(seconds) + " end\n");
    std::vector<std::string> args = {"run", scenario.string(), "--sim-root", KZO_EXAMPLE_SIM, "--xml", gauge.string(), "--timing"};
    if (trace) args.insert(args.end(), {"--trace", (dir / "trace.csv").string()});
    return Bench(args, dir);
  };
  const cResult shortRun = run(3, false);
  const cResult longRun = run(15, false);
  ASSERT_EQ(shortRun.exitCode, 0) << shortRun.output;
  ASSERT_EQ(longRun.exitCode, 0) << longRun.output;
  // 15 s is 2.7 million key events: before, the run kept every one (and every change of the
  // variables they toggle), 1.9 GB a minute.
  const cKept kept = Kept(longRun.output);
  EXPECT_EQ(kept.samples, 270) << longRun.output;
  EXPECT_EQ(kept.changes, 0) << longRun.output;
  EXPECT_EQ(kept.heldKeys, 0) << longRun.output;  // without a trace nothing is held
  EXPECT_LT(longRun.peakKb, shortRun.peakKb + 8 * 1024) << "peak " << shortRun.peakKb << " kB for 3 s, " << longRun.peakKb << " kB for 15 s";

  // With the trace every key event is in the file, and the run holds at most one update's.
  const cResult traced = run(2, true);
  ASSERT_EQ(traced.exitCode, 0) << traced.output;
  const cKept t = Kept(traced.output);
  EXPECT_LE(t.heldKeys, 10001) << traced.output;
  EXPECT_EQ(t.changes, 0) << traced.output;
  const std::string csv = ReadText(dir / "trace.csv");
  size_t keys = 0;
  for (size_t at = csv.find(",K:SOUND_TOGGLE,"); at != std::string::npos; at = csv.find(",K:SOUND_TOGGLE,", at + 1)) ++keys;
  EXPECT_EQ(keys, 36u * 10001u);  // 36 updates in 2 s, each the first pass and 10000 jumps
  EXPECT_EQ(static_cast<long>(std::count(csv.begin(), csv.end(), '\n')) - 1, t.traceRows + static_cast<long>(t.heldKeys));
  fs::remove(dir / "trace.csv");
}

TEST(LongRuns, TheMixStreamsToItsFileWithoutGrowingTheRun) {
  const fs::path dir = WorkFolder();
  // The idle loop plays the whole time: every frame of the mix is sound.
  auto run = [&](int seconds) {
    const fs::path scenario = WriteText(dir / "idle.scenario", kParam + "xml none\nat 0.5 set example_idle 2\nat " +
                                                            std::to_string(seconds) + " end\n");
    return Bench({"run", scenario.string(), "--sim-root", KZO_EXAMPLE_SIM, "--render", (dir / "mix.wav").string(), "--timing"}, dir);
  };
  const cResult shortRun = run(20);
  ASSERT_EQ(shortRun.exitCode, 0) << shortRun.output;
  const cResult longRun = run(200);
  ASSERT_EQ(longRun.exitCode, 0) << longRun.output;
  // Before, both devices' mix stayed in memory: 200 s kept 70 MB more than 20 s.
  EXPECT_LT(longRun.peakKb, shortRun.peakKb + 8 * 1024) << "peak " << shortRun.peakKb << " kB for 20 s, " << longRun.peakKb << " kB for 200 s";
  const std::string wav = ReadText(dir / "mix.wav");
  ASSERT_GT(wav.size(), 44u);
  uint32_t riff = 0, data = 0, rate = 0;
  std::memcpy(&riff, wav.data() + 4, 4);
  std::memcpy(&rate, wav.data() + 24, 4);
  std::memcpy(&data, wav.data() + 40, 4);
  // The header written at the end gives the sizes of what was streamed: the updates' frames.
  EXPECT_EQ(data, wav.size() - 44);
  EXPECT_EQ(riff, wav.size() - 8);
  const long updates = NumberAfter(longRun.output, "host time, ");
  ASSERT_GT(updates, 0);
  EXPECT_EQ(data / 4, static_cast<uint64_t>(updates) * rate / 18);
  // The voice device never played: no file of it.
  EXPECT_FALSE(fs::exists(dir / "mix-voice.wav"));
  // A long run's timeline is drawn from a bounded log, and says so.
  const cKept kept = Kept(longRun.output);
  EXPECT_EQ(kept.samples * kept.stride >= 3600 && kept.samples <= 4096, true) << longRun.output;
  fs::remove(dir / "mix.wav");
}

TEST(LongRuns, ALongTimelineSaysItIsDrawnFromMergedSamples) {
  const fs::path dir = WorkFolder();
  const fs::path scenario = WriteText(dir / "long.scenario", kParam + "xml none\nat 0.5 set example_idle 2\nat 500 end\n");
  const cResult r = Bench({"run", scenario.string(), "--sim-root", KZO_EXAMPLE_SIM, "--timeline", (dir / "t.svg").string(), "--timing"}, dir);
  ASSERT_EQ(r.exitCode, 0) << r.output;
  const cKept kept = Kept(r.output);
  EXPECT_EQ(kept.stride, 4) << r.output;  // 9000 updates
  EXPECT_LT(kept.samples, 4096);
  const std::string svg = ReadText(dir / "t.svg");
  EXPECT_NE(svg.find("9000 updates at 18 per second, drawn as " + std::to_string(kept.samples) + " samples of 4 updates each"),
            std::string::npos);
  // The loop shows as one run of "looping" up to the end (its start as fine as 4 updates allow).
  const size_t looping = svg.find("<title>looping ");
  ASSERT_NE(looping, std::string::npos) << svg.substr(0, 4000);
  EXPECT_EQ(svg.find("<title>looping ", looping + 1), std::string::npos);
  EXPECT_EQ(svg.compare(svg.find(" to ", looping), 20, " to 500.00 s</title>"), 0) << svg.substr(looping, 60);
}

TEST(LongRuns, TheVoiceFileStartsWithTheSilenceBeforeItsFirstSound) {
  const fs::path dir = WorkFolder();
  const cResult r = Bench({"run", KZO_COMMANDS_SCENARIO, "--sim-root", KZO_EXAMPLE_SIM, "--out", dir.string()}, dir);
  ASSERT_EQ(r.exitCode, 0) << r.output;
  const std::string primary = ReadText(dir / "mix.wav");
  const std::string voice = ReadText(dir / "mix-voice.wav");
  ASSERT_GT(voice.size(), 44u);
  EXPECT_EQ(voice.size(), primary.size());
  // Silent up to the callout at 13 s, then sound.
  const size_t callout = 44 + static_cast<size_t>(13.0 * 44100) * 4;
  ASSERT_GT(voice.size(), callout + 44100 * 4);
  const size_t firstSound = voice.find_first_not_of('\0', 44);
  EXPECT_GE(firstSound, callout - 44100 * 4 / 5) << "sound before 12.8 s";
  EXPECT_LT(firstSound, callout + 44100 * 4) << "no sound by 14 s";
}

TEST(AudioNeverStarted, RunSaysSoAtTheTopOfItsSummaryWithTheModulesReport) {
  const fs::path dir = WorkFolder();
  struct cCase {
    const char* name;
    std::string scenario;
    std::vector<std::string> extra;
    std::vector<std::string> said;
  };
  const cCase cases[] = {
      {"no simulator window", kParam + "xml none\nat 1 set example_idle 2\nat 2 expect-sound 01 looping\n", {"--no-sim-window"},
       {"audio: the module's audio never started: its report at 0.055 s: \"", "Location 11",
        "the step CooperativeLevel (SetCooperativeLevel on the simulator's window)",
        "the host has no simulator window (--no-sim-window)"}},
      {"no sound device", kParam + "xml none\nat 0 device fail Create DSERR_NODRIVER\nat 2 end\n", {},
       {"audio: the module's audio never started: its report at", "Location 10", "the step Create (DirectSoundCreate of the speakers)"}},
      {"no configuration", "xml none\nat 1 end\n", {},
       {"audio: the module's audio never started: it made no DirectSound object (and showed no report); the module found no configuration file"}},
  };
  for (const cCase& c : cases) {
    const fs::path scenario = WriteText(dir / "s.scenario", c.scenario);
    std::vector<std::string> args = {"run", scenario.string(), "--sim-root", KZO_EXAMPLE_SIM};
    args.insert(args.end(), c.extra.begin(), c.extra.end());
    const cResult r = Bench(args, dir);
    const size_t audio = r.output.find("audio: ");
    const size_t summary = r.output.find("summary: ");
    ASSERT_NE(audio, std::string::npos) << c.name << ":\n" << r.output;
    EXPECT_LT(audio, summary) << c.name;
    EXPECT_EQ(r.output.find('\n', audio) + 1, summary) << c.name << ": the line right before the summary";
    for (const std::string& text : c.said) EXPECT_NE(r.output.find(text), std::string::npos) << c.name << ": \"" << text << "\" in\n" << r.output;
  }
  // With the device back the retried start-up succeeds: nothing to say.
  const fs::path back = WriteText(dir / "back.scenario", kParam + "xml none\nat 0 device fail Create DSERR_NODRIVER\nat 1 device back\nat 3 end\n");
  const cResult r = Bench({"run", back.string(), "--sim-root", KZO_EXAMPLE_SIM}, dir);
  EXPECT_EQ(r.output.find("audio: "), std::string::npos) << r.output;
}

TEST(BadInput, EachIsRefusedOrReadAsItShouldBe) {
  const fs::path dir = WorkFolder();
  fs::create_directories(dir / "scenarios");
  const cResult folder = Bench({"run", (dir / "scenarios").string(), "--sim-root", KZO_EXAMPLE_SIM}, dir);
  EXPECT_EQ(folder.exitCode, 2) << folder.output;
  EXPECT_NE(folder.output.find((dir / "scenarios").string() + " is a folder, not a scenario file"), std::string::npos) << folder.output;

  const fs::path bom = WriteText(dir / "bom.scenario", "\xEF\xBB\xBF" + kParam + "xml none\nat 0.5 expect SimConnected 1\n");
  const cResult marked = Bench({"run", bom.string(), "--sim-root", KZO_EXAMPLE_SIM}, dir);
  EXPECT_EQ(marked.exitCode, 0) << marked.output;
  EXPECT_NE(marked.output.find("1 expectation, 0 failed"), std::string::npos) << marked.output;

  const fs::path text = WriteText(dir / "notes.txt", "not a module\n");
  const cResult version = Bench({"--version", "--gauge", text.string()}, dir);
  EXPECT_EQ(version.exitCode, 2) << version.output;
  EXPECT_NE(version.output.find(text.string() + " is not a module"), std::string::npos) << version.output;
  const cResult module = Bench({"--version"}, dir);
  EXPECT_EQ(module.exitCode, 0) << module.output;
}

TEST(BadInput, RunningOutOfMemoryIsOneLineAndExitTwo) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the address sanitizer reserves more address space than the limit leaves";
#endif
  const fs::path dir = WorkFolder();
  // A million actions need far more than the limit leaves; the bench itself starts well within it.
  std::string big = kParam;
  big.reserve(14000000);
  for (int i = 0; i < 1000000; ++i) big += "at 1 set a 1\n";
  const fs::path scenario = WriteText(dir / "big.scenario", big);
  const cResult r = Bench({"run", scenario.string(), "--sim-root", KZO_EXAMPLE_SIM, "--no-xml"}, dir, 160u << 20);
  EXPECT_EQ(r.exitCode, 2) << r.output;
  EXPECT_NE(r.output.find("gaugebench: out of memory: "), std::string::npos) << r.output;
  EXPECT_EQ(std::count(r.output.begin(), r.output.end(), '\n'), 1) << r.output;
  fs::remove(scenario);
}

}  // namespace
