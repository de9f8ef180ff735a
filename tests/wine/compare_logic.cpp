// The Wine suite's comparisons on text (see compare_logic.h).
#include "compare_logic.h"

#include <algorithm>
#include <cstdio>
#include <regex>
#include <set>

namespace winecompare {

namespace {

// Continuation lines of a message box are indented to under its text.
const std::string kBoxIndent(14, ' ');

std::string Backslashed(std::string text) {
  std::replace(text.begin(), text.end(), '/', '\\');
  return text;
}

void ReplaceAll(std::string& text, const std::string& what, const std::string& with) {
  if (what.empty()) return;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size())) {
    text.replace(at, what.size(), with);
  }
}

// "[  12.5 s] message box ...": the bench's line for a box, host time first.
bool IsBoxLine(const std::string& line) {
  static const std::regex box(R"(^\[ *[0-9.]+ s\] message box )");
  return std::regex_search(line, box);
}

// The query of a dump line: what comes before the first " -> ".
std::string Query(const std::string& line) { return line.substr(0, line.find(" -> ")); }

// The answer of a dump line: what comes after the last " -> " (the whole line without one).
std::string Answer(const std::string& line) {
  const size_t at = line.rfind(" -> ");
  return at == std::string::npos ? line : line.substr(at + 4);
}

}  // namespace

std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::string line;
  for (char c : text) {
    if (c == '\r') continue;
    if (c == '\n') {
      lines.push_back(line);
      line.clear();
    } else {
      line += c;
    }
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

std::vector<std::string> MessageBoxes(const std::string& output, const std::string& moduleFolder,
                                      const std::string& simFolder) {
  const std::string module = Backslashed(moduleFolder), sim = Backslashed(simFolder);
  std::vector<std::string> boxes;
  std::string box;
  auto flush = [&] {
    if (box.empty()) return;
    std::string text = Backslashed(box);
    ReplaceAll(text, module, "<modules>");
    ReplaceAll(text, sim, "<sim>");
    boxes.push_back(text);
    box.clear();
  };
  for (const std::string& line : SplitLines(output)) {
    if (IsBoxLine(line)) {
      flush();
      box = line.substr(line.find("] ") + 2);
    } else if (!box.empty() && line.compare(0, kBoxIndent.size(), kBoxIndent) == 0) {
      box += " | " + line.substr(kBoxIndent.size());
    } else {
      flush();
    }
  }
  flush();
  return boxes;
}

std::vector<std::string> KnownQueries(const std::string& text) {
  std::vector<std::string> queries;
  for (std::string line : SplitLines(text)) {
    if (line.empty() || line[0] == '#') continue;
    const size_t comment = line.find(" # ");
    if (comment != std::string::npos) line.erase(comment);
    queries.push_back(line);
  }
  return queries;
}

cDumpComparison CompareDumps(const std::vector<std::string>& windows, const std::vector<std::string>& posix,
                             const std::vector<std::string>& known) {
  cDumpComparison result;
  const size_t n = std::max(windows.size(), posix.size());
  if (n == 0) {
    result.report = "no output from either side\n";
    return result;
  }
  const std::set<std::string> listed(known.begin(), known.end());
  size_t differ = 0, knownLeftOut = 0, stale = 0;
  for (size_t i = 0; i < n; ++i) {
    const std::string w = i < windows.size() ? windows[i] : "";
    const std::string p = i < posix.size() ? posix[i] : "";
    const std::string q = Query(w);
    if (listed.count(q) != 0) {
      if (w != p) {
        ++knownLeftOut;
        continue;
      }
      ++stale;
      result.report += "  " + q + "\n      listed as a known difference, but both sides give: " +
                       (w.size() > q.size() + 4 ? w.substr(q.size() + 4) : "") + "\n";
      continue;
    }
    if (w == p) continue;
    ++differ;
    result.report += "  " + q + "\n      windows: " + Answer(w) + "\n      posix:   " + Answer(p) + "\n";
  }
  char tally[160];
  std::snprintf(tally, sizeof tally, "%zu of %zu queries differ (%zu known differences left out", differ, n,
                knownLeftOut);
  result.report += tally;
  if (stale != 0) {
    std::snprintf(tally, sizeof tally, ", %zu listed that no longer differ", stale);
    result.report += tally;
  }
  result.report += ")\n";
  result.pass = differ == 0 && stale == 0;
  return result;
}

std::optional<cSummary> FindSummary(const std::string& output) {
  const std::string prefix = "summary: ";
  std::optional<cSummary> found;
  for (const std::string& line : SplitLines(output)) {
    if (line.compare(0, prefix.size(), prefix) != 0) continue;
    cSummary s;
    s.text = line.substr(prefix.size());
    s.noFailures = line.find(" 0 failed;") != std::string::npos;
    static const std::regex hostTime(R"(; [0-9.]* s of host time)");
    std::smatch m;
    s.brief = std::regex_search(s.text, m, hostTime) ? s.text.substr(0, m.position(0)) : s.text;
    // The last host time figure is the run's (its text may hold others before).
    static const std::regex figures(R"(^.*; ([0-9.]+) s of host time, [0-9]* updates, ([0-9]+) ms of wall time;)");
    if (std::regex_search(s.text, m, figures)) {
      s.hostSeconds = std::stod(m[1].str());
      s.wallMs = std::stoull(m[2].str());
    }
    found = s;
  }
  return found;
}

std::optional<uint64_t> TimesRealTime(const cSummary& summary) {
  if (!summary.hostSeconds || !summary.wallMs) return std::nullopt;
  if (*summary.wallMs == 0) return 1000000;
  return static_cast<uint64_t>(*summary.hostSeconds * 1000.0 / static_cast<double>(*summary.wallMs));
}

uint32_t PeakOfSamples(const std::string& bytes) {
  uint32_t peak = 0;
  for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
    const auto sample = static_cast<int16_t>(static_cast<uint16_t>(static_cast<unsigned char>(bytes[i]) |
                                                                   static_cast<unsigned char>(bytes[i + 1]) << 8));
    const uint32_t magnitude = sample < 0 ? static_cast<uint32_t>(-static_cast<int32_t>(sample)) : static_cast<uint32_t>(sample);
    peak = std::max(peak, magnitude);
  }
  return peak;
}

}  // namespace winecompare
