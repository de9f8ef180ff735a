// Helpers of the bench's end-to-end tests: gaugebench run as a user runs it, in a fresh folder,
// through the shell (Bench) or as a measured child with limits (BenchChild).
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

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
inline const std::string kParam = "param .\\SimObjects\\Airplanes\\KZO Example\\panel\\kzo_sound.ini\n";

struct cResult {
  int exitCode = -1;
  std::string output;  // stdout and stderr together
  long peakKb = -1;    // BenchChild: the child's peak resident memory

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

inline std::string ReadText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

inline fs::path WriteText(const fs::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
  return path;
}

// The bench through the shell, with input as its standard input (none: /dev/null).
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
  const int status = pclose(pipe);
  r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

// In a forked child: the bench with args in place of the child; does not return.
[[noreturn]] inline void ExecBench(const std::vector<std::string>& args) {
  std::vector<std::string> all = {KZO_GAUGEBENCH};
  all.insert(all.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);
  execv(argv[0], argv.data());
  _exit(127);
}

// Limits set in the child before the bench starts; 0 leaves one as it is.
struct cChildLimits {
  rlim_t addressSpace = 0;   // bytes of address space (hard and soft)
  rlim_t softFileLimit = 0;  // open files (soft)
};

// The bench as a child of its own, its output in outputFile, with its peak resident memory: the
// child's alone, not the test's other children.
inline cResult BenchChild(const std::vector<std::string>& args, const fs::path& outputFile,
                          const cChildLimits& limits = {}) {
  cResult r;
  const pid_t pid = fork();
  if (pid < 0) return r;
  if (pid == 0) {
    const int out = open(outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int in = open("/dev/null", O_RDONLY);
    if (out < 0 || in < 0) _exit(127);
    dup2(in, 0);
    dup2(out, 1);
    dup2(out, 2);
    if (limits.addressSpace != 0) {
      rlimit limit{limits.addressSpace, limits.addressSpace};
      if (setrlimit(RLIMIT_AS, &limit) != 0) _exit(126);
    }
    rlimit files{};
    if (limits.softFileLimit != 0 && getrlimit(RLIMIT_NOFILE, &files) == 0) {
      files.rlim_cur = limits.softFileLimit;
      if (setrlimit(RLIMIT_NOFILE, &files) != 0) _exit(126);
    }
    ExecBench(args);
  }
  int status = 0;
  rusage usage{};
  if (wait4(pid, &status, 0, &usage) != pid) return r;
  r.peakKb = usage.ru_maxrss;
  r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  r.output = ReadText(outputFile);
  return r;
}

}  // namespace bench_test
