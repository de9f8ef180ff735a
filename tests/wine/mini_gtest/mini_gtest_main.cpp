// Runs every registered test in order: SetUp, the body unless SetUp failed fatally, TearDown.
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "gtest/gtest.h"

namespace mini_gtest {

namespace {

struct cEntry {
  const char* suite;
  const char* name;
  std::function<testing::Test*()> make;
  std::string note;
};

std::vector<cEntry>& Registry() {
  static std::vector<cEntry> entries;
  return entries;
}

int failures = 0;  // in the current test
bool skipped = false;

}  // namespace

void Register(const char* suite, const char* name, std::function<testing::Test*()> make, std::string note) {
  Registry().push_back({suite, name, std::move(make), std::move(note)});
}

void Reporter::operator=(const Message& message) const {
  std::string note = message.Text();
  if (skip) {
    skipped = true;
    std::printf("  skipped: %s\n", note.c_str());
    return;
  }
  ++failures;
  std::printf("  %s:%d: %s%s%s\n", file, line, what.c_str(), note.empty() ? "" : ": ", note.c_str());
}

}  // namespace mini_gtest

// GoogleTest's filter form: patterns with * and ?, separated by ':', then '-' and excluded ones.
bool Matches(const char* pattern, const char* text) {
  if (*pattern == '\0') return *text == '\0';
  if (*pattern == '*') return Matches(pattern + 1, text) || (*text != '\0' && Matches(pattern, text + 1));
  return *text != '\0' && (*pattern == '?' || *pattern == *text) && Matches(pattern + 1, text + 1);
}

bool AnyMatches(const std::string& patterns, const std::string& name) {
  size_t start = 0;
  while (start <= patterns.size()) {
    size_t end = patterns.find(':', start);
    if (end == std::string::npos) end = patterns.size();
    if (Matches(patterns.substr(start, end - start).c_str(), name.c_str())) return true;
    start = end + 1;
  }
  return false;
}

bool Selected(const std::string& filter, const std::string& name) {
  size_t dash = filter.find('-');
  if (dash != 0 && !AnyMatches(filter.substr(0, dash), name)) return false;
  return dash == std::string::npos || !AnyMatches(filter.substr(dash + 1), name);
}

int main(int argc, char** argv) {
  using namespace mini_gtest;
  std::string filter = "*";
  const std::string option = "--gtest_filter=";
  for (int i = 1; i < argc; ++i)
    if (std::string(argv[i]).rfind(option, 0) == 0) filter = argv[i] + option.size();
  int failed = 0, passed = 0, skips = 0;
  for (const cEntry& e : Registry()) {
    if (!Selected(filter, std::string(e.suite) + "." + e.name)) continue;
    std::printf("[ RUN      ] %s.%s%s%s\n", e.suite, e.name, e.note.empty() ? "" : "  # GetParam() = ", e.note.c_str());
    std::fflush(stdout);
    failures = 0;
    skipped = false;
    std::unique_ptr<testing::Test> test(e.make());
    test->SetUp();
    if (failures == 0) test->TestBody();  // a failure in SetUp leaves the body out
    test->TearDown();
    const char* verdict = failures != 0 ? "[  FAILED  ]" : skipped ? "[  SKIPPED ]" : "[       OK ]";
    std::printf("%s %s.%s\n", verdict, e.suite, e.name);
    std::fflush(stdout);
    if (failures != 0)
      ++failed;
    else if (skipped)
      ++skips;
    else
      ++passed;
  }
  std::printf("%d tests: %d passed, %d failed, %d skipped\n", passed + failed + skips, passed, failed, skips);
  // A filter that selects nothing is a mistake of the caller, not a pass.
  return failed == 0 && passed + skips > 0 ? 0 : 1;
}
