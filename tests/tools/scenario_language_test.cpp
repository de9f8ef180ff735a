// The scenario language on text: each verb's forms, its errors, the tolerance in every place it
// goes, and whole scenarios with the line numbers of their mistakes.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "scenario.h"

namespace bench {
namespace {

struct cFormCase {
  const char* line;
  eActionKind kind;
  const char* described;  // DescribeAction of the parse: the fields as the bench reads them
};

void PrintTo(const cFormCase& c, std::ostream* os) { *os << c.line; }

class VerbForms : public ::testing::TestWithParam<cFormCase> {};

TEST_P(VerbForms, ParseToTheirAction) {
  const cFormCase& c = GetParam();
  cAction action;
  std::string problem;
  ASSERT_TRUE(ParseAction(c.line, action, problem)) << problem;
  EXPECT_EQ(action.kind, c.kind);
  EXPECT_EQ(DescribeAction(action), c.described);
}

INSTANTIATE_TEST_SUITE_P(
    Scenario, VerbForms,
    ::testing::Values(
        cFormCase{"set example_idle 2", eActionKind::Set, "set example_idle 2"},
        cFormCase{"SET \"Old Volume Control\" -1.5", eActionKind::Set, "set \"Old Volume Control\" -1.5"},
        cFormCase{"expect a 1", eActionKind::Expect, "expect a 1"},
        cFormCase{"expect a 1 \xC2\xB1" "0.5", eActionKind::Expect, "expect a 1 +-0.5"},
        cFormCase{"expect a 1 \xC2\xB1 0.5", eActionKind::Expect, "expect a 1 +-0.5"},
        cFormCase{"expect a 1 +-0.25", eActionKind::Expect, "expect a 1 +-0.25"},
        cFormCase{"expect a 1 +- 2", eActionKind::Expect, "expect a 1 +-2"},
        cFormCase{"key SOUND_TOGGLE", eActionKind::Key, "key 65552 0"},
        cFormCase{"key sound_set 7", eActionKind::Key, "key 65692 7"},
        cFormCase{"key 0x10 -1", eActionKind::Key, "key 16 4294967295"},
        cFormCase{"pause on", eActionKind::Pause, "pause on"},
        cFormCase{"sound OFF", eActionKind::Sound, "sound off"},
        cFormCase{"simstart", eActionKind::SimStart, "simstart"},
        cFormCase{"simstop # a comment", eActionKind::SimStop, "simstop"},
        cFormCase{"view 3", eActionKind::View, "view 3"},
        cFormCase{"expect-message PL - Play Sound Failed", eActionKind::ExpectMessage,
                  "expect-message PL - Play Sound Failed"},
        cFormCase{"expect-message \"Location 11\" # quoted", eActionKind::ExpectMessage, "expect-message Location 11"},
        cFormCase{"device lost", eActionKind::DeviceLost, "device lost"},
        cFormCase{"device lost voice", eActionKind::DeviceLost, "device lost voice"},
        cFormCase{"DEVICE Lost Primary", eActionKind::DeviceLost, "device lost primary"},
        cFormCase{"device back", eActionKind::DeviceBack, "device back"},
        cFormCase{"device fail lock DSERR_BUFFERLOST", eActionKind::DeviceFail, "device fail Lock 0x88780096"},
        cFormCase{"device fail Play -2005401550 3", eActionKind::DeviceFail, "device fail Play 0x88780032 3"},
        cFormCase{"device fail SetPan ds_no_virtualization", eActionKind::DeviceFail, "device fail SetPan 0x0878000A"},
        cFormCase{"device fail restore E_OUTOFMEMORY 2", eActionKind::DeviceFail, "device fail Restore 0x8007000E 2"},
        cFormCase{"sim \"GENERAL ENG RPM:1\" 2400 rpm", eActionKind::Sim, "sim \"GENERAL ENG RPM:1\" 2400 rpm"},
        cFormCase{"sim X 1", eActionKind::Sim, "sim X 1"},
        cFormCase{"ramp rpm 0 2400 rpm over 10", eActionKind::Ramp, "ramp rpm 0 2400 rpm over 10"},
        cFormCase{"ramp rpm 0 2400 over 10 rpm", eActionKind::Ramp, "ramp rpm 0 2400 rpm over 10"},
        cFormCase{"ramp rpm 0 1 OVER 0.5", eActionKind::Ramp, "ramp rpm 0 1 over 0.5"},
        cFormCase{"click panel mute", eActionKind::Click, "click panel mute"},
        cFormCase{"expect-sound 01 looping", eActionKind::ExpectSound, "expect-sound 01 looping"},
        cFormCase{"expect-sound example_idle once volume -600 \xC2\xB1" "10 freq 22050 +- 5", eActionKind::ExpectSound,
                  "expect-sound example_idle once volume -600 +-10 freq 22050 +-5"},
        cFormCase{"expect-sound 1 idle freq 11025", eActionKind::ExpectSound, "expect-sound 1 idle freq 11025"},
        cFormCase{"end", eActionKind::End, "end"}),
    [](const ::testing::TestParamInfo<cFormCase>& info) { return "line" + std::to_string(info.index); });

struct cErrorCase {
  const char* line;
  const char* problem;
};

void PrintTo(const cErrorCase& c, std::ostream* os) { *os << c.line; }

class VerbErrors : public ::testing::TestWithParam<cErrorCase> {};

TEST_P(VerbErrors, SayWhatIsWrong) {
  const cErrorCase& c = GetParam();
  cAction action;
  std::string problem;
  EXPECT_FALSE(ParseAction(c.line, action, problem));
  EXPECT_EQ(problem, c.problem);
}

INSTANTIATE_TEST_SUITE_P(
    Scenario, VerbErrors,
    ::testing::Values(
        cErrorCase{"", "an action is missing"},
        cErrorCase{"sett a 1", "unknown action \"sett\""},
        cErrorCase{"set a", "expected \"set VAR VALUE\""},
        cErrorCase{"set a one", "the value \"one\" is not a number"},
        cErrorCase{"expect a 1 0.5", "expected a tolerance (\xC2\xB1TOL or +-TOL) after the value, found \"0.5\""},
        cErrorCase{"expect a 1 +-0.5 x", "unexpected text after the tolerance"},
        cErrorCase{"expect a 1 +-", "the tolerance \"\" is not a number of at least 0"},
        cErrorCase{"expect a 1 \xC2\xB1-1", "the tolerance \"-1\" is not a number of at least 0"},
        cErrorCase{"key BOGUS", "the key event \"BOGUS\" is neither a number nor a known name"},
        cErrorCase{"key 1 x", "the key parameter \"x\" is not a 32-bit number"},
        cErrorCase{"key 0x100000000", "the key event \"0x100000000\" is neither a number nor a known name"},
        cErrorCase{"pause maybe", "expected on or off, found \"maybe\""},
        cErrorCase{"sound", "expected \"sound on|off\""},
        cErrorCase{"simstart now", "expected \"simstart\""},
        cErrorCase{"view", "expected \"view N\""},
        cErrorCase{"expect-message", "expected \"expect-message TEXT\""},
        cErrorCase{"expect-message \"open", "unclosed quote"},
        cErrorCase{"device", "expected \"device lost [primary|voice]\", \"device back\" or \"device fail STEP CODE [TIMES]\""},
        cErrorCase{"device gone", "expected \"device lost [primary|voice]\", \"device back\" or \"device fail STEP CODE [TIMES]\""},
        cErrorCase{"device lost speakers", "expected primary or voice, found \"speakers\""},
        cErrorCase{"device back now", "expected \"device back\""},
        cErrorCase{"device fail Lock", "expected \"device fail STEP CODE [TIMES]\""},
        cErrorCase{"device fail Lock DSERR_NOPE", "the code \"DSERR_NOPE\" is neither a 32-bit number nor a DSERR_ name"},
        cErrorCase{"device fail Lock 1 0", "the count \"0\" is not a whole number from 1 to 1000000"},
        cErrorCase{"sim X", "expected \"sim VAR VALUE [UNIT]\""},
        cErrorCase{"ramp rpm 0 2400 in 10", "expected \"ramp VAR FROM TO [UNIT] OVER SECONDS\""},
        cErrorCase{"ramp rpm 0 2400 over -1", "the ramp's time \"-1\" is not a number of seconds above 0"},
        cErrorCase{"ramp rpm 0 2400 rpm over 10 rpm", "the ramp names its unit twice"},
        cErrorCase{"click panel", "expected \"click GAUGE AREA\""},
        cErrorCase{"expect-sound 00 playing", "expected idle, once or looping, found \"playing\""},
        cErrorCase{"expect-sound 00 once pan 3",
                   "expected \"expect-sound SLOT idle|once|looping [volume V [\xC2\xB1TOL]] [freq F [\xC2\xB1TOL]]\""},
        cErrorCase{"expect-sound 00 once volume", 
                   "expected \"expect-sound SLOT idle|once|looping [volume V [\xC2\xB1TOL]] [freq F [\xC2\xB1TOL]]\""},
        cErrorCase{"expect-sound 00 once volume -600 +-x", "the tolerance \"x\" is not a number of at least 0"},
        cErrorCase{"set \"a b\"c 1", "text right after a closing quote"}),
    [](const ::testing::TestParamInfo<cErrorCase>& info) { return "line" + std::to_string(info.index); });

TEST(ScenarioVerbs, EveryVerbIsFoundByItsNameAndItsFormBeginsWithIt) {
  size_t count = 0;
  const cVerb* verbs = Verbs(count);
  ASSERT_GT(count, 0u);
  std::set<std::string> names;
  for (size_t i = 0; i < count; ++i) {
    const std::string name = verbs[i].name;
    EXPECT_TRUE(names.insert(name).second) << name << " twice";
    EXPECT_EQ(std::string(verbs[i].form).compare(0, name.size(), name), 0) << verbs[i].form;
    EXPECT_LE(verbs[i].leastWords, verbs[i].mostWords) << name;
    std::vector<std::string> words;
    std::string problem;
    ASSERT_TRUE(SplitWords(name, words, problem));
    EXPECT_EQ(FindVerb(words), &verbs[i]) << name;
  }
}

struct cTextCase {
  const char* name;
  const char* text;
  const char* error;  // "" when the text is a good scenario
};

void PrintTo(const cTextCase& c, std::ostream* os) { *os << c.name; }

class ScenarioTexts : public ::testing::TestWithParam<cTextCase> {};

TEST_P(ScenarioTexts, FailAtTheirLine) {
  const cTextCase& c = GetParam();
  cScenario scenario;
  std::string error;
  const bool ok = ParseScenarioText("/s/test.scenario", c.text, scenario, error);
  if (c.error[0] == '\0') {
    EXPECT_TRUE(ok) << error;
  } else {
    EXPECT_FALSE(ok);
    EXPECT_EQ(error, c.error);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Scenario, ScenarioTexts,
    ::testing::Values(
        cTextCase{"UnknownActionOnItsLine", "# c\n\nat 1 sett a 1\n", "/s/test.scenario:3: unknown action \"sett\""},
        cTextCase{"CrLfLinesCount", "at 1 set a 1\r\nat 2 expect a\r\n", "/s/test.scenario:2: expected \"expect VAR VALUE [\xC2\xB1TOL]\""},
        cTextCase{"TimeBackwards", "at 2 set a 1\nat 1 set a 2\n", "/s/test.scenario:2: the time 1 is earlier than the line before"},
        cTextCase{"TimeNoNumber", "at soon set a 1\n", "/s/test.scenario:1: the time \"soon\" is not a number of seconds"},
        cTextCase{"AtWithoutAction", "at 1\n", "/s/test.scenario:1: expected \"at SECONDS ACTION\""},
        cTextCase{"HeaderAfterAction", "at 1 set a 1\nrate 20\n", "/s/test.scenario:2: the header line \"rate\" must come before the first \"at\" line"},
        cTextCase{"UnknownLine", "speed 3\n", "/s/test.scenario:1: unknown line \"speed\" (header lines come first, then \"at SECONDS ACTION\")"},
        cTextCase{"LineAfterEnd", "at 1 end\n\nat 2 set a 1\n", "/s/test.scenario:3: nothing may follow \"end\""},
        cTextCase{"BadRate", "rate 0\n", "/s/test.scenario:1: the rate \"0\" is not a whole number from 1 to 1000"},
        cTextCase{"BadSimconnect", "simconnect maybe\n", "/s/test.scenario:1: expected \"simconnect on|off\""},
        cTextCase{"BadHostVersion", "host-version 10.0\n", "/s/test.scenario:1: the host version \"10.0\" is not A.B.C.D or none"},
        cTextCase{"EmptyPlot", "plot\n", "/s/test.scenario:1: expected \"plot VAR\""},
        cTextCase{"Utf16Refused", "\xFF\xFE" "a\0t\0", "/s/test.scenario: the scenario is UTF-16 text: save it as UTF-8"},
        cTextCase{"Utf8MarkRead", "\xEF\xBB\xBFparam x.ini\nat 1 set a 1\n", ""},
        cTextCase{"Utf8MarkBeforeAnAction", "\xEF\xBB\xBF" "at 1 set a 1\n", ""},
        cTextCase{"Utf8MarkThenAMistakeOnLineTwo", "\xEF\xBB\xBF# c\nat 1 sett a 1\n", "/s/test.scenario:2: unknown action \"sett\""}),
    [](const ::testing::TestParamInfo<cTextCase>& info) { return std::string(info.param.name); });

TEST(ScenarioText, HeaderLinesAndActionsInOrderWithTheirLines) {
  const std::string text =
      "\xEF\xBB\xBFparam \"  .\\SimObjects\\My Plane\\sound.ini  \"\n"
      "sim-root sim\n"
      "host-version none\n"
      "simconnect off\n"
      "rate 20\n"
      "xml gauges/panel.xml\n"
      "plot GENERAL ENG RPM:1\n"
      "at 0.5 set a 1\n"
      "at 0.5 expect a 1 +-0.1   # same time, in order\n"
      "at 2 end\n";
  cScenario s;
  std::string error;
  ASSERT_TRUE(ParseScenarioText("/s/test.scenario", text, s, error)) << error;
  ASSERT_TRUE(s.header.param);
  EXPECT_EQ(*s.header.param, "  .\\SimObjects\\My Plane\\sound.ini  ");
  EXPECT_EQ(s.header.simRoot.value_or(""), "/s/sim");
  EXPECT_EQ(s.header.hostVersion.value_or(""), "none");
  EXPECT_EQ(s.header.simconnect.value_or(true), false);
  EXPECT_EQ(s.header.rate.value_or(0), 20u);
  ASSERT_EQ(s.header.xmlFiles.size(), 1u);
  EXPECT_EQ(s.header.xmlFiles[0], "/s/gauges/panel.xml");
  ASSERT_EQ(s.header.plots.size(), 1u);
  EXPECT_EQ(s.header.plots[0], "GENERAL ENG RPM:1");
  ASSERT_EQ(s.actions.size(), 2u);
  EXPECT_EQ(s.actions[0].line, 8);
  EXPECT_EQ(s.actions[1].line, 9);
  EXPECT_DOUBLE_EQ(s.actions[1].tolerance, 0.1);
  EXPECT_DOUBLE_EQ(s.endSeconds, 2.0);
}

TEST(ScenarioText, WithoutEndTheLastActionEndsIt) {
  cScenario s;
  std::string error;
  ASSERT_TRUE(ParseScenarioText("/s/x.scenario", "at 1 set a 1\nat 3.5 set a 2\n", s, error)) << error;
  EXPECT_DOUBLE_EQ(s.endSeconds, 3.5);
}

TEST(ScenarioFile, AFolderIsNoScenario) {
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / "kzo_scenario_folder_test";
  std::filesystem::create_directories(dir);
  cScenario s;
  std::string error;
  EXPECT_FALSE(LoadScenario(dir.string(), s, error));
  EXPECT_EQ(error, dir.string() + " is a folder, not a scenario file: name the .scenario file in it");
  EXPECT_FALSE(LoadScenario((dir / "missing.scenario").string(), s, error));
  EXPECT_EQ(error, (dir / "missing.scenario").string() + ": cannot open the scenario file");
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace bench
