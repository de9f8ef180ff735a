// Helpers of the bench's end-to-end tests: gaugebench run as a user runs it, in a fresh folder.
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace bench_test {

namespace fs = std::filesystem;

// The example aircraft's parameter, as a scenario's header line.
inline constexpr const char* kParam = "param .\\SimObjects\\Airplanes\\KZO Example\\panel\\kzo_sound.ini\n";

struct cResult {
  int exitCode = -1;
  std::string output;  // stdout and stderr together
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

inline cResult Bench(const std::vector<std::string>& args, const std::string& input = "") {
  std::string command = Quote(KZO_GAUGEBENCH);
  for (const std::string& a : args) command += " " + Quote(a);
  if (!input.empty()) {
    fs::create_directories(KZO_TOOLS_WORK);
    const fs::path stdinFile = fs::path(KZO_TOOLS_WORK) / (std::to_string(std::hash<std::string>{}(input)) + ".in");
    std::ofstream(stdinFile) << input;
    command += " < " + Quote(stdinFile.string());
  } else {
    command += " < /dev/null";
  }
  command += " 2>&1";
  cResult r;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return r;
  char buffer[4096];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) r.output.append(buffer, n);
  int status = pclose(pipe);
  r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

inline std::string ReadText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace bench_test
