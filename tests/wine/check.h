// A small self-checking driver for the Windows test programs: each check prints its result,
// the program's exit code says whether any failed.
#pragma once

#include <cstdarg>
#include <cstdio>
#include <string>

class cChecks {
 public:
  // Records one check; detail (a printf format of ours) says what was seen when it fails.
  bool Expect(bool ok, const char* name, const char* detail = "condition not met", ...) __attribute__((format(gnu_printf, 4, 5))) {
    ++total_;
    if (ok) {
      std::printf("ok   %s%s\n", prefix_.c_str(), name);
    } else {
      ++failures_;
      char text[1024];
      va_list args;
      va_start(args, detail);
      std::vsnprintf(text, sizeof text, detail, args);
      va_end(args);
      std::printf("FAIL %s%s: %s\n", prefix_.c_str(), name, text);
    }
    std::fflush(stdout);
    return ok;
  }

  // Prefix for the names of the checks that follow ("case: ").
  void Prefix(const std::string& prefix) { prefix_ = prefix; }

  int Finish() const {
    std::printf("%d checks, %d failed\n", total_, failures_);
    std::fflush(stdout);
    return failures_ == 0 ? 0 : 1;
  }

 private:
  int total_ = 0;
  int failures_ = 0;
  std::string prefix_;
};
