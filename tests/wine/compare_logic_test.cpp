// The Wine suite's comparisons on small texts: message boxes, dumps with known differences, the
// bench's summary.
#include "compare_logic.h"

#include <gtest/gtest.h>

namespace {

using winecompare::CompareDumps;
using winecompare::FindSummary;
using winecompare::KnownQueries;
using winecompare::MessageBoxes;
using Lines = std::vector<std::string>;

TEST(WineCompareBoxes, JoinsContinuationLinesAndNormalisesBothFolders) {
  const std::string output =
      "note: starting\r\n"
      "[   0.50 s] message box kzo_fsx_xml_sound: cannot open /build/src/sounds/a.wav\r\n"
      "              in /sim/SimObjects/x.ini\r\n"
      "              (line 3)\r\n"
      "  failed expect at 1.0\r\n"
      "[  12.25 s] message box kzo_fsx_xml_sound: Z:\\build\\src\\other.gau\n";
  EXPECT_EQ(MessageBoxes(output, "/build/src", "\\sim"),
            (Lines{"message box kzo_fsx_xml_sound: cannot open <modules>\\sounds\\a.wav | in <sim>\\SimObjects\\x.ini | "
                   "(line 3)",
                   "message box kzo_fsx_xml_sound: Z:<modules>\\other.gau"}));
}

TEST(WineCompareBoxes, IndentedLinesOutsideABoxAndOtherLinesAreNoBoxes) {
  const std::string output =
      "              indented, but no box before\n"
      "[ 1.0 s] message box A: one\n"
      "not indented: the box ends here\n"
      "              so this is no continuation\n"
      "[x s] message box B: not a host time\n";
  EXPECT_EQ(MessageBoxes(output, "", ""), (Lines{"message box A: one"}));
}

TEST(WineCompareBoxes, EveryOccurrenceOfAFolderIsReplaced) {
  EXPECT_EQ(MessageBoxes("[ 2 s] message box T: /m/a and /m/b in /s\n", "/m", "/s"),
            (Lines{"message box T: <modules>\\a and <modules>\\b in <sim>"}));
}

TEST(WineCompareKnown, CommentsAndBlankLinesAreNoQueries) {
  EXPECT_EQ(KnownQueries("# header\n\na.ini [S] k # why it differs\nb.ini [T] j\r\n"),
            (Lines{"a.ini [S] k", "b.ini [T] j"}));
}

struct cDumpCase {
  const char* name;
  Lines windows, posix, known;
  bool pass;
  std::string report;
};

void PrintTo(const cDumpCase& c, std::ostream* os) { *os << c.name; }

class WineCompareDumps : public ::testing::TestWithParam<cDumpCase> {};

TEST_P(WineCompareDumps, ReportsEveryDifferenceAndTheTally) {
  const cDumpCase& c = GetParam();
  const winecompare::cDumpComparison result = CompareDumps(c.windows, c.posix, c.known);
  EXPECT_EQ(result.pass, c.pass) << c.name;
  EXPECT_EQ(result.report, c.report) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WineCompareDumps,
    ::testing::Values(
        cDumpCase{"TheSame", {"q1 -> a", "q2 -> b"}, {"q1 -> a", "q2 -> b"}, {}, true,
                  "0 of 2 queries differ (0 known differences left out)\n"},
        cDumpCase{"OneAnswerDiffers",
                  {"q1 -> a", "q2 -> b"},
                  {"q1 -> a", "q2 -> c"},
                  {},
                  false,
                  "  q2\n      windows: b\n      posix:   c\n1 of 2 queries differ (0 known differences left out)\n"},
        cDumpCase{"ListedQueryThatDiffersIsLeftOut",
                  {"q1 -> a", "q2 -> b"},
                  {"q1 -> a", "q2 -> c"},
                  {"q2"},
                  true,
                  "0 of 2 queries differ (1 known differences left out)\n"},
        cDumpCase{"ListedQueryThatNoLongerDiffersIsStale",
                  {"q1 -> a", "q2 -> b"},
                  {"q1 -> a", "q2 -> b"},
                  {"q2"},
                  false,
                  "  q2\n      listed as a known difference, but both sides give: b\n"
                  "0 of 2 queries differ (0 known differences left out, 1 listed that no longer differ)\n"},
        cDumpCase{"LineOnlyOneSideHas",
                  {"q1 -> a", "q2 -> b"},
                  {"q1 -> a"},
                  {},
                  false,
                  "  q2\n      windows: b\n      posix:   \n1 of 2 queries differ (0 known differences left out)\n"},
        cDumpCase{"AnswerIsAfterTheLastArrow",
                  {"q -> x -> 1"},
                  {"q -> x -> 2"},
                  {},
                  false,
                  "  q\n      windows: 1\n      posix:   2\n1 of 1 queries differ (0 known differences left out)\n"},
        cDumpCase{"NothingOnEitherSide", {}, {}, {}, false, "no output from either side\n"}),
    [](const ::testing::TestParamInfo<cDumpCase>& info) { return std::string(info.param.name); });

TEST(WineCompareSummary, FindsTheFiguresOfTheBenchsSummary) {
  const auto s = FindSummary(
      "note: x\n"
      "summary: 12 expectations, 0 failed; 3 message boxes; 40.5 s of host time, 729 updates, 810 ms of wall time; "
      "longest update 0.056 s of host time; SimConnect link up\r\n");
  ASSERT_TRUE(s.has_value());
  EXPECT_TRUE(s->noFailures);
  EXPECT_EQ(s->brief, "12 expectations, 0 failed; 3 message boxes");
  EXPECT_EQ(winecompare::TimesRealTime(*s), 50u);
}

TEST(WineCompareSummary, FailuresNoFiguresAndNoSummary) {
  const auto failed = FindSummary("summary: 12 expectations, 10 failed; 0 message boxes; SimConnect link up\n");
  ASSERT_TRUE(failed.has_value());
  EXPECT_FALSE(failed->noFailures);
  EXPECT_FALSE(winecompare::TimesRealTime(*failed).has_value());
  EXPECT_FALSE(FindSummary("no summary: here\n").has_value());
  const auto instant =
      FindSummary("summary: 1 expectation, 0 failed; 0 message boxes; 1 s of host time, 18 updates, 0 ms of wall time;\n");
  ASSERT_TRUE(instant.has_value());
  EXPECT_EQ(winecompare::TimesRealTime(*instant), 1000000u);
}

TEST(WineComparePeak, LargestMagnitudeOfLittleEndianSamples) {
  struct cCase {
    std::string bytes;
    uint32_t peak;
  } cases[] = {
      {"", 0},
      {std::string("\x10\x00\xf0\xff", 4), 16},   // 16, -16
      {std::string("\x00\x80\xff\x7f", 4), 32768},  // -32768, 32767
      {std::string("\x34\x12\x7f", 3), 0x1234},     // the odd byte is no sample
  };
  for (const cCase& c : cases) EXPECT_EQ(winecompare::PeakOfSamples(c.bytes), c.peak) << c.bytes.size();
}

}  // namespace
