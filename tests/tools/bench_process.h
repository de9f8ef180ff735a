// Running gaugebench as a user does, for the tests of its commands: the program with its
// arguments, what it printed and its exit status, in a fresh folder per test.
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace benchtest {

namespace fs = std::filesystem;

struct cResult {
  int exitCode = -1;
  std::string output;  // stdout and stderr together

  bool Says(const std::string& text) const { return output.find(text) != std::string::npos; }
};

inline std::string Quote(const std::string& s) {
  std::string out = "'";
  for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

// A fresh folder for the running test.
inline fs::path WorkFolder() {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string name = std::string(info->test_suite_name()) + "_" + info->name();
  std::replace(name.begin(), name.end(), '/', '_');
  fs::path dir = fs::path(KZO_TOOLS_WORK) / name;
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

inline cResult Bench(const std::vector<std::string>& args) {
  std::string command = Quote(KZO_GAUGEBENCH);
  for (const std::string& a : args) command += " " + Quote(a);
  command += " < /dev/null 2>&1";
  cResult r;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return r;
  char buffer[4096];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) r.output.append(buffer, n);
  const int status = pclose(pipe);
  r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

inline std::string ReadText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

inline void WriteText(const fs::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

}  // namespace benchtest
