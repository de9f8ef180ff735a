// The Wine suite's comparisons on text: message boxes of two bench runs, two readers' dumps with
// their known differences, the bench's summary line, and the peak of a raw capture.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace winecompare {

// The lines of text, carriage returns removed; a last line without its newline counts.
std::vector<std::string> SplitLines(const std::string& text);

// One line per message box of a bench run's output ("message box TITLE: TEXT", its continuation
// lines joined by " | "), slashes made backslashes and the module's and the simulator's folders
// (either slash) written <modules> and <sim>, so that the two builds' boxes compare as text.
std::vector<std::string> MessageBoxes(const std::string& output, const std::string& moduleFolder,
                                      const std::string& simFolder);

// Queries a known-differences file lists: one a line, "#" lines and blank ones ignored, and
// anything from " # " on a comment.
std::vector<std::string> KnownQueries(const std::string& text);

struct cDumpComparison {
  bool pass = false;
  std::string report;  // one entry per difference, then the tally as its last line
};

// Two dumps line by line (a line is a query, " -> ", the answer). A known query must still differ
// (else it is reported as stale); any other line must be the same on both sides.
cDumpComparison CompareDumps(const std::vector<std::string>& windows, const std::vector<std::string>& posix,
                             const std::vector<std::string>& known);

// The figures of the bench's "summary:" line.
struct cSummary {
  std::string text;   // after "summary: "
  std::string brief;  // the text before the host time figures
  bool noFailures = false;
  std::optional<double> hostSeconds;
  std::optional<uint64_t> wallMs;
};

// The bench's summary in a run's output (its last summary line); nullopt when there is none.
std::optional<cSummary> FindSummary(const std::string& output);

// Host time against wall time, as a whole factor (1000000 for a run that took no wall time);
// nullopt without both figures.
std::optional<uint64_t> TimesRealTime(const cSummary& summary);

// The largest magnitude of a raw capture's 16-bit little-endian samples (0 for none; an odd
// last byte is no sample).
uint32_t PeakOfSamples(const std::string& bytes);

}  // namespace winecompare
