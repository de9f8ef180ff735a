// The Wine suite's comparisons (scripts/test-wine.sh runs the programs, this judges their output).
//
// usage: compare_tool boxes OUTPUT MODULE_FOLDER SIM_FOLDER
//          one line per message box of a bench run's output, the two folders normalised
//        compare_tool dumps WINDOWS POSIX KNOWN
//          the two readers' dumps line by line; KNOWN lists the queries that must differ
//          (/dev/null: none). Prints each difference, then the tally; exit 1 on any
//        compare_tool summary [--brief] LOG
//          the bench's summary (--brief: without the time figures); exit 1 unless 0 failed
//        compare_tool speed [--at-least N] LOG
//          host time against wall time of the run, as a whole factor; exit 1 below N
//        compare_tool peak RAW
//          the largest magnitude of a raw capture's 16-bit samples
// Exit 2: bad arguments or a file that cannot be read.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "compare_logic.h"

namespace {

int Usage() {
  std::fputs("usage: compare_tool boxes OUTPUT MODULE_FOLDER SIM_FOLDER | dumps WINDOWS POSIX KNOWN |\n"
             "       summary [--brief] LOG | speed [--at-least N] LOG | peak RAW\n",
             stderr);
  return 2;
}

bool Read(const std::string& path, std::string& text) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "compare_tool: cannot read %s\n", path.c_str());
    return false;
  }
  std::ostringstream out;
  out << in.rdbuf();
  text = out.str();
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return Usage();
  const std::string command = argv[1];
  std::vector<std::string> args(argv + 2, argv + argc);

  if (command == "boxes" && args.size() == 3) {
    std::string output;
    if (!Read(args[0], output)) return 2;
    for (const std::string& box : winecompare::MessageBoxes(output, args[1], args[2])) std::printf("%s\n", box.c_str());
    return 0;
  }
  if (command == "dumps" && args.size() == 3) {
    std::string windows, posix, known;
    if (!Read(args[0], windows) || !Read(args[1], posix) || !Read(args[2], known)) return 2;
    const winecompare::cDumpComparison c = winecompare::CompareDumps(
        winecompare::SplitLines(windows), winecompare::SplitLines(posix), winecompare::KnownQueries(known));
    std::fputs(c.report.c_str(), stdout);
    return c.pass ? 0 : 1;
  }
  if (command == "summary" && (args.size() == 1 || (args.size() == 2 && args[0] == "--brief"))) {
    std::string output;
    if (!Read(args.back(), output)) return 2;
    const auto s = winecompare::FindSummary(output);
    if (!s) {
      std::printf("no summary\n");
      return 1;
    }
    std::printf("%s\n", (args.size() == 2 ? s->brief : s->text).c_str());
    return s->noFailures ? 0 : 1;
  }
  if (command == "speed" && (args.size() == 1 || (args.size() == 3 && args[0] == "--at-least"))) {
    char* end = nullptr;
    const unsigned long long floor = args.size() == 3 ? std::strtoull(args[1].c_str(), &end, 10) : 0;
    if (args.size() == 3 && (end == args[1].c_str() || *end != '\0')) return Usage();
    std::string output;
    if (!Read(args.back(), output)) return 2;
    const auto s = winecompare::FindSummary(output);
    const auto speed = s ? winecompare::TimesRealTime(*s) : std::nullopt;
    if (!speed) {
      std::printf("no\n");
      return 1;
    }
    std::printf("%llu\n", static_cast<unsigned long long>(*speed));
    return *speed >= floor ? 0 : 1;
  }
  if (command == "peak" && args.size() == 1) {
    std::string raw;
    if (!Read(args[0], raw)) return 2;
    std::printf("%u\n", winecompare::PeakOfSamples(raw));
    return 0;
  }
  return Usage();
}
