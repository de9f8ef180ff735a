// gaugebench as a user runs it: the example scenario, its mix, trace and timeline, failing and
// malformed scenarios, check on broken configurations, and the shell.
#include <expat.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "bench_test_support.h"

namespace {

using namespace bench_test;

fs::path WriteScenario(const fs::path& dir, const std::string& text) {
  fs::path p = dir / "test.scenario";
  std::ofstream(p) << text;
  return p;
}

std::string WithParam(const char* rest) { return std::string(kParam) + rest; }

cResult RunScenario(const char* scenario, const fs::path& out, const std::vector<std::string>& extra = {}) {
  std::vector<std::string> args = {"run", scenario, "--sim-root", KZO_EXAMPLE_SIM, "--out", out.string()};
  args.insert(args.end(), extra.begin(), extra.end());
  return Bench(args);
}

// A 16-bit stereo WAV file as the bench writes it.
struct cWav {
  uint32_t rate = 0;
  std::vector<int16_t> samples;

  int Peak(double fromSeconds, double toSeconds) const {
    size_t from = static_cast<size_t>(fromSeconds * rate) * 2;
    size_t to = std::min(samples.size(), static_cast<size_t>(toSeconds * rate) * 2);
    int peak = 0;
    for (size_t i = from; i < to; ++i) peak = std::max(peak, std::abs(static_cast<int>(samples[i])));
    return peak;
  }
};

cWav ReadWav(const fs::path& path) {
  cWav w;
  std::string bytes = ReadText(path);
  if (bytes.size() < 44 || bytes.compare(0, 4, "RIFF") != 0 || bytes.compare(36, 4, "data") != 0) return w;
  std::memcpy(&w.rate, bytes.data() + 24, 4);
  uint32_t size;
  std::memcpy(&size, bytes.data() + 40, 4);
  size = std::min<uint32_t>(size, static_cast<uint32_t>(bytes.size() - 44));
  w.samples.resize(size / 2);
  std::memcpy(w.samples.data(), bytes.data() + 44, w.samples.size() * 2);
  return w;
}

struct cTraceRow {
  double time;
  std::string name, oldValue, newValue, writer;
};

std::vector<cTraceRow> ReadTrace(const fs::path& path) {
  std::vector<cTraceRow> rows;
  std::istringstream in(ReadText(path));
  std::string line;
  std::getline(in, line);  // header
  while (std::getline(in, line)) {
    std::vector<std::string> f;
    std::string field;
    bool quoted = false;
    for (char c : line) {
      if (c == '"') {
        quoted = !quoted;
      } else if (c == ',' && !quoted) {
        f.push_back(field);
        field.clear();
      } else {
        field += c;
      }
    }
    f.push_back(field);
    if (f.size() == 5) rows.push_back({std::stod(f[0]), f[1], f[2], f[3], f[4]});
  }
  return rows;
}

// --- The example scenario ------------------------------------------------------------------------

TEST(CommandsScenario, PassesAndItsMixIsHeardWhereSoundsPlayAndSilentWhereStoppedOrMuted) {
  const fs::path out = WorkFolder();
  cResult r = RunScenario(KZO_COMMANDS_SCENARIO, out);
  ASSERT_EQ(r.exitCode, 0) << r.output;
  EXPECT_NE(r.output.find(", 0 failed;"), std::string::npos) << r.output;

  const cWav mix = ReadWav(out / "mix.wav");
  ASSERT_GT(mix.rate, 0u);
  ASSERT_GE(mix.samples.size(), static_cast<size_t>(17.9 * mix.rate) * 2);
  // Windows of the example scenario, a little inside the times its lines give.
  struct cWindow {
    double from, to;
    bool heard;
    const char* what;
  };
  const cWindow windows[] = {
      {1.5, 1.9, true, "starter and idle loop"},
      {6.6, 6.9, true, "idle loop alone"},
      {7.2, 7.9, false, "simulation paused"},
      {8.3, 8.9, true, "after the pause"},
      {9.2, 9.9, false, "simulator sound off"},
      {10.3, 10.9, true, "sound on again"},
      {11.2, 11.9, false, "user mute"},
      {12.3, 12.9, true, "user unmute"},
      {17.2, 17.95, false, "every sound stopped"},
  };
  for (const cWindow& w : windows) {
    const int peak = mix.Peak(w.from, w.to);
    if (w.heard) {
      EXPECT_GT(peak, 300) << w.what << " " << w.from << " to " << w.to << " s";
    } else {
      EXPECT_EQ(peak, 0) << w.what << " " << w.from << " to " << w.to << " s";
    }
  }
  // The callout plays on the voice device only.
  const cWav voice = ReadWav(out / "mix-voice.wav");
  ASSERT_GT(voice.rate, 0u);
  EXPECT_GT(voice.Peak(13.2, 14.0), 300);
  EXPECT_EQ(voice.Peak(0.0, 12.9), 0);
  EXPECT_EQ(voice.Peak(14.5, 17.9), 0);
}

TEST(CommandsScenario, TraceHoldsTheRoadOfOneSoundCommand) {
  const fs::path out = WorkFolder();
  cResult r = RunScenario(KZO_COMMANDS_SCENARIO, out);
  ASSERT_EQ(r.exitCode, 0) << r.output;
  const std::vector<cTraceRow> rows = ReadTrace(out / "trace.csv");
  ASSERT_FALSE(rows.empty());

  // The scenario writes 1 into the starter's command variable...
  auto play = std::find_if(rows.begin(), rows.end(), [](const cTraceRow& x) {
    return x.name == "example_starter" && x.newValue == "1" && x.writer == "scenario";
  });
  ASSERT_NE(play, rows.end());
  EXPECT_DOUBLE_EQ(play->time, 0.5);
  // ...at the next update the module starts it and reports the volume it played at...
  auto played = std::find_if(play, rows.end(), [](const cTraceRow& x) { return x.name == "kzo_volume_played"; });
  ASSERT_NE(played, rows.end());
  EXPECT_EQ(played->writer, "module");
  EXPECT_EQ(played->newValue, "-2000");
  EXPECT_GT(played->time, 0.5);
  EXPECT_LT(played->time, 0.5 + 1.0 / 18 + 0.002);
  // ...and once the 3 s whine has ended it writes 0 back.
  auto ended = std::find_if(std::next(play), rows.end(), [](const cTraceRow& x) { return x.name == "example_starter"; });
  ASSERT_NE(ended, rows.end());
  EXPECT_EQ(ended->oldValue, "1");
  EXPECT_EQ(ended->newValue, "0");
  EXPECT_EQ(ended->writer, "module");
  EXPECT_GE(ended->time, played->time + 3.0);
  EXPECT_LT(ended->time, played->time + 3.0 + 2.0 / 18);
}

// Collects the classes of the SVG's groups while expat checks that the file is well-formed.
struct cSvgScan {
  std::string root;
  int depth = 0;
  std::vector<std::string> slotNumbers;
  int mixRows = 0;
  std::vector<std::string> rows;  // "slot", "plot", "mix" in document order
  std::vector<std::string> plots;  // data-var of each plot row
  std::vector<std::pair<double, double>> plotPoints;  // of the first plot row's line
  int failedMarks = 0;
};

void StartElement(void* data, const XML_Char* name, const XML_Char** attributes) {
  auto* scan = static_cast<cSvgScan*>(data);
  if (scan->depth++ == 0) scan->root = name;
  std::string cls, slot, var, points;
  for (int i = 0; attributes[i] != nullptr; i += 2) {
    if (std::strcmp(attributes[i], "class") == 0) cls = attributes[i + 1];
    if (std::strcmp(attributes[i], "data-slot") == 0) slot = attributes[i + 1];
    if (std::strcmp(attributes[i], "data-var") == 0) var = attributes[i + 1];
    if (std::strcmp(attributes[i], "points") == 0) points = attributes[i + 1];
  }
  if (std::strcmp(name, "polyline") == 0 && cls == "value" && scan->plots.size() == 1) {
    std::istringstream in(points);
    double x, y;
    char comma;
    while (in >> x >> comma >> y) scan->plotPoints.emplace_back(x, y);
  }
  if (std::strcmp(name, "g") != 0) return;
  if (cls == "slot" || cls == "plot" || cls == "mix") scan->rows.push_back(cls);
  if (cls == "slot") scan->slotNumbers.push_back(slot);
  if (cls == "plot") scan->plots.push_back(var);
  if (cls == "mix") ++scan->mixRows;
  if (cls == "failed") ++scan->failedMarks;
}

void EndElement(void* data, const XML_Char*) { --static_cast<cSvgScan*>(data)->depth; }

// Empty when the SVG is well-formed, else expat's complaint.
std::string ScanSvg(const std::string& svg, cSvgScan& scan) {
  XML_Parser parser = XML_ParserCreate(nullptr);
  XML_SetUserData(parser, &scan);
  XML_SetElementHandler(parser, StartElement, EndElement);
  const bool wellFormed = XML_Parse(parser, svg.data(), static_cast<int>(svg.size()), 1) == XML_STATUS_OK;
  const std::string problem = wellFormed ? "" : std::string(XML_ErrorString(XML_GetErrorCode(parser))) + " at line " +
                                                    std::to_string(XML_GetCurrentLineNumber(parser));
  XML_ParserFree(parser);
  return problem;
}

TEST(CommandsScenario, TimelineIsWellFormedSvgWithOneRowPerSlot) {
  const fs::path out = WorkFolder();
  cResult r = RunScenario(KZO_COMMANDS_SCENARIO, out);
  ASSERT_EQ(r.exitCode, 0) << r.output;
  cSvgScan scan;
  ASSERT_EQ(ScanSvg(ReadText(out / "timeline.svg"), scan), "");
  EXPECT_EQ(scan.root, "svg");
  EXPECT_EQ(scan.slotNumbers, (std::vector<std::string>{"00", "01", "02", "03"}));
  EXPECT_EQ(scan.mixRows, 2);  // the primary device, and the voice device that played the callout
}

TEST(Timeline, DrawsPlottedSimulatorVariablesAboveTheSoundsAlongTheirRamps) {
  const fs::path dir = WorkFolder();
  const std::string file = WriteScenario(dir, WithParam("plot \"GENERAL ENG RPM:1\"\n"
                                                        "at 1.0 ramp \"general eng rpm:1\" 0 2400 OVER 2 rpm\n"
                                                        "at 4.0 end\n")).string();
  cResult r = Bench({"run", file, "--no-xml", "--sim-root", KZO_EXAMPLE_SIM, "--plot", "LIGHT LANDING", "--timeline",
                     (dir / "t.svg").string()});
  ASSERT_EQ(r.exitCode, 0) << r.output;
  cSvgScan scan;
  ASSERT_EQ(ScanSvg(ReadText(dir / "t.svg"), scan), "");
  // The command line's plots come first, then the scenario's; both above every sound row.
  EXPECT_EQ(scan.plots, (std::vector<std::string>{"LIGHT LANDING", "GENERAL ENG RPM:1"}));
  ASSERT_GE(scan.rows.size(), 3u);
  EXPECT_EQ(scan.rows[0], "plot");
  EXPECT_EQ(scan.rows[1], "plot");
  EXPECT_EQ(scan.rows[2], "slot");
  const std::string svg = ReadText(dir / "t.svg");
  EXPECT_NE(svg.find(">never set<"), std::string::npos);
  EXPECT_NE(svg.find(">0 to 2400<"), std::string::npos);
}

TEST(Timeline, RampIsAStraightLineSampledAtEveryUpdate) {
  const fs::path dir = WorkFolder();
  const std::string file = WriteScenario(dir, WithParam("at 1.0 ramp X 0 1000 OVER 2\nat 4.0 end\n")).string();
  cResult r = Bench({"run", file, "--no-xml", "--sim-root", KZO_EXAMPLE_SIM, "--plot", "X", "--plot", "Y", "--timeline",
                     (dir / "t.svg").string()});
  ASSERT_EQ(r.exitCode, 0) << r.output;
  cSvgScan scan;
  ASSERT_EQ(ScanSvg(ReadText(dir / "t.svg"), scan), "");
  // One point per update from the ramp's start (updates 18 to 72, at 1.000 s to 4.000 s): on a
  // straight line up to 1000 at 3.000 s (update 54), flat at the top after.
  ASSERT_EQ(scan.plotPoints.size(), 55u) << r.output;
  const size_t reached = 54 - 18;
  const auto& first = scan.plotPoints.front();
  const auto& last = scan.plotPoints[reached];
  ASSERT_LT(last.second, first.second);  // higher values are drawn higher up
  for (size_t i = 0; i < scan.plotPoints.size(); ++i) {
    const auto& [x, y] = scan.plotPoints[i];
    const double expected = i >= reached ? last.second : first.second + (last.second - first.second) * (x - first.first) / (last.first - first.first);
    EXPECT_NEAR(y, expected, 0.15) << "point " << i;
  }
}

TEST(Timeline, DrawsEachSoundsFrequencyAndMarksFailedExpectations) {
  const fs::path dir = WorkFolder();
  const fs::path scenario = WriteScenario(dir, "param .\\SimObjects\\Airplanes\\KZO Example\\panel\\kzo_sound.ini\n"
                                               "at 0.5 set example_idle 2\n"
                                               "at 1.0 set example_idle_freq 44100\n"
                                               "at 1.5 expect example_idle 3\n"
                                               "at 1.6 expect example_idle 2\n"
                                               "at 1.7 expect example_starter 5\n"
                                               "at 2.0 end\n");
  cResult r = Bench({"run", scenario.string(), "--no-xml", "--sim-root", KZO_EXAMPLE_SIM, "--timeline", (dir / "t.svg").string()});
  EXPECT_EQ(r.exitCode, 1) << r.output;
  const std::string svg = ReadText(dir / "t.svg");
  cSvgScan scan;
  ASSERT_EQ(ScanSvg(svg, scan), "");
  EXPECT_EQ(scan.failedMarks, 2);
  EXPECT_NE(svg.find("1.50 s FAILED example_idle: expected 3, actual 2"), std::string::npos);
  EXPECT_NE(svg.find("1.70 s FAILED example_starter: expected 5, actual 0"), std::string::npos);
  // The idle loop at its file's rate, then an octave up.
  EXPECT_NE(svg.find("<title>frequency 22050 Hz 0."), std::string::npos);
  EXPECT_NE(svg.find("<title>frequency 44100 Hz 1.0"), std::string::npos);
}

// --- The example aircraft through its own XML gauge ----------------------------------------------

TEST(ExampleScenario, RunsThroughTheXmlGaugeItsPanelCfgNames) {
  const fs::path out = WorkFolder();
  cResult r = RunScenario(KZO_EXAMPLE_SCENARIO, out);
  ASSERT_EQ(r.exitCode, 0) << r.output;
  for (const char* text : {", 0 failed;", "gauge01=kzo_example!kzo_sound_panel (line 11): XML gauge ",
                           "XML gauges: kzo_sound_panel\n", "xml lint: 0 findings"}) {
    EXPECT_NE(r.output.find(text), std::string::npos) << "missing \"" << text << "\" in:\n" << r.output;
  }
  // The gauge starts the whine in the update after the starter engages; the module ends it.
  const std::vector<cTraceRow> rows = ReadTrace(out / "trace.csv");
  auto play = std::find_if(rows.begin(), rows.end(), [](const cTraceRow& x) {
    return x.name == "example_starter" && x.newValue == "1";
  });
  ASSERT_NE(play, rows.end());
  EXPECT_EQ(play->writer, "kzo_sound_panel");
  EXPECT_DOUBLE_EQ(play->time, 0.555);
  auto ended = std::find_if(std::next(play), rows.end(), [](const cTraceRow& x) { return x.name == "example_starter"; });
  ASSERT_NE(ended, rows.end());
  EXPECT_EQ(ended->writer, "module");
  EXPECT_EQ(ended->newValue, "0");
  // The mute button's click, then the gauge's global command, both at the click's time.
  auto mute = std::find_if(rows.begin(), rows.end(), [](const cTraceRow& x) {
    return x.name == "example_sound_globals" && x.newValue == "2";
  });
  ASSERT_NE(mute, rows.end());
  EXPECT_EQ(mute->writer, "kzo_sound_panel");
  EXPECT_GE(mute->time, 15.0);
  EXPECT_LT(mute->time, 15.06);
  // Nothing but the scenario, the module and the gauge writes.
  for (const cTraceRow& x : rows) {
    EXPECT_TRUE(x.writer == "module" || x.writer == "kzo_sound_panel" || x.writer == "scenario") << x.writer;
  }
  // The callout plays on the voice device only after the gear handle goes down.
  const cWav voice = ReadWav(out / "mix-voice.wav");
  ASSERT_GT(voice.rate, 0u);
  EXPECT_EQ(voice.Peak(0.0, 13.0), 0);
  EXPECT_GT(voice.Peak(13.2, 14.0), 300);
  // The engine's rpm is drawn above the sounds.
  cSvgScan scan;
  ASSERT_EQ(ScanSvg(ReadText(out / "timeline.svg"), scan), "");
  EXPECT_EQ(scan.plots, (std::vector<std::string>{"GENERAL ENG RPM:1"}));
  ASSERT_FALSE(scan.rows.empty());
  EXPECT_EQ(scan.rows[0], "plot");
}

TEST(XmlGauges, ReachSimulatorVariablesInTheirUnitsTheClockAndTheModulesKeyHandler) {
  const fs::path dir = WorkFolder();
  // Without SimConnect the module hears the sound key events through its key handler.
  const std::string file = WriteScenario(dir, WithParam("simconnect off\n"
                                                        "at 0.5 sim X 1 feet\n"
                                                        "at 0.5 sim Y 0.5 \"percent over 100\"\n"
                                                        "at 0.6 expect reach_x_m 0.3048\n"
                                                        "at 0.6 expect reach_y_pct 50\n"
                                                        "at 1.0 pause on\n"
                                                        "at 2.0 pause off\n"
                                                        "at 2.5 expect reach_sim_time 1.5 +-0.001\n"
                                                        "at 2.5 expect reach_abs 2.5 +-0.001\n"
                                                        "at 3.0 set reach_off 1\n"
                                                        "at 3.2 expect FSSoundIsOn 0\n"
                                                        "at 3.5 set reach_other 1\n"
                                                        "at 4 end\n")).string();
  const std::string xml = KZO_TOOLS_DATA "/xml/reach.xml";
  cResult r = Bench({"run", file, "--sim-root", KZO_EXAMPLE_SIM, "--xml", xml, "--trace", (dir / "t.csv").string()});
  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_NE(r.output.find("5 expectations, 0 failed"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find(xml + ":12: warning: the key event TOGGLE_BEACON_LIGHTS is not one the sound module listens to"),
            std::string::npos)
      << r.output;
  // Both key events are in the trace under the gauge's name, in time order with the variables.
  const std::vector<cTraceRow> rows = ReadTrace(dir / "t.csv");
  std::vector<std::string> keys;
  double previous = 0.0;
  for (const cTraceRow& x : rows) {
    EXPECT_GE(x.time, previous) << x.name;
    previous = x.time;
    if (x.name.compare(0, 2, "K:") == 0) keys.push_back(x.name + " " + x.newValue + " " + x.writer);
  }
  EXPECT_EQ(keys, (std::vector<std::string>{"K:SOUND_OFF 0 reach", "K:TOGGLE_BEACON_LIGHTS 1 reach"}));
}

TEST(XmlGauges, ShellRunsThePanelsGaugeAndTakesTheSimulatorActions) {
  cResult r = Bench({"shell", "--sim-root", KZO_EXAMPLE_SIM, "--param",
                     ".\\SimObjects\\Airplanes\\KZO Example\\panel\\kzo_sound.ini"},
                    "advance 0.3\n"
                    "sim \"GENERAL ENG RPM:1\" 2400 rpm\n"
                    "step 2\n"
                    "expect-sound 01 looping volume 0 freq 22050\n"
                    "ramp \"GENERAL ENG RPM:1\" 2400 0 rpm over 1\n"
                    "advance 1.2\n"
                    "expect-sound 01 idle\n"
                    "click kzo_sound_panel mute\n"
                    "step 2\n"
                    "get UserMutedSounds\n"
                    "click kzo_sound_panel volume\n"
                    "xml\n"
                    "quit\n");
  EXPECT_EQ(r.exitCode, 1) << r.output;  // the click on an area that does not exist
  for (const char* text : {"ok\nok\n", "UserMutedSounds = 1\n",
                           "FAILED click kzo_sound_panel volume: the gauge kzo_sound_panel has no mouse area \"volume\" "
                           "(its areas: 0 (mute))",
                           "  XML gauges: kzo_sound_panel\n"}) {
    EXPECT_NE(r.output.find(text), std::string::npos) << "missing \"" << text << "\" in:\n" << r.output;
  }
}

// --- Lint of the XML gauges ------------------------------------------------------------------------

struct cLintCase {
  const char* name;
  const char* simRoot;  // "example" or "broken"
  const char* xml;      // fixture under data/xml
  std::vector<std::string> said;  // "@" stands for the fixture's path
};

void PrintTo(const cLintCase& c, std::ostream* os) { *os << c.name; }

class LintCases : public ::testing::TestWithParam<cLintCase> {};

// Each fixture runs for four seconds with the starter engaged, the engine at 800 rpm and the
// gear handle down.
TEST_P(LintCases, RunNamesEachMistakeWithFileAndLine) {
  const cLintCase& c = GetParam();
  const fs::path dir = WorkFolder();
  const bool example = std::strcmp(c.simRoot, "example") == 0;
  const std::string file = WriteScenario(dir, std::string(example ? kParam : "param .\\broken.ini\n") +
                                                  "at 0.5 sim \"GEAR HANDLE POSITION\" 1 bool\n"
                                                  "at 0.5 sim \"GENERAL ENG STARTER:1\" 1 bool\n"
                                                  "at 0.5 sim \"GENERAL ENG RPM:1\" 800 rpm\n"
                                                  "at 4 end\n").string();
  const std::string xml = std::string(KZO_TOOLS_DATA "/xml/") + c.xml;
  cResult r = Bench({"run", file, "--sim-root", example ? KZO_EXAMPLE_SIM : KZO_TOOLS_DATA "/broken", "--xml", xml});
  EXPECT_EQ(r.exitCode, 0) << r.output;  // findings do not fail a run
  for (std::string text : c.said) {
    if (text.compare(0, 1, "@") == 0) text = xml + text.substr(1);
    EXPECT_NE(r.output.find(text), std::string::npos) << "missing \"" << text << "\" in:\n" << r.output;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Gaugebench, LintCases,
    ::testing::Values(
        // The example aircraft's callout as it first shipped: 11 on every update, never a play.
        cLintCase{"OldCalloutLoadsOnEveryUpdateAndNeverPlays", "example", "old_callout.xml",
                  {"@:23: warning: the load code 11 is written to example_callout (slot 03) on 36 updates in a row "
                   "without a play",
                   "kzo_sound.ini:24: warning: slot 00: no XML gauge wrote its command variable example_starter"}},
        cLintCase{"MisspeltVariableAndBoolUnit", "example", "typo_and_bool.xml",
                  {"@:6: warning: L:example_strater was written but neither a sound slot nor the module nor any XML "
                   "gauge read it; did you mean example_starter?",
                   "@:7: warning: the unit \"bool\" on example_idle, a variable of the sound module",
                   "warning: the scenario sets the simulator variable \"GEAR HANDLE POSITION\" but no XML gauge reads it",
                   "xml lint: 6 findings"}},
        cLintCase{"CommandsToASlotInItsErrorState", "broken", "error_state.xml",
                  {"@:5: warning: a command is written to broken_a (slot 01) on 36 updates in a row while the slot is "
                   "in its error state (-1)"}},
        cLintCase{"ScriptErrorWithLineAndColumn", "example", "script_error.xml",
                  {"@:7:13: error: unknown operator 'frobnicate'",
                   "kzo_sound.ini:25: warning: slot 01: no XML gauge wrote its command variable example_idle"}}),
    [](const ::testing::TestParamInfo<cLintCase>& info) { return std::string(info.param.name); });

TEST(Gaugebench, CheckLintsWhatTheScriptsNameAgainstWhatTheModuleReads) {
  const std::string xml = KZO_TOOLS_DATA "/xml/typo_and_bool.xml";
  cResult r = Bench({"check", "--sim-root", KZO_EXAMPLE_SIM, "--param",
                     ".\\SimObjects\\Airplanes\\KZO Example\\panel\\kzo_sound.ini", "--xml", xml});
  // Sounds nothing writes the commands of can never play: errors, so check fails.
  EXPECT_EQ(r.exitCode, 1) << r.output;
  for (const std::string& text :
       {xml + ":6: warning: L:example_strater is written but neither a sound slot nor the module nor any XML gauge "
              "reads it; did you mean example_starter?",
        xml + ":7: warning: the unit \"bool\" on example_idle",
        std::string("kzo_sound.ini:27: error: slot 03: no XML gauge writes its command variable example_callout, so "
                    "it never plays"),
        std::string("errors: 3\n"), std::string("warnings: 2\n"),
        std::string("every slot can play; 3 errors in the panel.cfg and the XML gauges")}) {
    EXPECT_NE(r.output.find(text), std::string::npos) << "missing \"" << text << "\" in:\n" << r.output;
  }
  // A slot the gauge writes is not listed.
  EXPECT_EQ(r.output.find("command variable example_idle"), std::string::npos) << r.output;
}

// --- Scenarios that fail, scenarios and arguments that are wrong ---------------------------------

struct cRunCase {
  const char* name;
  const char* scenario;  // written to test.scenario; empty: none
  std::vector<std::string> arguments;  // after "run FILE"; "@" stands for the scenario file
  int exitCode;
  std::vector<std::string> said;  // texts the output holds ("@" for the scenario file's path)
};

void PrintTo(const cRunCase& c, std::ostream* os) { *os << c.name; }

class RunCases : public ::testing::TestWithParam<cRunCase> {};

TEST_P(RunCases, ExitAndSay) {
  const cRunCase& c = GetParam();
  const fs::path dir = WorkFolder();
  const std::string file = WriteScenario(dir, c.scenario).string();
  std::vector<std::string> args = {"run", file, "--sim-root", KZO_EXAMPLE_SIM};
  for (const std::string& a : c.arguments) args.push_back(a == "@" ? file : a);
  // These scenarios write the module's variables themselves: the panel's XML gauge stays out.
  if (std::find(c.arguments.begin(), c.arguments.end(), "--xml") == c.arguments.end()) args.push_back("--no-xml");
  cResult r = Bench(args);
  EXPECT_EQ(r.exitCode, c.exitCode) << r.output;
  for (std::string text : c.said) {
    if (text.compare(0, 1, "@") == 0) text = file + text.substr(1);
    EXPECT_NE(r.output.find(text), std::string::npos) << "missing \"" << text << "\" in:\n" << r.output;
  }
}


const std::string kWrongExpectation = WithParam(
    "at 1.0 set example_idle 2\n"
    "at 1.2 expect example_idle 5\n"
    "at 1.2 expect example_idle 2\n"
    "at 1.5 expect no_such_variable 0\n");
// The slot's buffer as expect-sound sees it, without XML: the state, volume and rate.
const std::string kExpectSound = WithParam(
    "at 0.3 expect-sound 01 idle\n"
    "at 1.0 set example_idle 2\n"
    "at 1.2 expect-sound 01 looping volume -600 freq 22050\n"
    "at 1.2 expect-sound example_idle looping volume -590 +-10\n"
    "at 1.2 expect-sound 1 once\n"
    "at 1.2 expect-sound 01 looping volume -500\n"
    "at 1.2 expect-sound 01 looping freq 11025 +-5\n"
    "at 1.2 expect-sound 07 idle\n"
    "at 1.5 set example_idle 0\n"
    "at 1.7 expect-sound 01 idle volume -600\n");
const std::string kWithoutSimConnect = WithParam(
    "simconnect off\n"
    "at 0.5 expect SimConnected 0\n"
    "at 1.0 set example_idle 2\n"
    "at 1.2 expect kzo_volume_played -600.25 \xC2\xB1" "0.5\n"
    "at 2.0 pause on\n"
    "at 2.3 expect FSSimIsPaused 1\n"
    "at 2.3 expect SoundIsMuted 1\n"
    "at 3.0 pause off\n"
    "at 3.3 expect SoundIsMuted 0\n"
    "at 4.0 sound off\n"
    "at 4.1 expect FSSoundIsOn 0\n"
    "at 4.2 expect SoundIsMuted 1\n"
    "at 5.0 key 65692 7\n"
    "at 5.2 expect FSSoundIsOn 7\n"
    "at 5.2 expect SoundIsMuted 0\n");
// Buffers lost for good cost one second of restore waits in one update; a reset after the device
// is back plays again. A refused step fails the one slot it meets.
const std::string kLostDevice = WithParam(
    "simconnect off\n"
    "at 1.0 set example_idle 2\n"
    "at 1.3 expect example_idle 2\n"
    "at 1.5 device lost\n"
    "at 2.0 expect example_idle -1\n"
    "at 2.0 expect-message PL - Play Sound Failed\n"
    "at 3.0 device back\n"
    "at 3.1 set example_idle 10\n"
    "at 3.3 set example_idle 2\n"
    "at 3.6 expect example_idle 2\n"
    "at 3.6 expect kzo_volume_played 0\n"  // started anew: the reset gave the slot volume 0
    "at 4.0 device fail SetVolume DSERR_INVALIDCALL 1\n"
    "at 4.1 set example_click 1\n"
    "at 4.5 expect example_click -1\n"
    "at 4.5 expect example_idle 2\n");
// A start-up refused until the device is back: one report, no command run meanwhile.
const std::string kStartupRefused = WithParam(
    "simconnect off\n"
    "at 0 device fail CooperativeLevel DSERR_INVALIDPARAM\n"
    "at 1.0 set example_idle 2\n"
    "at 3.0 expect example_idle 2\n"
    "at 3.0 expect kzo_volume_played 0\n"
    "at 3.0 expect-message Location 11\n"
    "at 3.0 device back\n"
    "at 4.2 expect kzo_volume_played -600\n");

INSTANTIATE_TEST_SUITE_P(
    Gaugebench, RunCases,
    ::testing::Values(
        cRunCase{"WrongExpectationExitsOneAndNamesIt", kWrongExpectation.c_str(), {}, 1,
                 {"FAILED at 1.200 s (line 3): example_idle: expected 5, actual 2",
                  "FAILED at 1.500 s (line 5): no_such_variable: expected 0, actual no such variable",
                  "3 expectations, 2 failed"}},
        cRunCase{"WithoutSimConnectPauseAndSoundGoThroughTheHost", kWithoutSimConnect.c_str(), {}, 0,
                 {"9 expectations, 0 failed", "SimConnect link down"}},
        cRunCase{"LostDeviceCostsOneSecondInOneUpdate", kLostDevice.c_str(), {}, 0,
                 {"7 expectations, 0 failed; 3 message boxes", "longest update 1.000 s of host time"}},
        cRunCase{"StartupRefusedUntilTheDeviceIsBack", kStartupRefused.c_str(), {}, 0,
                 {"4 expectations, 0 failed; 2 message boxes", "longest update 0.000 s of host time"}},
        cRunCase{"UnknownDeviceStep", "at 1 device fail Bogus 0x88780032\n", {}, 2,
                 {"@:1: unknown DirectSound step \"Bogus\" (one of Create, CooperativeLevel,"}},
        cRunCase{"DeviceLostOnNoSuchDevice", "at 1 device lost speakers\n", {}, 2,
                 {"@:1: expected primary or voice, found \"speakers\""}},
        cRunCase{"ExpectSoundChecksTheBuffer", kExpectSound.c_str(), {}, 1,
                 {"8 expectations, 4 failed",
                  "FAILED at 1.200 s (line 6): slot 01 (example_idle): expected once, but it is looping",
                  "FAILED at 1.200 s (line 7): slot 01 (example_idle): expected looping, volume -500, but it has volume -600",
                  "FAILED at 1.200 s (line 8): slot 01 (example_idle): expected looping, 11025 Hz, but it plays at 22050 Hz",
                  "FAILED at 1.200 s (line 9): expect-sound: no slot \"07\""}},
        cRunCase{"ClickWithoutXmlGauges", "at 1 click panel mute\n", {}, 1,
                 {"click panel mute: no XML gauge is named \"panel\" (loaded: none)"}},
        cRunCase{"RampWithoutOver", "at 1 ramp rpm 0 2400 in 10\n", {}, 2,
                 {"@:1: expected \"ramp VAR FROM TO [UNIT] OVER SECONDS\""}},
        cRunCase{"RampOverNothing", "at 1 ramp rpm 0 2400 rpm over 0\n", {}, 2,
                 {"@:1: the ramp's time \"0\" is not a number of seconds above 0"}},
        cRunCase{"SimValueThatIsNoNumber", "at 1 sim \"GENERAL ENG RPM:1\" fast\n", {}, 2,
                 {"@:1: the value \"fast\" is not a number"}},
        cRunCase{"ExpectSoundUnknownState", "at 1 expect-sound 00 playing\n", {}, 2,
                 {"@:1: expected idle, once or looping, found \"playing\""}},
        cRunCase{"ExpectSoundUnknownProperty", "at 1 expect-sound 00 once pan 3\n", {}, 2,
                 {"@:1: expected \"expect-sound SLOT idle|once|looping"}},
        cRunCase{"XmlFileMissing", "at 1 end\n", {"--xml", "/nonexistent/gauge.xml"}, 2,
                 {"the XML gauge file /nonexistent/gauge.xml does not exist"}},
        cRunCase{"UnknownActionNamesFileAndLine", "param x.ini\nat 1 sett example_idle 2\n", {}, 2,
                 {"@:2: unknown action \"sett\""}},
        cRunCase{"TimeThatIsNoNumber", "\n\nat soon set example_idle 2\n", {}, 2,
                 {"@:3: the time \"soon\" is not a number of seconds"}},
        cRunCase{"TimeGoingBackwards", "at 2 set a 1\nat 1 set a 2\n", {}, 2, {"@:2: the time 1 is earlier"}},
        cRunCase{"HeaderAfterAction", "at 1 set a 1\nrate 20\n", {}, 2, {"@:2: the header line \"rate\" must come before"}},
        cRunCase{"ValueThatIsNoNumber", "at 1 expect a one\n", {}, 2, {"@:1: the value \"one\" is not a number"}},
        cRunCase{"LineAfterEnd", "at 1 end\nat 2 set a 1\n", {}, 2, {"@:2: nothing may follow \"end\""}},
        cRunCase{"MissingGaugeFile", "at 1 end\n", {"--gauge", "/nonexistent/kzo.gau"}, 2,
                 {"the gauge module file /nonexistent/kzo.gau does not exist"}},
        cRunCase{"ModuleWithoutLinkage", "at 1 end\n", {"--gauge", KZO_NOT_A_GAUGE}, 2,
                 {"the module exports no Linkage or no ImportTable"}},
        cRunCase{"UnknownOption", "at 1 end\n", {"--bogus"}, 2, {"unknown option \"--bogus\""}},
        cRunCase{"BadHostVersion", "at 1 end\n", {"--host-version", "10.0"}, 2, {"--host-version: \"10.0\""}}),
    [](const ::testing::TestParamInfo<cRunCase>& info) { return std::string(info.param.name); });

TEST(Gaugebench, MissingScenarioFileExitsTwo) {
  cResult r = Bench({"run", "/nonexistent/x.scenario"});
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_NE(r.output.find("/nonexistent/x.scenario: cannot open the scenario file"), std::string::npos) << r.output;
}

// What a script needs of a scenario before it runs one: the header as a run takes it.
TEST(Gaugebench, ScenarioHeaderSaysWhatARunTakesWithTheDefaults) {
  const fs::path dir = WorkFolder();
  const std::string root = fs::weakly_canonical(dir).string();
  struct cCase {
    std::string scenario;
    int exitCode;
    std::string said;
  } cases[] = {
      {"sim-root sim/../aircraft \nhost-version 9.1.0.77\nsimconnect off\nat 1 end\n", 0,
       "sim-root " + root + "/aircraft\nhost-version 9.1.0.77\nsimconnect off\n"},
      {"host-version none\nat 1 end\n", 0, "sim-root none\nhost-version none\nsimconnect on\n"},
      {"at 1 end\n", 0, "sim-root none\nhost-version 10.0.61637.0\nsimconnect on\n"},
      {"simconnect maybe\n", 2, "test.scenario:1: expected \"simconnect on|off\""},
  };
  for (const cCase& c : cases) {
    cResult r = Bench({"scenario-header", WriteScenario(dir, c.scenario).string()});
    EXPECT_EQ(r.exitCode, c.exitCode) << c.scenario << r.output;
    if (c.exitCode == 0) {
      EXPECT_EQ(r.output, c.said) << c.scenario;
    } else {
      EXPECT_NE(r.output.find(c.said), std::string::npos) << c.said << " in:\n" << r.output;
    }
  }
  cResult missing = Bench({"scenario-header", "/nonexistent/x.scenario"});
  EXPECT_EQ(missing.exitCode, 2);
  EXPECT_NE(missing.output.find("/nonexistent/x.scenario: cannot open the scenario file"), std::string::npos);
}

// --- check -------------------------------------------------------------------------------------------

struct cCheckCase {
  const char* name;
  const char* simRoot;  // "example" or "data"
  const char* param;
  int exitCode;
  std::vector<std::string> said;
};

void PrintTo(const cCheckCase& c, std::ostream* os) { *os << c.name; }

class CheckCases : public ::testing::TestWithParam<cCheckCase> {};

TEST_P(CheckCases, ListsEachProblem) {
  const cCheckCase& c = GetParam();
  const std::string root = std::strcmp(c.simRoot, "example") == 0 ? KZO_EXAMPLE_SIM
                           : std::strcmp(c.simRoot, "panel") == 0 ? KZO_TOOLS_DATA "/panelcfg"
                                                                  : KZO_TOOLS_DATA "/broken";
  cResult r = Bench({"check", "--sim-root", root, "--param", c.param});
  EXPECT_EQ(r.exitCode, c.exitCode) << r.output;
  for (const std::string& text : c.said) {
    EXPECT_NE(r.output.find(text), std::string::npos) << "missing \"" << text << "\" in:\n" << r.output;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Gaugebench, CheckCases,
    ::testing::Values(
        cCheckCase{"BrokenConfiguration", "data", ".\\broken.ini", 1,
                   {"slot 00: the file ", "missing.wav does not exist",
                    "slot 01: the WAV reader refuses ", "MMIOERR_INVALIDFILE",
                    "slot 02: the audio device refuses the format of ", "(PCM, 3 channels, 16 bits, 8000 Hz)",
                    "slots 00 and 01 share the command variable broken_a",
                    "slots 03 and 04 name the same file",
                    "slot 03: the volume \"80\" is a percentage, which switches every volume variable",
                    "ErrorFlag 50 is not allowed",
                    "[Config] MaxSound (line 4) is not a key the module reads",
                    "[Sounds] Sound1 (line 13) is never read",
                    "slot 05 has variables but no [Sounds] Sound05",
                    "slot 05: its volume variable broken_f_volume is set to 0 in hundredths of a decibel",
                    "1258 clipped samples", "DC offset +0.0455", "(clicks when looped)",
                    "4 cannot play (slots 00, 01, 02, 05)"}},
        cCheckCase{"MaxSoundsCut", "data", ".\\many.ini", 1,
                   {"MaxSounds \"12345\": only its first four characters are read (\"1234\")",
                    "MaxSounds \"1234\" is cut to 1000", "slots 01 to 999  no keys in any section",
                    "slot 00 has [Sounds] Sound00 but no [LVars] Lvar00", "result: 1000 slots, 999 cannot play"}},
        cCheckCase{"MissingConfigurationFile", "data", ".\\absent.ini", 1,
                   {"absent.ini does not exist: the module uses ", "module said: Config File Not Found"}},
        cCheckCase{"PanelCfgGaugesFoundWithoutRegardToCase", "panel", ".\\plane\\panel\\sound.ini", 1,
                   {"panelcfg/plane/panel/panel.cfg",
                    "gauge00=kzo_fsx_xml_sound!Sound (line 4): the sound module",
                    "gauge01=KZO_EXAMPLE!Kzo_Sound_Panel (line 5): XML gauge ",
                    "panelcfg/plane/panel/Kzo_Example/kzo_sound_panel.xml",
                    "gauge02=SomeCab!Thing (line 6): in the cabinet file ",
                    "SomeCab.cab: cabinet files are out of the bench's scope",
                    "gauge03=Nowhere!Gauge (line 7): no Nowhere/Gauge.xml in the panel folder or the simulator's Gauges folder"}},
        cCheckCase{"ExampleAircraft", "example", ".\\SimObjects\\Airplanes\\KZO Example\\panel\\kzo_sound.ini", 0,
                   {"slot 03  command example_callout", "loads it on the primary device", "(loops without a click)",
                    "warnings: 0\n", "result: 4 slots, every slot can play"}}),
    [](const ::testing::TestParamInfo<cCheckCase>& info) { return std::string(info.param.name); });

// A 144-byte file whose data chunk declares almost 4 GB: the bench reads what the file holds, in
// pieces, and says the chunk is damaged; it never allocates the declared size.
TEST(Gaugebench, DeclaredDataSizeIsNeverAllocated) {
  const fs::path dir = WorkFolder();
  std::string wav = "RIFF";
  auto put32 = [&wav](uint32_t v) {
    for (int i = 0; i < 4; ++i) wav += static_cast<char>(v >> (8 * i) & 0xFF);
  };
  put32(136);
  wav += "WAVEfmt ";
  put32(16);
  for (uint32_t v : {0x00010001u, 22050u, 44100u, 0x00100002u}) put32(v);
  wav += "data";
  put32(0xFFFFFF00u);
  wav += std::string(100, '\x10');
  ASSERT_EQ(wav.size(), 144u);
  std::ofstream(dir / "hostile.wav", std::ios::binary) << wav;
  std::ofstream(dir / "hostile.ini") << "[Config]\nMaxSounds=1\n[Sounds]\nSound00=hostile.wav\n[LVars]\nLvar00=hostile_a\n";
  const fs::path scenario =
      WriteScenario(dir, "param .\\hostile.ini\nat 0.5 set hostile_a 2\nat 1.0 expect hostile_a -1\nat 1.5 end\n");
  // Far below the declared size, far above what the bench needs (the sanitizers' shadow included).
  constexpr long kPeakKbBound = 400 * 1024;
  const struct {
    const char* name;
    std::vector<std::string> args;
    int exitCode;
    const char* said;
  } cases[] = {
      {"check", {"check", "--sim-root", dir.string(), "--param", ".\\hostile.ini"}, 1, "E_FAIL: a damaged format or data chunk"},
      {"run", {"run", scenario.string(), "--sim-root", dir.string(), "--out", (dir / "out").string()}, 0,
       "1 expectation, 0 failed"},
  };
  for (const auto& c : cases) {
    cResult r = BenchChild(c.args, dir / (std::string(c.name) + ".log"));
    EXPECT_EQ(r.exitCode, c.exitCode) << c.name << ":\n" << r.output;
    EXPECT_NE(r.output.find(c.said), std::string::npos) << c.name << ":\n" << r.output;
    EXPECT_GT(r.peakKb, 0) << c.name;
    EXPECT_LT(r.peakKb, kPeakKbBound) << c.name;
  }
}

// A WAV file of format tag 17 (IMA ADPCM), 8000 Hz mono, one 256-byte block.
std::string ImaAdpcmWave() {
  std::string fmt = std::string("\x11\x00\x01\x00\x40\x1f\x00\x00\xd7\x0f\x00\x00\x00\x01\x04\x00\x02\x00\xf9\x01", 20);
  std::string data(256, '\0');
  auto le32 = [](uint32_t v) { return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)}; };
  std::string body = "WAVEfmt " + le32(fmt.size()) + fmt + "data" + le32(data.size()) + data;
  return "RIFF" + le32(body.size()) + body;
}

// ASCII text as UTF-16LE after the given mark.
std::string Utf16(const std::string& mark, const std::string& text) {
  std::string out = mark;
  for (char c : text) out += std::string{c, '\0'};
  return out;
}

// Configurations with which the aircraft cannot work as meant: check exits 1 and names each.
struct cMisuseCase {
  const char* name;
  std::string ini;
  int exitCode;
  std::vector<std::string> said;
};

void PrintTo(const cMisuseCase& c, std::ostream* os) { *os << c.name; }

class CheckMisuse : public ::testing::TestWithParam<cMisuseCase> {};

TEST_P(CheckMisuse, ExitsAndSaysWhatIsWrong) {
  const cMisuseCase& c = GetParam();
  const fs::path dir = WorkFolder();
  fs::copy_file(fs::path(KZO_TOOLS_DATA) / "broken" / "clipped.wav", dir / "one.wav");
  std::ofstream(dir / "ima.wav", std::ios::binary) << ImaAdpcmWave();
  std::ofstream(dir / "aircraft.ini", std::ios::binary) << c.ini;
  cResult r = Bench({"check", "--sim-root", dir.string(), "--param", ".\\aircraft.ini"});
  EXPECT_EQ(r.exitCode, c.exitCode) << r.output;
  for (const std::string& text : c.said) {
    EXPECT_NE(r.output.find(text), std::string::npos) << "missing \"" << text << "\" in:\n" << r.output;
  }
}

const std::string kGoodSlot = "[Config]\nMaxSounds=1\n[Sounds]\nSound00=one.wav\n[LVars]\nLvar00=engine\n";

INSTANTIATE_TEST_SUITE_P(
    Gaugebench, CheckMisuse,
    ::testing::Values(
        cMisuseCase{"AFineOneHasNoErrorsOrWarnings", kGoodSlot, 0, {"warnings: 0\n", "result: 1 slot, every slot can play\n"}},
        cMisuseCase{"MisspeltSectionOnceAtItsHeader",
                    "[Config]\nMaxSounds=1\n[Sounds]\nSound00=one.wav\n[LVar]\nLvar00=engine\nLvar01=x\n",
                    1,
                    {"errors: 2\n", "[LVar] (line 5) is not a section the module reads: did you mean [LVars]?",
                     "no slot has a command variable of its own ([LVars] is missing or misspelt)",
                     "every slot can play; 2 errors in the configuration"}},
        cMisuseCase{"UnknownSectionListsTheKnownOnes", kGoodSlot + "[Engines]\nx=1\n", 1,
                    {"errors: 1\n", "[Engines] (line 7) is not a section the module reads: the sections are [Config], "
                                   "[Sounds], [LVars], [Volume_Variables], [Pan_Variables] and [Frequency_Variables]",
                     "every slot can play; 1 error in the configuration"}},
        cMisuseCase{"MisspeltKeys",
                    "[Config]\nMaxSounds=2\nVolumVarIn=v\n[Sounds]\nSound00=one.wav\nSond01=one.wav\n"
                    "[LVars]\nLvar00=engine\nLvar1=other\n",
                    1,
                    {"[Config] VolumVarIn (line 3) is not a key the module reads: did you mean VolumeVarIn?",
                     "[Sounds] Sond01 (line 6) is never read: slot keys are Sound00, Sound01, ... Sound10, ...; did you "
                     "mean Sound01?",
                     "[LVars] Lvar1 (line 9) is never read", "did you mean Lvar01?", "3 errors"}},
        cMisuseCase{"NamesWithCommentsBlanksAndQuotes",
                    "[Config]\nMaxSounds=1\nGlobalCommands=globals ; stop all\n[Sounds]\nSound00=one.wav\n"
                    "[LVars]\nLvar00=\" engine\"\n[Pan_Variables]\nLvar00=pan\"\n",
                    0,
                    {"warnings: 3\n",
                     "[Config] GlobalCommands: the variable name \"globals ; stop all\" holds \";\": the INI format has "
                     "no inline comments",
                     "[LVars] Lvar00: the variable name \" engine\" begins or ends with a blank",
                     "[Pan_Variables] Lvar00: the variable name \"pan\"\" holds a quote"}},
        cMisuseCase{"InaudibleVolumes",
                    "[Config]\nMaxSounds=3\n[Sounds]\nSound00=one.wav,-4000\nSound01=one.wav,-4001\nSound02=one.wav,50\n"
                    "[LVars]\nLvar00=a\nLvar01=b\nLvar02=c\n",
                    0,
                    {"slot 01: its volume -4001 is -40.0 dB, too quiet to be heard",
                     "slot 02: its volume -5000 is -50.0 dB, too quiet to be heard", "so 50 is -50 dB)"}},
        cMisuseCase{"FormatTagNamedWithTheConversion",
                    "[Config]\nMaxSounds=1\n[Sounds]\nSound00=ima.wav\n[LVars]\nLvar00=engine\n", 1,
                    {"IMA ADPCM (17)", "convert it to 16-bit PCM: sox IN.wav -b 16 -e signed-integer OUT.wav"}},
        cMisuseCase{"EmptyFile", "", 1, {"aircraft.ini is empty: the module finds no keys in it", "1 error"}},
        cMisuseCase{"BlankFile", " \r\n\r\n", 1, {"aircraft.ini is empty"}},
        cMisuseCase{"Utf16WithoutMark", Utf16("", kGoodSlot), 1,
                    {"aircraft.ini is UTF-16 text without a byte-order mark: the module cannot read it", "errors: 2\n",
                     "slots 00 to 09: no keys and no default files: they cannot play"}},
        cMisuseCase{"Utf16WithMarkIsRead",
                    Utf16("\xFF\xFE", "[Config]\r\nMaxSounds=1\r\n[Sounds]\r\nSound00=one.wav\r\n[LVars]\r\nLvar00=e\r\n"),
                    0,
                    {"text       UTF-16 with a byte-order mark", "slot 00  command e\n", "loads it on the primary device"}},
        cMisuseCase{"BinaryFile", std::string("RIFF\x10\0\0\0WAVEfmt \x01\x02", 18), 1,
                    {"aircraft.ini is not INI text (", "starting \"RIFF\"): the module finds no keys in it", "errors: 2\n",
                     "slots 00 to 09: no keys and no default files: they cannot play"}}),
    [](const ::testing::TestParamInfo<cMisuseCase>& info) { return std::string(info.param.name); });

TEST(Gaugebench, CheckSaysItCannotTellWhereTheModuleGaveNoAnswer) {
  // Without the simulator's window the module's audio never starts, as without an audio device.
  cResult r = Bench({"check", "--sim-root", KZO_EXAMPLE_SIM, "--param",
                     ".\\SimObjects\\Airplanes\\KZO Example\\panel\\kzo_sound.ini", "--no-sim-window"});
  EXPECT_EQ(r.exitCode, 1) << r.output;
  EXPECT_NE(r.output.find("gave no answer to the load (its audio has not started): cannot tell whether it plays"),
            std::string::npos)
      << r.output;
  EXPECT_NE(r.output.find("result: 4 slots, cannot tell for 4 (the module gave no answer"), std::string::npos) << r.output;
  EXPECT_EQ(r.output.find("loads it on the primary device"), std::string::npos) << r.output;
  EXPECT_EQ(r.output.find("can play"), std::string::npos) << r.output;
}

TEST(Gaugebench, ArgumentErrorsAreOneLineWithAPointerToHelp) {
  struct cCase {
    std::vector<std::string> args;
    const char* said;
  } cases[] = {
      {{"run", "x.scenario", "--bogus"}, "gaugebench: unknown option \"--bogus\" (see \"gaugebench run --help\")\n"},
      {{"check", "--rate"}, "(see \"gaugebench check --help\")\n"},
      {{"check", "--timing"}, "gaugebench: --timing belongs to run only (see \"gaugebench check --help\")\n"},
      {{"shell", "--plot", "X"}, "gaugebench: --plot belongs to run only (see \"gaugebench shell --help\")\n"},
      {{"run", "x.scenario", "--no-xml=1"}, "gaugebench: --no-xml takes no value"},
      {{"fly"}, "(see \"gaugebench --help\")\n"},
      {{}, "gaugebench: no command given (see \"gaugebench --help\")\n"},
  };
  for (const cCase& c : cases) {
    cResult r = Bench(c.args);
    EXPECT_EQ(r.exitCode, 2) << r.output;
    EXPECT_EQ(std::count(r.output.begin(), r.output.end(), '\n'), 1) << r.output;
    EXPECT_NE(r.output.find(c.said), std::string::npos) << r.output;
  }
}

TEST(Gaugebench, VersionsOfTheBenchAndTheModuleWhereverTheyShow) {
  const std::string bench = "gaugebench " KZO_VERSION "\n";
  // The module's bitness and system beside its version: the Linux bench's module is a 64-bit one.
  const std::string module = " (file version " KZO_VERSION ".0, 64-bit Linux)\n";
  struct cCase {
    std::vector<std::string> args;
    int exitCode;
    std::vector<std::string> said;
  } cases[] = {
      {{"--version"}, 0, {bench, module}},
      {{"--version", "--gauge", KZO_NOT_A_GAUGE},
       0,
       {bench, std::string(KZO_NOT_A_GAUGE) + " (no file version, 64-bit Linux)\n"}},
      {{"--version", "--gauge"}, 2, {"--version takes only --gauge FILE"}},
      {{"check", "--sim-root", KZO_EXAMPLE_SIM}, 1, {"  bench      " + bench, module}},
      {{"run", KZO_EXAMPLE_SCENARIO, "--sim-root", KZO_EXAMPLE_SIM}, 0, {"  bench      " + bench, module}},
  };
  for (const cCase& c : cases) {
    cResult r = Bench(c.args);
    EXPECT_EQ(r.exitCode, c.exitCode) << r.output;
    for (const std::string& text : c.said) EXPECT_NE(r.output.find(text), std::string::npos) << text << " in:\n" << r.output;
  }
}

// A minimal PE image header for the machine: the DOS header's offset, "PE\0\0" and the machine.
std::string PeHeader(uint16_t machine) {
  std::string bytes(0x48, '\0');
  bytes[0] = 'M';
  bytes[1] = 'Z';
  bytes[0x3C] = 0x40;
  bytes.replace(0x40, 4, std::string("PE\0\0", 4));
  bytes[0x44] = static_cast<char>(machine & 0xFF);
  bytes[0x45] = static_cast<char>(machine >> 8);
  return bytes;
}

// A module file this bench cannot load is told apart by its header and sent to the bench that
// loads it, or named as damaged: one line, exit 2, whatever the file holds.
TEST(Gaugebench, AModuleOfAnotherKindIsNamedAndSentToItsBench) {
  const std::string module = ReadText(fs::path(KZO_GAUGEBENCH).parent_path().parent_path().parent_path() / "src" /
                                      "kzo_fsx_xml_sound.gau");
  ASSERT_GT(module.size(), 4096u);
  const struct {
    const char* name;
    std::string bytes;
    const char* said;
  } cases[] = {
      {"win32", PeHeader(0x14C) + std::string(512, '\0'),
       "is a Windows module (32-bit DLL, for the 32-bit hosts), which this bench cannot load: run it with the Windows "
       "bench gaugebench.exe"},
      {"win64", PeHeader(0x8664), "is a Windows module (64-bit DLL, for the 64-bit hosts), which this bench cannot load: "
                                   "run it with the 64-bit Windows bench \"64-bit hosts\\gaugebench.exe\""},
      {"mz_junk", std::string("MZ\x90\0\3\0\0\0", 8), "is a Windows file but no DLL for x86 or x64"},
      {"text", "[Config]\nMaxSounds=4\n", "is not a module (neither a Windows DLL nor a Linux shared object)"},
      {"truncated_elf", module.substr(0, 3000), "is a damaged Linux module (its ELF header names parts beyond"},
  };
  const fs::path dir = WorkFolder();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path file = dir / (std::string(c.name) + ".gau");
    std::ofstream(file, std::ios::binary) << c.bytes;
    cResult r = Bench({"check", "--gauge", file.string(), "--sim-root", dir.string()});
    EXPECT_EQ(r.exitCode, 2) << r.output;
    EXPECT_NE(r.output.find(file.string() + " " + c.said), std::string::npos) << r.output;
  }
}

// --- --listen --------------------------------------------------------------------------------------

// Sets an environment variable for the programs a test starts, and unsets it again.
class cEnvironment {
 public:
  cEnvironment(const char* name, const std::string& value) : name_(name) { setenv(name, value.c_str(), 1); }
  ~cEnvironment() { unsetenv(name_); }

 private:
  const char* name_;
};

// The frames of interleaved stereo samples that are not silent on both channels, in order.
std::vector<int16_t> Sounding(const int16_t* samples, size_t count) {
  std::vector<int16_t> out;
  for (size_t i = 0; i + 1 < count; i += 2) {
    if (samples[i] != 0 || samples[i + 1] != 0) out.insert(out.end(), samples + i, samples + i + 2);
  }
  return out;
}

TEST(Listen, RunPlaysTheMixLiveThroughTheAudioLibrarysOutput) {
  // SDL's disk output writes what it plays to a file, at the pace of a real device. What the run
  // renders must come out there, after the silence the output starts with.
  const fs::path dir = WorkFolder();
  const std::string file = WriteScenario(dir, WithParam("at 0.1 set example_idle 2\nat 0.6 end\n")).string();
  const fs::path played = dir / "played.raw";
  const cEnvironment driver("SDL_AUDIODRIVER", "disk");
  const cEnvironment output("SDL_DISKAUDIOFILE", played.string());
  cResult r = Bench(
      {"run", file, "--no-xml", "--sim-root", KZO_EXAMPLE_SIM, "--listen", "--render", (dir / "mix.wav").string()});
  ASSERT_EQ(r.exitCode, 0) << r.output;
  EXPECT_NE(r.output.find("note: listening through SDL's disk audio output"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find(", real time"), std::string::npos) << r.output;
  const cWav mix = ReadWav(dir / "mix.wav");
  const std::string raw = ReadText(played);
  std::vector<int16_t> live(raw.size() / 2);
  std::memcpy(live.data(), raw.data(), live.size() * 2);
  const std::vector<int16_t> rendered = Sounding(mix.samples.data(), mix.samples.size());
  ASSERT_GT(rendered.size(), 2u * 44100 / 4);  // the idle loop for half a second
  EXPECT_EQ(Sounding(live.data(), live.size()), rendered);
}

TEST(Listen, BelongsToRunAndShellOnly) {
  cResult r = Bench({"check", "--sim-root", KZO_EXAMPLE_SIM, "--listen"});
  EXPECT_EQ(r.exitCode, 2) << r.output;
  EXPECT_NE(r.output.find("--listen belongs to run and shell only"), std::string::npos) << r.output;
}

TEST(Listen, ShellWithoutAnAudioOutputSaysSoAndGoesOnSilently) {
  const cEnvironment driver("SDL_AUDIODRIVER", "no_such_driver");
  cResult r = Bench({"shell", "--no-xml", "--sim-root", KZO_EXAMPLE_SIM, "--param",
                     ".\\SimObjects\\Airplanes\\KZO Example\\panel\\kzo_sound.ini", "--listen"},
                    "advance 0.1\nset example_idle 2\nstep 2\nsounds\nquit\n");
  EXPECT_EQ(r.exitCode, 0) << r.output;
  for (const char* text : {"note: --listen: no audio output (", "); going on silently",
                           "looping, volume -600, pan 0, 22050 Hz"}) {
    EXPECT_NE(r.output.find(text), std::string::npos) << "missing \"" << text << "\" in:\n" << r.output;
  }
}

// The system's own box windows exist on Windows only: the Linux bench says so and records the
// boxes as always, each with its time.
TEST(Gaugebench, RealBoxesOnLinuxSaysTheBoxesAreRecorded) {
  cResult r = Bench({"run", KZO_COMMANDS_SCENARIO, "--sim-root", KZO_EXAMPLE_SIM, "--real-boxes"});
  EXPECT_EQ(r.exitCode, 0) << r.output;
  for (const char* text : {"note: --real-boxes: this system has no message box windows; the boxes are recorded",
                           "[    0.055 s] message box", " 0 failed; 2 message boxes;"}) {
    EXPECT_NE(r.output.find(text), std::string::npos) << "missing \"" << text << "\" in:\n" << r.output;
  }
}

// Every loaded sound keeps its file open: started with a soft limit of 64 files, the bench raises
// it to the hard limit so that 200 sounds load.
TEST(Gaugebench, ManySoundsLoadAboveASmallSoftFileLimit) {
  constexpr int kSounds = 200;
  rlimit hard{};
  ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &hard), 0);
  if (hard.rlim_max < 2 * kSounds) GTEST_SKIP() << "the hard file limit itself is below " << 2 * kSounds;
  const fs::path dir = WorkFolder();
  std::string ini = "[Config]\nMaxSounds=" + std::to_string(kSounds) + "\n[Sounds]\n";
  std::string lvars = "[LVars]\n";
  for (int i = 0; i < kSounds; ++i) {
    char number[8];
    std::snprintf(number, sizeof number, "%02d", i);
    std::string wav = "RIFF";
    auto put32 = [&wav](uint32_t v) {
      for (int b = 0; b < 4; ++b) wav += static_cast<char>(v >> (8 * b) & 0xFF);
    };
    put32(36 + 100);
    wav += "WAVEfmt ";
    put32(16);
    for (uint32_t v : {0x00010001u, 22050u, 44100u, 0x00100002u}) put32(v);
    wav += "data";
    put32(100);
    wav += std::string(100, static_cast<char>(i));  // each file its own sound
    std::ofstream(dir / ("s" + std::string(number) + ".wav"), std::ios::binary) << wav;
    ini += "Sound" + std::string(number) + "=s" + number + ".wav\n";
    lvars += "Lvar" + std::string(number) + "=many_" + number + "\n";
  }
  std::ofstream(dir / "many.ini") << ini << lvars;
  cResult r = BenchChild({"check", "--sim-root", dir.string(), "--param", ".\\many.ini"}, dir / "check.log",
                         {.softFileLimit = 64});
  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_NE(r.output.find("result: 200 slots, every slot can play"), std::string::npos) << r.output;
  EXPECT_EQ(r.output.find("MMIOERR_TOOMANYOPENFILES"), std::string::npos) << r.output;
}

// --- shell -------------------------------------------------------------------------------------------

TEST(Gaugebench, ShellListsABufferUnderTheSlotsThatLoadedIt) {
  // Two byte-identical files under different names are two sounds; two slots naming one file share one.
  const fs::path dir = WorkFolder();
  for (const char* name : {"a.wav", "b.wav"}) fs::copy_file(fs::path(KZO_TOOLS_DATA) / "broken" / "clipped.wav", dir / name);
  std::ofstream(dir / "twins.ini") << "[Config]\nMaxSounds=3\n[Sounds]\nSound00=a.wav\nSound01=b.wav\nSound02=A.WAV\n"
                                      "[LVars]\nLvar00=s0\nLvar01=s1\nLvar02=s2\n";
  cResult r = Bench({"shell", "--sim-root", dir.string(), "--param", ".\\twins.ini"},
                    "advance 0.3\nset s1 12\nstep 2\nsounds\nset s0 12\nstep 2\nsounds\nquit\n");
  const size_t second = r.output.find("  slot 00", r.output.find("  slot 00") + 1);
  ASSERT_NE(second, std::string::npos) << r.output;
  const std::string first = r.output.substr(0, second), later = r.output.substr(second);
  auto buffersUnder = [](const std::string& text, const char* slot) {
    const size_t at = text.find(std::string("  slot ") + slot);
    const size_t next = text.find("  slot ", at + 1);
    const std::string part = text.substr(at, next == std::string::npos ? std::string::npos : next - at);
    std::vector<std::string> ids;
    for (size_t b = part.find("buffer "); b != std::string::npos; b = part.find("buffer ", b + 1)) {
      ids.push_back(part.substr(b + 7, part.find(' ', b + 7) - b - 7));
    }
    return ids;
  };
  EXPECT_TRUE(buffersUnder(first, "00").empty()) << first;
  ASSERT_EQ(buffersUnder(first, "01").size(), 1u) << first;
  EXPECT_TRUE(buffersUnder(first, "02").empty()) << first;
  ASSERT_EQ(buffersUnder(later, "00").size(), 1u) << later;
  EXPECT_EQ(buffersUnder(later, "01"), buffersUnder(first, "01")) << later;
  EXPECT_EQ(buffersUnder(later, "02"), buffersUnder(later, "00")) << later;
  EXPECT_NE(buffersUnder(later, "00"), buffersUnder(later, "01")) << later;
}

TEST(Gaugebench, ShellTakesTheScenarioActionsAndLooksAround) {
  cResult r = Bench({"shell", "--no-xml", "--sim-root", KZO_EXAMPLE_SIM, "--param",
                     ".\\SimObjects\\Airplanes\\KZO Example\\panel\\kzo_sound.ini"},
                    "advance 0.3\n"
                    "set example_idle 2\n"
                    "step 2\n"
                    "get example_idle\n"
                    "expect example_idle 2\n"
                    "expect example_idle 3\n"
                    "sounds\n"
                    "vars starter\n"
                    "pause on\n"
                    "advance 0.2\n"
                    "get SoundIsMuted\n"
                    "pause off\n"
                    "device lost primary\n"
                    "advance 0.2\n"
                    "get example_idle\n"
                    "time\n"
                    "bogus\n"
                    "quit\n");
  EXPECT_EQ(r.exitCode, 1) << r.output;  // one expectation failed
  for (const char* text : {"example_idle = 2\n", "ok\n", "FAILED example_idle: expected 3, actual 2",
                           "looping, volume -600, pan 0, 22050 Hz", "example_starter = 0", "SoundIsMuted = 1",
                           "example_idle = -1\n", "updates, the longest 1.000 s\n", "unknown action \"bogus\""}) {
    EXPECT_NE(r.output.find(text), std::string::npos) << "missing \"" << text << "\" in:\n" << r.output;
  }
}

}  // namespace
