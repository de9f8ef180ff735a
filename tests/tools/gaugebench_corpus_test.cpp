// Constructs of real aircraft gauges, one fixture each in both schemas, run by check and run as the
// simulator runs them: what the bench runs, what it says, and what it says it does not run.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bench_test_support.h"

namespace {

using namespace bench_test;

struct cCorpusCase {
  const char* construct;  // the fixtures corpus/old_NAME.xml and corpus/new_NAME.xml
  const char* scenario;   // timed lines; GAUGE stands for the gauge's name
  std::vector<const char*> checkSays;  // in check's output
  std::vector<const char*> runSays;    // in run's output
  std::vector<const char*> neverSaid;  // in neither
};

void PrintTo(const cCorpusCase& c, std::ostream* os) { *os << c.construct; }

std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) text.replace(at, from.size(), to);
  return text;
}

class Corpus : public ::testing::TestWithParam<cCorpusCase> {};

TEST_P(Corpus, RunsAsTheSimulatorRunsIt) {
  const cCorpusCase& c = GetParam();
  for (const char* schema : {"old_", "new_"}) {
    SCOPED_TRACE(schema);
    const std::string name = std::string(schema) + c.construct;
    const std::string xml = std::string(KZO_TOOLS_DATA) + "/xml/corpus/" + name + ".xml";
    const cResult check = Bench({"check", "--sim-root", KZO_EXAMPLE_SIM, "--param",
                                 ".\\SimObjects\\Airplanes\\KZO Example\\panel\\kzo_sound.ini", "--xml", xml});
    for (const char* text : c.checkSays) {
      EXPECT_NE(check.output.find(text), std::string::npos) << "missing \"" << text << "\" in:\n" << check.output;
    }
    const fs::path dir = WorkFolder();
    std::ofstream(dir / "corpus.scenario") << kParam << Replaced(c.scenario, "GAUGE", name);
    const cResult run = Bench({"run", (dir / "corpus.scenario").string(), "--sim-root", KZO_EXAMPLE_SIM, "--xml", xml});
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("summary:"), std::string::npos) << run.output;
    for (const char* text : c.runSays) {
      EXPECT_NE(run.output.find(text), std::string::npos) << "missing \"" << text << "\" in:\n" << run.output;
    }
    for (const char* text : c.neverSaid) {
      EXPECT_EQ(check.output.find(text), std::string::npos) << "unwanted \"" << text << "\" in:\n" << check.output;
      EXPECT_EQ(run.output.find(text), std::string::npos) << "unwanted \"" << text << "\" in:\n" << run.output;
    }
  }
}

const char* kNotCompiled = "do not compile";

INSTANTIATE_TEST_SUITE_P(
    Constructs, Corpus,
    ::testing::Values(
        // Custom gauge variables read 0 and resource strings an empty text; the rest of the script runs.
        cCorpusCase{"custom_vars", "at 0.5 expect corpus_result 5\nat 0.5 expect corpus_text 0\nat 1 end\n",
                    {"C:fs9gps:FlightPlanWaypointsNumber is a custom gauge variable the bench does not have",
                     "2 C: or R: variables (read as 0 or an empty text)"},
                    {"R:1:TT_GAUGE_TOOLTIP is a resource string"}, {kNotCompiled, "unknown variable kind"}},
        // The newer schema's <MouseClick><Script> runs on a click, as the older <Click> does.
        cCorpusCase{"mouse_script", "at 0.5 click GAUGE button\nat 0.6 click GAUGE 0\nat 0.7 expect corpus_result 2\nat 1 end\n",
                    {}, {}, {kNotCompiled}},
        // A stray } is a warning at its place, and the script runs on.
        cCorpusCase{"stray_brace", "at 0.5 expect corpus_result 1\nat 0.5 expect corpus_after 2\nat 1 end\n",
                    {"'}' without an open if{ or els{ is ignored"}, {"'}' without an open if{ or els{ is ignored"},
                    {kNotCompiled}},
        // One looping macro used twice: each jump goes to the label of its own copy.
        cCorpusCase{"repeated_label", "at 0.5 expect corpus_result 14\nat 1 end\n",
                    {"label :1 defined twice"}, {}, {kNotCompiled}},
        // Comments hold prose and scripts that never run.
        cCorpusCase{"comment", "at 1 expect corpus_result 18 +-1\nat 1 end\n", {}, {}, {"unknown operator", kNotCompiled}},
        cCorpusCase{"scmi", "at 0.5 expect corpus_result 0\nat 1 end\n", {}, {}, {"unknown operator", kNotCompiled}},
        // The simulator's spellings and the radios' codings convert.
        cCorpusCase{"units",
                    "at 0.2 sim \"CORPUS TEMPERATURE\" 100 celsius\nat 0.2 sim \"COM ACTIVE FREQUENCY:1\" 120.95 MHz\n"
                    "at 0.2 sim \"CORPUS CURRENT\" 3 amperes\n"
                    "at 0.5 expect corpus_result 212 +-0.001\nat 0.5 expect corpus_com 8341\nat 0.5 expect corpus_amps 3\n"
                    "at 1 end\n",
                    {}, {}, {"unknown unit"}},
        // Key handlers hear a scenario's key line (at the next update) and a click's K: event (at once).
        cCorpusCase{"key_handler",
                    "at 0.5 key SOUND_TOGGLE\nat 0.6 expect corpus_result 1\nat 0.7 click GAUGE button\n"
                    "at 0.7 expect corpus_battery 10\nat 0.8 key 65552\nat 0.9 expect corpus_result 2\nat 1 end\n",
                    {}, {}, {kNotCompiled}},
        // A text's %( )% scripts run at every update.
        cCorpusCase{"text_script", "at 1 expect corpus_result 18 +-1\nat 1 end\n", {}, {}, {kNotCompiled}},
        // A hidden element's scripts, and its children's, do not run.
        cCorpusCase{"hidden",
                    "at 0.5 expect corpus_visible 0\nat 0.5 set corpus_inner 0\nat 0.5 set corpus_hidden 0\n"
                    "at 0.9 expect corpus_inner 0\nat 1 set corpus_show 1\nat 2 expect corpus_hidden 18 +-1\n"
                    "at 2 expect corpus_inner 18 +-1\nat 2 end\n",
                    {}, {}, {kNotCompiled}},
        // What does not compile is an error and counted in the gauge's line.
        cCorpusCase{"compile_error", "at 0.5 set corpus_result 7\nat 0.9 expect corpus_result 7\nat 1 end\n",
                    {"error: unknown operator 'frob'", "1 script that does not compile"},
                    {"error: unknown operator 'frob'", "1 script that does not compile"}, {}}),
    [](const ::testing::TestParamInfo<cCorpusCase>& info) { return std::string(info.param.construct); });

}  // namespace

namespace {

// A gauge that makes up 20000 names: the lint stays quick and still names the close ones.
TEST(CorpusBounds, TheLintOfManyNamesStaysBounded) {
  const fs::path dir = WorkFolder();
  std::string script;
  for (int i = 0; i < 20000; ++i) script += "1 (&gt;L:made_up_" + std::to_string(i * 7919 % 100003) + ") ";
  script += "(L:made_up_7919x) (L:example_startr, number) +";
  std::ofstream(dir / "many.xml") << "<Gauge Name=\"many\"><Update>" << script << "</Update></Gauge>\n";
  const cResult r = Bench({"check", "--sim-root", KZO_EXAMPLE_SIM, "--param",
                           ".\\SimObjects\\Airplanes\\KZO Example\\panel\\kzo_sound.ini", "--xml", (dir / "many.xml").string()});
  EXPECT_NE(r.output.find("L:made_up_0 is written but"), std::string::npos) << r.output.substr(0, 2000);
  EXPECT_NE(r.output.find("L:made_up_7919x is read but nothing writes it, so it stays 0; did you mean made_up_7919?"),
            std::string::npos);
}

}  // namespace
