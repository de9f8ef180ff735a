// Runs every registered test in order: SetUp, the body unless SetUp failed fatally, TearDown.
#include <cstdio>
#include <memory>
#include <vector>

#include "gtest/gtest.h"

namespace mini_gtest {

namespace {

struct cEntry {
  const char* suite;
  const char* name;
  std::function<testing::Test*()> make;
};

std::vector<cEntry>& Registry() {
  static std::vector<cEntry> entries;
  return entries;
}

int failures = 0;  // in the current test
bool skipped = false;

}  // namespace

void Register(const char* suite, const char* name, std::function<testing::Test*()> make) {
  Registry().push_back({suite, name, std::move(make)});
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

int main() {
  using namespace mini_gtest;
  int failed = 0, passed = 0, skips = 0;
  for (const cEntry& e : Registry()) {
    std::printf("[ RUN      ] %s.%s\n", e.suite, e.name);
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
  return failed == 0 ? 0 : 1;
}
