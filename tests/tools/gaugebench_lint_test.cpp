// The run's lint of the classic XML sound mistakes: each fixture makes one of them (or its right
// form, which must stay quiet) on the example aircraft.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bench_test_support.h"

namespace {

using namespace bench_test;

struct cLintCase {
  const char* name;
  const char* script;    // the <Value> of one gauge, run at 18 Hz; empty: no gauge (--no-xml)
  const char* mouse;     // a <Click> script of its mouse area "button"; empty: none
  const char* scenario;  // after the param line
  std::vector<const char*> said;     // texts the lint says
  std::vector<const char*> notSaid;  // texts it must not say
};

void PrintTo(const cLintCase& c, std::ostream* os) { *os << c.name; }

class RunLint : public ::testing::TestWithParam<cLintCase> {};

TEST_P(RunLint, SaysWhatIsWrongAndNothingElse) {
  const cLintCase& c = GetParam();
  const fs::path dir = WorkFolder();
  std::vector<std::string> args = {"run", (dir / "test.scenario").string(), "--sim-root", KZO_EXAMPLE_SIM};
  if (*c.script != '\0') {
    std::ofstream(dir / "lint.xml") << "<Gauge Name=\"Lint\" Version=\"1.0\">\n  <Update Frequency=\"18\"/>\n"
                                    << "  <Element>\n    <Select>\n      <Value>" << c.script << "</Value>\n"
                                    << "    </Select>\n  </Element>\n"
                                    << (*c.mouse != '\0' ? std::string("  <Mouse><Area Left=\"0\" Top=\"0\" Width=\"9\" "
                                                                       "Height=\"9\"><Tooltip ID=\"button\">b</Tooltip><Click>") +
                                                               c.mouse + "</Click></Area></Mouse>\n"
                                                         : std::string())
                                    << "</Gauge>\n";
    args.push_back("--xml");
    args.push_back((dir / "lint.xml").string());
  } else {
    args.push_back("--no-xml");
  }
  std::ofstream(dir / "test.scenario") << kParam << c.scenario;
  const cResult r = Bench(args);
  ASSERT_NE(r.output.find("summary:"), std::string::npos) << r.output;
  const std::string lint = r.output.substr(r.output.find("summary:"));
  for (const char* text : c.said) EXPECT_NE(lint.find(text), std::string::npos) << "missing \"" << text << "\" in:\n" << lint;
  for (const char* text : c.notSaid) EXPECT_EQ(lint.find(text), std::string::npos) << "unwanted \"" << text << "\" in:\n" << lint;
}

const char* kRetrigger = "again right after the module's answer";
const char* kThroughMute = "is heard through the mute";

INSTANTIATE_TEST_SUITE_P(
    Mistakes, RunLint,
    ::testing::Values(
        // The click played whenever the module has answered: it starts over and over.
        cLintCase{"retriggering_click", "(L:example_click, number) 0 == if{ 1 (&gt;L:example_click, number) }", "",
                  "at 3 end\n", {kRetrigger, "example_click (slot 02)", "lint.xml:5"}, {}},
        // The same click on each press of a button, pressed often: an edge, not a retrigger.
        cLintCase{"click_on_each_press", "", "1 (&gt;L:example_click, number)",
                  "at 0.5 click lint button\nat 0.7 click lint button\nat 0.9 click lint button\nat 1.1 click lint button\n"
                  "at 1.3 click lint button\nat 1.5 click lint button\nat 1.7 click lint button\nat 1.9 click lint button\n"
                  "at 2.1 click lint button\nat 2.3 click lint button\nat 2.5 click lint button\nat 3 end\n",
                  {}, {kRetrigger}},
        cLintCase{"rising_edge_each_update", "(L:my_switch, bool) (L:my_switch_was, bool) ! and "
                  "if{ 1 (&gt;L:example_click, number) } (L:my_switch, bool) (&gt;L:my_switch_was, bool)", "",
                  "at 0.5 set my_switch 1\nat 1 set my_switch 0\nat 1.5 set my_switch 1\nat 3 end\n", {}, {kRetrigger, "did you mean"}},
        // Names of the scenario that nothing reads, with the name it most likely meant.
        cLintCase{"simulator_variable_typo", "(A:GENERAL ENG RPM:1, rpm) 100 / (&gt;L:example_idle_freq, number)", "",
                  "at 0.5 sim \"GENERAL ENG RMP:1\" 1000 rpm\nat 1 end\n",
                  {"test.scenario:2: warning: the scenario sets the simulator variable \"GENERAL ENG RMP:1\"",
                   "did you mean \"GENERAL ENG RPM:1\"?"}, {}},
        cLintCase{"named_variable_typo", "", "", "at 0.5 set example_idle_volum -100\nat 0.6 set cub_stal 1\nat 1 end\n",
                  {"the scenario sets L:example_idle_volum but", "did you mean example_idle_volume?",
                   "the scenario sets L:cub_stal but neither the module nor any XML gauge reads it\n"}, {}},
        cLintCase{"names_that_are_read", "(A:GENERAL ENG RPM:1, rpm) (L:my_in, number) + (&gt;L:example_idle_freq, number)", "",
                  "at 0.5 sim \"GENERAL ENG RPM:1\" 1000 rpm\nat 0.5 set my_in 2\nat 0.5 set example_idle_volume -10\n"
                  "at 1 end\n", {}, {"the scenario sets"}},
        // A gauge's own memory read under a misspelt name: it stays 0.
        cLintCase{"memory_variable_typo", "(L:my_switch, bool) (L:my_switch_was, bool) != if{ 1 (&gt;L:example_click, number) } "
                  "(L:my_switch, bool) (&gt;L:my_swich_was, bool)", "", "at 1 end\n",
                  {"L:my_switch_was is read but nothing writes it, so it stays 0; did you mean my_swich_was?"}, {}},
        // A volume set while the user muted every sound is heard at once; set after 3 it is not.
        cLintCase{"volume_while_muted", "", "",
                  "at 0.5 set example_idle 2\nat 1 set example_sound_globals 2\nat 2 set example_idle_volume -1000\nat 3 end\n",
                  {kThroughMute, "slot 01 (example_idle)", "muted by the user (global command 2)"}, {}},
        cLintCase{"volume_after_unmute", "", "",
                  "at 0.5 set example_idle 2\nat 1 set example_sound_globals 2\nat 2 set example_sound_globals 3\n"
                  "at 2.5 set example_idle_volume -1000\nat 3 end\n", {}, {kThroughMute}},
        // In a pause the volume variable waits, but a command's input volume (3) is applied.
        cLintCase{"volume_variable_while_paused", "", "",
                  "at 0.5 set example_idle 2\nat 1 pause on\nat 2 set example_idle_volume -1000\nat 3 end\n", {}, {kThroughMute}},
        cLintCase{"volume_command_while_paused", "", "",
                  "at 0.5 set example_idle 2\nat 1 pause on\nat 2 set example_volume_in -500\nat 2 set example_idle 3\nat 3 end\n",
                  {kThroughMute, "muted by the pause"}, {}}),
    [](const ::testing::TestParamInfo<cLintCase>& info) { return std::string(info.param.name); });

}  // namespace
