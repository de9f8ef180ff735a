// The RPN script language: operators, control flow, variables, errors with positions, bounds.
#include <gtest/gtest.h>

#include <cmath>

#include "test_host.h"

namespace {

using xmlgauge::cDiagnostic;
using xmlgauge::cEvalState;
using xmlgauge_test::CompileAt;
using xmlgauge_test::cTestHost;
using xmlgauge_test::RunScript;
using xmlgauge_test::Texts;

struct cCase {
  const char* script;
  double number;
};

void ExpectNumbers(const std::vector<cCase>& cases) {
  for (const cCase& c : cases) {
    cTestHost host;
    cEvalState state;
    std::vector<cDiagnostic> diagnostics;
    const auto r = RunScript(c.script, host, state, diagnostics);
    EXPECT_FALSE(r.isText) << c.script;
    EXPECT_NEAR(r.number, c.number, 1e-9) << c.script;
    EXPECT_TRUE(diagnostics.empty()) << c.script << "\n" << Texts(diagnostics);
  }
}

TEST(XmlGaugeScript, ArithmeticComparisonLogicalAndBitwiseOperators) {
  ExpectNumbers({
      {"3 4 +", 7}, {"3 4 -", -1}, {"3 4 *", 12}, {"3 4 /", 0.75}, {"7 3 %", 1}, {"2.5", 2.5}, {"-1.5e1", -15},
      {".5 .25 +", 0.75}, {"0x10", 16}, {"3 4 - 5 +", 4}, {"3 4 5 * -", -17}, {"5 neg", -5}, {"5 /-/", -5},
      {"5 ++", 6}, {"5 --", 4},
      {"2 2 ==", 1}, {"2 3 ==", 0}, {"2 3 eq", 0}, {"2 3 !=", 1}, {"2 2 ne", 0}, {"2 3 <", 1}, {"3 2 lt", 0},
      {"3 2 >", 1}, {"2 3 gt", 0}, {"2 2 <=", 1}, {"3 2 le", 0}, {"2 2 >=", 1}, {"2 3 ge", 0},
      {"1 0 &&", 0}, {"1 2 and", 1}, {"0 0 ||", 0}, {"0 3 or", 1}, {"0 !", 1}, {"2 not", 0},
      {"12 10 &", 8}, {"12 3 |", 15}, {"12 10 ^", 6}, {"0 ~", -1}, {"16 2 >>", 4}, {"1 4 <<", 16},
      {"'abc' 'abc' ==", 1}, {"'abc' 'abd' <", 1}, {"'abc' 'ABC' ==", 0},
  });
}

TEST(XmlGaugeScript, NumericOperators) {
  const double pi = 3.14159265358979323846;
  ExpectNumbers({
      {"-2.5 abs", 2.5}, {"2.7 int", 2}, {"-2.7 int", -2}, {"-2.5 flr", -3}, {"2.1 ceil", 3}, {"2.5 near", 3},
      {"2.4 near", 2}, {"-2.5 near", -3}, {"2.75 frac", 0.75}, {"-3 sgn", -1}, {"0 sign", 0},
      {"3 4 min", 3}, {"3 4 max", 4}, {"16 sqrt", 4}, {"3 sqr", 9}, {"2 10 pow", 1024}, {"0 exp", 1},
      {"1 exp ln", 1}, {"1000 lg", 3}, {"8 2 log", 3}, {"pi", pi}, {"pi 2 / sin", 1}, {"0 cos", 1},
      {"pi 4 / tan", 1}, {"pi 4 / ctg", 1}, {"1 asin", pi / 2}, {"1 acos", 0}, {"1 atan", pi / 4},
      {"1 1 atan2", pi / 4}, {"1 -1 atg2", 3 * pi / 4},
      {"5 0 10 rng", 1}, {"11 0 10 rng", 0}, {"0 0 10 rng", 1},
      {"370 dnor", 10}, {"-90 dnor", 270}, {"360 dnor", 0}, {"pi 3 * rnor", pi}, {"pi rddg", 180}, {"180 dgrd", pi},
  });
}

TEST(XmlGaugeScript, StackRegistersAndStrings) {
  ExpectNumbers({
      {"3 d +", 6}, {"3 4 p", 3}, {"3 4 r -", 1}, {"3 4 c 5", 5}, {"1 2 c", 0},
      {"7 s0 p l0 l0 +", 14}, {"7 sp1 9 l1", 7}, {"7 sp49 l49", 7}, {"5 s3 l3 *", 25},
      {"10 20 30 3 0 case", 30}, {"10 20 30 3 2 case", 10}, {"1 10 20 30 3 1 case +", 21},
      {"1 2 1 ?", 1}, {"1 2 0 ?", 2},
      {"'abc' slen", 3}, {"'ab' 'cd' scat slen", 4}, {"'abc' 'abd' scmp", -1}, {"'abc' 'ABC' sicmp", 0},
      {"'A' ord", 65}, {"66 chr ord", 66},
  });
  cTestHost host;
  cEvalState state;
  std::vector<cDiagnostic> diagnostics;
  const struct {
    const char* script;
    const char* text;
  } texts[] = {{"'ab' 'cd' scat", "abcd"}, {"'Engine' uc", "ENGINE"}, {"'Engine' lc", "engine"},
               {"'engine start' 2 3 ssub", "gin"}, {"'n' 1 scat", "n1"}, {"'' 'x' 0 ?", "x"}};
  for (const auto& t : texts) {
    const auto r = RunScript(t.script, host, state, diagnostics);
    EXPECT_TRUE(r.isText) << t.script;
    EXPECT_EQ(r.text, t.text) << t.script;
  }
  EXPECT_TRUE(diagnostics.empty()) << Texts(diagnostics);
}

TEST(XmlGaugeScript, ControlFlow) {
  ExpectNumbers({
      {"1 if{ 10 } els{ 20 }", 10}, {"0 if{ 10 } els{ 20 }", 20}, {"0 if{ 10 }", 0}, {"5 0 if{ 10 }", 5},
      {"1 if{ 0 if{ 1 } els{ 2 } } els{ 3 }", 2}, {"0 if{ 1 }els{ 2 }", 2}, {"1 if{10}els{20}", 10},
      {"1 quit 2", 1}, {"1 if{ 7 quit } 8", 7},
      // a loop with a label: count to 10
      {"0 sp0 :1 l0 ++ sp0 l0 10 < if{ g1 } l0", 10},
      {"0 sp0 :4 l0 ++ sp0 l0 3 < if{ 4 g } l0", 3},
      {"1 g2 100 quit :2 200", 200},
  });
}

TEST(XmlGaugeScript, VariablesReachTheHostWithCanonicalUnits) {
  cTestHost host;
  host.vars["A:GENERAL ENG RPM:1"] = 2400;
  host.vars["L:kzo_xml_id_0"] = 3;
  host.vars["E:ABSOLUTE TIME"] = 100.5;
  cEvalState state;
  std::vector<cDiagnostic> diagnostics;
  const auto r = RunScript(
      "(A:GENERAL ENG RPM:1, RPM) 2000 > if{ 12 (>L:kzo_xml_id_1, Number) } "
      "(L:kzo_xml_id_0) (E:ABSOLUTE TIME,Seconds) (P:local time, hours) "
      "5 (>G:Var1) (G:var1) 1 + (>G:VAR2) 42 (>K:TOGGLE_STARTER1) (>K:GEAR_UP) (L:missing, bool) (G:Var2) +",
      host, state, diagnostics);
  EXPECT_TRUE(diagnostics.empty()) << Texts(diagnostics);
  EXPECT_EQ(r.number, 6);
  const std::vector<std::string> reads = {"A:GENERAL ENG RPM:1,rpm", "L:kzo_xml_id_0,number", "E:ABSOLUTE TIME,seconds",
                                          "P:local time,hours", "L:missing,bool"};
  EXPECT_EQ(host.reads, reads);
  ASSERT_EQ(host.writes.size(), 1u);
  EXPECT_EQ(host.writes[0].name, "kzo_xml_id_1");
  EXPECT_EQ(host.writes[0].unit, "number");
  EXPECT_EQ(host.writes[0].value, 12);
  EXPECT_EQ(host.writes[0].at.line, 1);
  EXPECT_EQ(host.writes[0].at.column, 42);
  const std::vector<std::pair<std::string, double>> keys = {{"TOGGLE_STARTER1", 42}, {"GEAR_UP", 0}};
  EXPECT_EQ(host.keys, keys);
  EXPECT_EQ(state.gVars["VAR1"], 5);
  EXPECT_EQ(state.gVars["VAR2"], 6);
}

TEST(XmlGaugeScript, ReferencesNameEveryVariableWithItsPosition) {
  std::vector<cDiagnostic> diagnostics;
  auto script = CompileAt("(L:a, bool)\n  1 (>L:b, percent)\n (>K:EVENT_X) (G:Var1)", "g.xml", 5, 9, diagnostics);
  ASSERT_TRUE(script) << Texts(diagnostics);
  const auto& refs = script->References();
  ASSERT_EQ(refs.size(), 4u);
  const struct {
    char kind;
    const char* name;
    const char* unit;
    bool write;
    int line, column;
  } expected[] = {{'L', "a", "bool", false, 5, 9}, {'L', "b", "percent", true, 6, 5},
                  {'K', "EVENT_X", "number", true, 7, 2}, {'G', "VAR1", "number", false, 7, 15}};
  for (size_t i = 0; i < refs.size(); ++i) {
    EXPECT_EQ(refs[i].kind, expected[i].kind) << i;
    EXPECT_EQ(refs[i].name, expected[i].name) << i;
    EXPECT_EQ(refs[i].unit, expected[i].unit) << i;
    EXPECT_EQ(refs[i].write, expected[i].write) << i;
    EXPECT_EQ(refs[i].pos.file, "g.xml") << i;
    EXPECT_EQ(refs[i].pos.line, expected[i].line) << i;
    EXPECT_EQ(refs[i].pos.column, expected[i].column) << i;
  }
}

TEST(XmlGaugeScript, CompileErrorsNameFileLineAndColumnOnce) {
  const struct {
    const char* script;
    int line, column;
    const char* text;
  } cases[] = {
      {"1 2 foo +", 1, 5, "unknown operator 'foo'"},
      {"1\n  (X:SOMETHING, bool)", 2, 3, "unknown variable kind 'X:'"},
      {"1 if{ 2 ", 1, 3, "if{ without its closing '}'"},
      {"1 if{ 2 } els{ 3", 1, 11, "els{ without its closing '}'"},
      {"1 els{ 2 }", 1, 3, "els{ must follow"},
      {"(L:x", 1, 1, "unclosed '('"},
      {"'abc", 1, 1, "unterminated string"},
      {"1 )", 1, 3, "')' without '('"},
      {"s50", 1, 1, "register s50 out of range"},
      {"g7", 1, 1, "label :7 that the script does not define"},
      {"1.2.3", 1, 1, "malformed number"},
      {"(K:EVENT)", 1, 1, "sent, not read"},
      {"1 (>E:ABSOLUTE TIME, seconds)", 1, 3, "read-only"},
      {"(L:, bool)", 1, 1, "without a name"},
  };
  for (const auto& c : cases) {
    std::vector<cDiagnostic> diagnostics;
    EXPECT_EQ(CompileAt(c.script, "panel/sound.xml", 1, 1, diagnostics), nullptr) << c.script;
    ASSERT_EQ(diagnostics.size(), 1u) << c.script << "\n" << Texts(diagnostics);
    EXPECT_TRUE(diagnostics[0].error);
    EXPECT_EQ(diagnostics[0].pos.file, "panel/sound.xml");
    EXPECT_EQ(diagnostics[0].pos.line, c.line) << c.script;
    EXPECT_EQ(diagnostics[0].pos.column, c.column) << c.script;
    EXPECT_NE(diagnostics[0].text.find(c.text), std::string::npos) << c.script << ": " << diagnostics[0].text;
  }
}

// What the simulator runs although it is irregular: the script runs, with a warning at its place.
TEST(XmlGaugeScript, StrayBracesRepeatedLabelsAndCustomVariablesWarnAndRun) {
  const struct {
    const char* script;
    double number;
    int line, column;
    const char* warning;
  } cases[] = {
      {"1 2 }\n +", 3, 1, 5, "'}' without an open if{ or els{ is ignored"},
      {"1 if{ 2 } } 3 +", 5, 1, 11, "'}' without an open"},
      // a looping macro used twice: each g1 goes back to the nearest :1 before it
      {"0 s0 p\n:1 l0 ++ s0 5 < if{ g1 }\n:1 l0 ++ s0 9 < if{ g1 } l0", 9, 3, 1,
       "label :1 defined twice (lines 2 and 3): a jump goes to the nearest one before it, else the first after it"},
      // no :2 before the jump: the first one after it
      {"g2 :2 7 :2 8", 8, 1, 9, "label :2 defined twice (lines 1 and 1)"},
      {"0 (>C:fs9gps:FlightPlanWaypointsNumber, number) (C:fs9gps:FlightPlanWaypointsNumber, number) 4 +", 4, 1, 3,
       "C:fs9gps:FlightPlanWaypointsNumber is a custom gauge variable the bench does not have: it reads 0"},
      {"(R:1:@TT_Package.GAUGE_TOOLTIP, string) slen 3 +", 3, 1, 1, "R:1:@TT_Package.GAUGE_TOOLTIP is a resource string"},
      {"'abc' 'ABC' scmi 5 +", 5, 0, 0, ""},
      {"(L:x, Frequency BCD16) (L:y, furlongs) (L:z, furlongs) +", 0, 1, 24, "unknown unit 'furlongs' of L:y"},
  };
  for (const auto& c : cases) {
    cTestHost host;
    cEvalState state;
    std::vector<cDiagnostic> diagnostics;
    const auto r = RunScript(c.script, host, state, diagnostics);
    EXPECT_NEAR(r.number, c.number, 1e-12) << c.script;
    if (*c.warning == 0) {
      EXPECT_TRUE(diagnostics.empty()) << c.script << "\n" << Texts(diagnostics);
      continue;
    }
    ASSERT_EQ(diagnostics.size(), 1u) << c.script << "\n" << Texts(diagnostics);
    EXPECT_FALSE(diagnostics[0].error);
    EXPECT_EQ(diagnostics[0].pos.line, c.line) << c.script;
    EXPECT_EQ(diagnostics[0].pos.column, c.column) << c.script;
    EXPECT_NE(diagnostics[0].text.find(c.warning), std::string::npos) << diagnostics[0].text;
  }
}

// One evaluation is bounded in operations, however its jumps and its length multiply.
TEST(XmlGaugeScript, AnEvaluationStopsAtItsOperationBudgetWithOneWarning) {
  std::string longLoop = ":1 ";
  for (int i = 0; i < 60000; ++i) longLoop += "1 p ";
  longLoop += "g1";
  cTestHost host;
  cEvalState state;
  std::vector<cDiagnostic> diagnostics;
  auto script = CompileAt(longLoop, "loop.xml", 1, 1, diagnostics);
  ASSERT_TRUE(script) << Texts(diagnostics);
  for (int i = 0; i < 3; ++i) xmlgauge::Evaluate(*script, host, state, diagnostics);
  ASSERT_EQ(diagnostics.size(), 1u) << Texts(diagnostics);
  EXPECT_FALSE(diagnostics[0].error);
  EXPECT_NE(diagnostics[0].text.find("operation budget of 1000000 operations"), std::string::npos) << diagnostics[0].text;
  // A short loop still meets the jump budget first.
  diagnostics.clear();
  RunScript(":1 g1", host, state, diagnostics);
  ASSERT_EQ(diagnostics.size(), 1u) << Texts(diagnostics);
  EXPECT_NE(diagnostics[0].text.find("jump budget"), std::string::npos);
  // Texts are capped: a doubling text stops at the cap.
  diagnostics.clear();
  const auto r = RunScript("'abcdefghijklmnop' :2 d scat d slen 100000 < if{ g2 } slen", host, state, diagnostics);
  EXPECT_LE(r.number, 65536);
  ASSERT_EQ(diagnostics.size(), 1u) << Texts(diagnostics);
  EXPECT_NE(diagnostics[0].text.find("text longer than 65536 characters"), std::string::npos);
}

TEST(XmlGaugeScript, CustomVariablesReachNoHostAndPoppedLabelsFollowTheSameRule) {
  cTestHost host;
  cEvalState state;
  std::vector<cDiagnostic> diagnostics;
  RunScript("5 (>C:fs9gps:IcaoSearchStartCursor) (C:fs9gps:IcaoSearchStartCursor) (>L:seen, number)", host, state,
            diagnostics);
  ASSERT_EQ(host.writes.size(), 1u);
  EXPECT_EQ(host.writes[0].name, "seen");
  EXPECT_EQ(host.writes[0].value, 0);
  EXPECT_TRUE(host.reads.empty());
  // 1 g from after the second :1 goes to the second; from before both, to the first.
  const auto r = RunScript("l0 ++ s0 p :1 l1 ++ s1 3 < if{ 1 g } :1 l1 ++ s1 6 < if{ 1 g } l1", host, state, diagnostics);
  EXPECT_EQ(r.number, 6);
}

// Where the references leave an operator open, the evaluator chooses; docs/bench.md lists the same.
TEST(XmlGaugeScript, ChoicesWhereTheReferencesAreOpen) {
  const struct {
    const char* script;
    double number;
    const char* warning;  // "" when none
  } cases[] = {
      {"5 0 /", 0, ""},                 // division by zero gives 0
      {"5 0 %", 0, ""},                 // so does % by zero
      {"-7 3 %", -1, ""},               // % keeps the sign of the dividend
      {"7 -3 %", 1, ""},
      {"7.5 2 %", 1.5, ""},             // % works on fractions
      {"+", 0, "stack underflow"},      // missing values are 0, with a warning once per script
      {"5 +", 5, "stack underflow"},
      {"p p p 4", 4, "stack underflow"},
      {"s0 l0 +", 0, "stack underflow"},
      {"'12' 1 +", 13, ""},             // a text in arithmetic is the number it starts with
      {"'abc' 1 +", 1, ""},             // or 0
      {"'3' 3 ==", 1, ""},              // text against number compares numbers
      {"-1 sqrt", 0, ""},               // results that are not finite are 0
      {"0 ln", 0, ""},
      {"10 400 pow", 0, ""},
      {"2.9 1 |", 3, ""},               // bitwise operators truncate to 32-bit integers
      {"-2.9 0 |", -2, ""},
      {"1 33 <<", 2, ""},               // shift counts are taken modulo 32
      {"10 20 2 -1 case", 0, ""},       // case out of range gives 0
  };
  for (const auto& c : cases) {
    cTestHost host;
    cEvalState state;
    std::vector<cDiagnostic> diagnostics;
    const auto r = RunScript(c.script, host, state, diagnostics);
    EXPECT_NEAR(r.number, c.number, 1e-12) << c.script;
    if (*c.warning == 0) {
      EXPECT_TRUE(diagnostics.empty()) << c.script << "\n" << Texts(diagnostics);
    } else {
      ASSERT_EQ(diagnostics.size(), 1u) << c.script << "\n" << Texts(diagnostics);
      EXPECT_FALSE(diagnostics[0].error);
      EXPECT_NE(diagnostics[0].text.find(c.warning), std::string::npos) << diagnostics[0].text;
    }
  }
}

TEST(XmlGaugeScript, WarningsComeOncePerScriptAcrossEvaluations) {
  std::vector<cDiagnostic> diagnostics;
  auto underflow = CompileAt("1 + +", "w.xml", 3, 4, diagnostics);
  auto loop = CompileAt(":1 1 g1", "w.xml", 3, 4, diagnostics);
  ASSERT_TRUE(underflow && loop);
  cTestHost host;
  cEvalState state;
  state.jumpBudget = 50;
  for (int i = 0; i < 3; ++i) {
    xmlgauge::Evaluate(*underflow, host, state, diagnostics);
    xmlgauge::Evaluate(*loop, host, state, diagnostics);
  }
  ASSERT_EQ(diagnostics.size(), 2u) << Texts(diagnostics);
  EXPECT_EQ(xmlgauge::DiagnosticText(diagnostics[0]).rfind("w.xml:3:6: warning: stack underflow", 0), 0u)
      << Texts(diagnostics);
  EXPECT_NE(diagnostics[1].text.find("jump budget of 50"), std::string::npos);
  EXPECT_EQ(diagnostics[1].pos.column, 9);
}

TEST(XmlGaugeScript, BoundsHoldOnHostileScripts) {
  struct cHostile {
    std::string script;
    bool compiles;
    const char* text;
  };
  std::string manyTokens, deepBraces, tooDeep, pushes;
  for (int i = 0; i < 5000; ++i) manyTokens += "1 + ";
  for (int i = 0; i < 200; ++i) deepBraces += "1 if{ ";
  deepBraces += "7";
  for (int i = 0; i < 200; ++i) deepBraces += " }";
  for (int i = 0; i < 300; ++i) tooDeep += "1 if{ ";
  for (int i = 0; i < 2000; ++i) pushes += "1 ";
  const cHostile cases[] = {
      {manyTokens, true, "stack underflow"},     // thousands of tokens: evaluated, one warning
      {deepBraces, true, ""},                    // nested deeply but within bounds
      {tooDeep, false, "nested more than 256 deep"},
      {pushes, true, "stack overflow"},          // past the stack limit: stopped, warned
      {":1 g1", true, "jump budget"},            // a loop without end
      {":1 1 g", true, "jump budget"},
      {"1 9 g", true, "g to label 9"},
  };
  for (const auto& c : cases) {
    cTestHost host;
    cEvalState state;
    std::vector<cDiagnostic> diagnostics;
    auto script = CompileAt(c.script, "h.xml", 1, 1, diagnostics);
    EXPECT_EQ(script != nullptr, c.compiles) << c.script.substr(0, 40) << Texts(diagnostics);
    if (script) xmlgauge::Evaluate(*script, host, state, diagnostics);
    if (*c.text == 0) {
      EXPECT_TRUE(diagnostics.empty()) << Texts(diagnostics);
    } else {
      ASSERT_EQ(diagnostics.size(), 1u) << c.script.substr(0, 40) << Texts(diagnostics);
      EXPECT_NE(diagnostics[0].text.find(c.text), std::string::npos) << diagnostics[0].text;
    }
  }
}

}  // namespace
