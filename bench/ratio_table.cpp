// The benchmark program's main: runs the cases quietly, then prints the table of ratios; or sums up
// the tables of several runs (median and range) or of two builds' runs against each other.
#include "ratio_table.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <string_view>
#include <vector>

namespace {

enum class cRowKind { kTimeRatio, kSpeedRatio, kCounter };

struct cRow {
  cRowKind kind;
  std::string label;
  std::string subject;    // a case name; for a counter row, a prefix of case names
  std::string reference;  // a case name; for a counter row, the counter's name
  std::optional<double> target;
};

std::vector<cRow>& Rows() {
  static std::vector<cRow> rows;
  return rows;
}

struct cCaseResult {
  std::vector<double> seconds;  // real time per iteration, one per repetition
  std::map<std::string, std::vector<double>> counters;
  std::string error;
};

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const std::size_t n = v.size();
  return n % 2 == 1 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2.0;
}

// The name a row gives a case: the library adds "/min_time:..." to the names of the cases that
// have their own minimum time.
std::string CaseName(std::string name) {
  const std::size_t at = name.find("/min_time:");
  if (at != std::string::npos) name.erase(at, name.find('/', at + 1) - at);
  return name;
}

// Keeps every repetition of every case; prints only errors (the table comes at the end).
class cCollector : public benchmark::BenchmarkReporter {
 public:
  std::map<std::string, cCaseResult> cases;

  bool ReportContext(const Context&) override { return true; }
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.run_type != Run::RT_Iteration) continue;
      cCaseResult& result = cases[CaseName(run.benchmark_name())];
      if (run.error_occurred) {
        result.error = run.error_message;
        std::fprintf(stderr, "%s: %s\n", run.benchmark_name().c_str(), run.error_message.c_str());
        continue;
      }
      if (run.iterations > 0) result.seconds.push_back(run.real_accumulated_time / static_cast<double>(run.iterations));
      for (const auto& [name, counter] : run.counters) result.counters[name].push_back(counter.value);
    }
  }
};

std::string Duration(double seconds) {
  char text[32];
  if (seconds >= 1e-3)
    std::snprintf(text, sizeof text, "%.3g ms", seconds * 1e3);
  else if (seconds >= 1e-6)
    std::snprintf(text, sizeof text, "%.3g µs", seconds * 1e6);
  else
    std::snprintf(text, sizeof text, "%.3g ns", seconds * 1e9);
  return text;
}

std::string Number(double value, const char* suffix = "") {
  char text[32];
  std::snprintf(text, sizeof text, "%.3g%s", value, suffix);
  return text;
}

// What one row gave in one run: its two times (0 for a counter row) and its ratio or value.
struct cRowResult {
  std::string subject, reference;  // the texts of the subject and reference columns
  double subjectSeconds = 0.0;
  double referenceSeconds = 0.0;
  std::optional<double> value;     // none: not run, or an error (the text in status)
  std::string status;
};

// The row's result in this run; none when a filter left its cases out.
std::optional<cRowResult> Evaluate(const cRow& row, const std::map<std::string, cCaseResult>& cases) {
  auto find = [&](const std::string& name) -> const cCaseResult* {
    auto it = cases.find(name);
    return it != cases.end() ? &it->second : nullptr;
  };
  cRowResult result;
  if (row.kind == cRowKind::kCounter) {
    std::optional<double> largest;
    for (const auto& [name, c] : cases) {
      if (name.compare(0, row.subject.size(), row.subject) != 0) continue;
      auto counter = c.counters.find(row.reference);
      if (counter == c.counters.end()) continue;
      for (double v : counter->second) largest = std::max(largest.value_or(v), v);
    }
    if (!largest) return std::nullopt;
    result.subject = row.subject + "*";
    result.reference = row.reference;
    result.value = largest;
    return result;
  }
  const cCaseResult* s = find(row.subject);
  const cCaseResult* r = find(row.reference);
  if (s == nullptr && r == nullptr) return std::nullopt;
  if (s == nullptr || r == nullptr || s->seconds.empty() || r->seconds.empty()) {
    result.status = "not run";
    if (s != nullptr && !s->error.empty()) result.status = "error: " + s->error;
    if (r != nullptr && !r->error.empty()) result.status = "error: " + r->error;
    return result;
  }
  result.subjectSeconds = Median(s->seconds);
  result.referenceSeconds = Median(r->seconds);
  result.subject = Duration(result.subjectSeconds);
  result.reference = Duration(result.referenceSeconds);
  result.value = row.kind == cRowKind::kSpeedRatio ? result.referenceSeconds / result.subjectSeconds
                                                   : result.subjectSeconds / result.referenceSeconds;
  return result;
}

bool Meets(const cRow& row, double value) {
  return row.kind == cRowKind::kSpeedRatio ? value >= *row.target : value <= *row.target;
}

std::string TargetText(const cRow& row) {
  if (!row.target) return "";
  if (row.kind == cRowKind::kCounter) return "≤ " + Number(*row.target);
  return (row.kind == cRowKind::kSpeedRatio ? "≥ " : "≤ ") + Number(*row.target, "x");
}

std::string ValueText(const cRow& row, double value) {
  return Number(value, row.kind == cRowKind::kCounter ? "" : "x");
}

// One line of the table: label, subject, reference, ratio or value, target, verdict.
void PrintLine(const cRow& row, const cRowResult& result) {
  std::string value = result.value ? ValueText(row, *result.value) : result.status;
  std::string verdict;
  if (row.target && result.value) verdict = Meets(row, *result.value) ? "met" : "MISSED";
  std::printf("| %s | %s | %s | %s | %s | %s |\n", row.label.c_str(), result.subject.c_str(),
              result.reference.c_str(), value.c_str(), TargetText(row).c_str(), verdict.c_str());
}

// The rows file of one run, for --kzo_summary and --kzo_compare: one line a row that gave a
// value, its fields apart by tabs: kind, label, subject, reference, the two times, the value.
bool WriteRows(const char* path, const std::map<std::string, cCaseResult>& cases) {
  std::FILE* f = std::fopen(path, "w");
  if (f == nullptr) return false;
  for (const cRow& row : Rows()) {
    const std::optional<cRowResult> result = Evaluate(row, cases);
    if (!result || !result->value) continue;
    std::fprintf(f, "%d\t%s\t%s\t%s\t%.9g\t%.9g\t%.9g\n", static_cast<int>(row.kind), row.label.c_str(),
                 result->subject.c_str(), result->reference.c_str(), result->subjectSeconds,
                 result->referenceSeconds, *result->value);
  }
  return std::fclose(f) == 0;
}

// One row's results over several runs, by label.
struct cRowRuns {
  std::string subject, reference;
  std::vector<double> subjectSeconds, referenceSeconds, values;
};

// Reads a rows file into runs (keyed by label); false, with a message, when it cannot.
bool ReadRows(const char* path, std::map<std::string, cRowRuns>& runs) {
  std::ifstream in(path);
  if (!in) {
    std::fprintf(stderr, "cannot read the rows file %s: give files written with --kzo_rows_out\n", path);
    return false;
  }
  std::string line;
  while (std::getline(in, line)) {
    std::vector<std::string> fields;
    std::size_t from = 0;
    for (std::size_t tab; (tab = line.find('\t', from)) != std::string::npos; from = tab + 1)
      fields.push_back(line.substr(from, tab - from));
    fields.push_back(line.substr(from));
    if (fields.size() != 7) {
      std::fprintf(stderr, "%s: not a rows file (a line of %zu fields): give files written with --kzo_rows_out\n",
                   path, fields.size());
      return false;
    }
    cRowRuns& r = runs[fields[1]];
    r.subject = fields[2];
    r.reference = fields[3];
    r.subjectSeconds.push_back(std::strtod(fields[4].c_str(), nullptr));
    r.referenceSeconds.push_back(std::strtod(fields[5].c_str(), nullptr));
    r.values.push_back(std::strtod(fields[6].c_str(), nullptr));
  }
  return true;
}

std::string RangeText(const cRow& row, const std::vector<double>& v) {
  const auto [low, high] = std::minmax_element(v.begin(), v.end());
  const std::string from = ValueText(row, *low);
  const std::string to = ValueText(row, *high);
  if (from == to) return from;
  return from + (*low < 0.0 || *high < 0.0 ? " to " : "-") + to;
}

// Median and range of every row over the runs of the files given (one file a process).
int Summarise(const std::vector<const char*>& files) {
  std::map<std::string, cRowRuns> runs;
  for (const char* file : files) {
    if (!ReadRows(file, runs)) return 2;
  }
  std::printf("Over %zu processes: the median of each side and of the ratio, the range of the ratio.\n\n",
              files.size());
  std::printf("| Case | Time | Reference | Ratio or value: median | Range | Target | |\n"
              "|---|---:|---:|---:|---:|---:|---|\n");
  for (const cRow& row : Rows()) {
    auto it = runs.find(row.label);
    if (it == runs.end()) continue;
    const cRowRuns& r = it->second;
    const bool counter = row.kind == cRowKind::kCounter;
    const double median = Median(r.values);
    std::string verdict;
    if (row.target) {
      const auto met = static_cast<std::size_t>(
          std::count_if(r.values.begin(), r.values.end(), [&](double v) { return Meets(row, v); }));
      verdict = met == r.values.size() ? "met"
                : Meets(row, median)   ? "met in " + std::to_string(met) + " of " + std::to_string(r.values.size())
                                       : "MISSED" + (met > 0 ? " (met in " + std::to_string(met) + " of " +
                                                                   std::to_string(r.values.size()) + ")"
                                                             : std::string());
    }
    std::printf("| %s | %s | %s | %s | %s | %s | %s |\n", row.label.c_str(),
                counter ? r.subject.c_str() : Duration(Median(r.subjectSeconds)).c_str(),
                counter ? r.reference.c_str() : Duration(Median(r.referenceSeconds)).c_str(),
                ValueText(row, median).c_str(), RangeText(row, r.values).c_str(), TargetText(row).c_str(),
                verdict.c_str());
  }
  return 0;
}

// Two builds, their runs alternated: files A1 B1 A2 B2 ... For every row, over the pairs, B's
// time of the case over its reference against A's (the row's own ratio, B over A), and B's
// time of the case alone over A's; within 1.05x of A or not.
int Compare(const std::vector<const char*>& files) {
  if (files.size() < 2 || files.size() % 2 != 0) {
    std::fprintf(stderr, "--kzo_compare wants rows files in pairs: A1 B1 A2 B2 ...\n");
    return 2;
  }
  std::map<std::string, cRowRuns> a, b;
  for (std::size_t i = 0; i < files.size(); ++i) {
    if (!ReadRows(files[i], i % 2 == 0 ? a : b)) return 2;
  }
  const std::size_t pairs = files.size() / 2;
  std::printf("B against A over %zu pairs of processes (A B A B ...): medians, ranges in brackets.\n\n", pairs);
  std::printf("| Case | A: ratio or value | B: ratio or value | B/A, case over its reference | B/A, case alone | |\n"
              "|---|---:|---:|---:|---:|---|\n");
  for (const cRow& row : Rows()) {
    auto ia = a.find(row.label);
    auto ib = b.find(row.label);
    if (ia == a.end() || ib == b.end()) continue;
    const cRowRuns& ra = ia->second;
    const cRowRuns& rb = ib->second;
    if (ra.values.size() != pairs || rb.values.size() != pairs) {
      std::printf("| %s | | | (not in every run) | | |\n", row.label.c_str());
      continue;
    }
    auto side = [&](const cRowRuns& r) { return ValueText(row, Median(r.values)) + " (" + RangeText(row, r.values) + ")"; };
    std::string relative, alone, verdict;
    if (row.kind != cRowKind::kCounter) {
      std::vector<double> ratios, times;
      for (std::size_t i = 0; i < pairs; ++i) {
        ratios.push_back((rb.subjectSeconds[i] / rb.referenceSeconds[i]) / (ra.subjectSeconds[i] / ra.referenceSeconds[i]));
        times.push_back(rb.subjectSeconds[i] / ra.subjectSeconds[i]);
      }
      const cRow plain{cRowKind::kTimeRatio, "", "", "", std::nullopt};
      const double m = Median(ratios);
      relative = ValueText(plain, m) + " (" + RangeText(plain, ratios) + ")";
      alone = ValueText(plain, Median(times)) + " (" + RangeText(plain, times) + ")";
      // Only a range wholly beyond 1.05x is a clear verdict: the same build against itself gives
      // medians a few percent apart.
      const auto [low, high] = std::minmax_element(ratios.begin(), ratios.end());
      verdict = *low > 1.05           ? "B SLOWER"
                : m > 1.05            ? "B slower in most pairs (the range reaches 1.05x)"
                : *high < 1.0 / 1.05  ? "B faster"
                : m < 1.0 / 1.05      ? "B faster in most pairs"
                                      : "within 1.05x";
    }
    std::printf("| %s | %s | %s | %s | %s | %s |\n", row.label.c_str(), side(ra).c_str(), side(rb).c_str(),
                relative.c_str(), alone.c_str(), verdict.c_str());
  }
  return 0;
}

void AddRow(cRowKind kind, std::string label, std::string subject, std::string reference, std::optional<double> target) {
  Rows().push_back(cRow{kind, std::move(label), std::move(subject), std::move(reference), target});
}

}  // namespace

void AddTimeRatioRow(std::string label, std::string subject, std::string reference, std::optional<double> maxRatio) {
  AddRow(cRowKind::kTimeRatio, std::move(label), std::move(subject), std::move(reference), maxRatio);
}

void AddSpeedRatioRow(std::string label, std::string subject, std::string reference, std::optional<double> minRatio) {
  AddRow(cRowKind::kSpeedRatio, std::move(label), std::move(subject), std::move(reference), minRatio);
}

void AddCounterRow(std::string label, std::string subjectPrefix, std::string counter, std::optional<double> maxValue) {
  AddRow(cRowKind::kCounter, std::move(label), std::move(subjectPrefix), std::move(counter), maxValue);
}

double LongCaseMinTime(double seconds) {
  const char* text = std::getenv("KZO_BENCH_MIN_TIME");
  const double wanted = text != nullptr ? std::strtod(text, nullptr) : 0.0;
  return std::max(seconds, wanted);
}

// Besides Google Benchmark's flags: --kzo_rows_out=FILE writes the rows file of the run;
// --kzo_summary FILE... and --kzo_compare A1 B1 A2 B2 ... read such files and run nothing.
int main(int argc, char** argv) {
  if (argc >= 2 && (std::strcmp(argv[1], "--kzo_summary") == 0 || std::strcmp(argv[1], "--kzo_compare") == 0)) {
    const std::vector<const char*> files(argv + 2, argv + argc);
    if (files.empty()) {
      std::fprintf(stderr, "%s wants the rows files written with --kzo_rows_out\n", argv[1]);
      return 2;
    }
    return std::strcmp(argv[1], "--kzo_summary") == 0 ? Summarise(files) : Compare(files);
  }
  const char* rowsOut = nullptr;
  constexpr std::string_view kRowsOut = "--kzo_rows_out=";
  int kept = 1;
  for (int i = 1; i < argc; ++i) {
    if (std::string_view(argv[i]).substr(0, kRowsOut.size()) == kRowsOut) {
      rowsOut = argv[i] + kRowsOut.size();
    } else {
      argv[kept++] = argv[i];
    }
  }
  argc = kept;
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  cCollector collector;
  benchmark::RunSpecifiedBenchmarks(&collector);
  benchmark::Shutdown();

  std::printf("| Case | Time | Reference | Ratio or value | Target | |\n|---|---:|---:|---:|---:|---|\n");
  for (const cRow& row : Rows()) {
    if (const std::optional<cRowResult> result = Evaluate(row, collector.cases)) PrintLine(row, *result);
  }
  if (rowsOut != nullptr && !WriteRows(rowsOut, collector.cases)) {
    std::fprintf(stderr, "cannot write the rows file %s: give a path in a folder that exists\n", rowsOut);
    return 1;
  }
  return 0;
}
