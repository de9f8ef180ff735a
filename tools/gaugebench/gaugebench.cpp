// gaugebench: loads a gauge module in the substitute host, runs it for a number of updates and
// prints the named variables it published and the message boxes it showed.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

#include "subst_host/host.h"

namespace {

constexpr const char* kModuleFileName = "kzo_fsx_xml_sound.gau";

struct cRunArgs {
  std::string gauge;
  bool hasParam = false;
  std::string param;
  subst_host::cHostOptions options;
  uint32_t updates = 36;
};

int Usage() {
  std::fprintf(stderr,
               "usage: gaugebench run [--gauge FILE] [--param TEXT] [--host-version A.B.C.D|none] [--updates N]\n");
  return 2;
}

// The module next to this program, else the one of the build tree.
std::string DefaultGauge(const char* argv0) {
  std::error_code ec;
  std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) self = std::filesystem::absolute(argv0, ec);
  if (!ec) {
    std::filesystem::path beside = self.parent_path() / kModuleFileName;
    if (std::filesystem::exists(beside, ec)) return beside.string();
  }
  return KZO_BUILD_GAUGE;
}

bool ParseCount(const char* text, uint32_t& out) {
  char* end = nullptr;
  unsigned long v = std::strtoul(text, &end, 10);
  if (end == text || *end != '\0' || text[0] == '-' || v > 100000000ul) return false;
  out = static_cast<uint32_t>(v);
  return true;
}

bool ParseRunArgs(int argc, char** argv, cRunArgs& args) {
  for (int i = 2; i < argc; ++i) {
    const char* key = argv[i];
    if (i + 1 >= argc) return false;
    const char* value = argv[++i];
    if (std::strcmp(key, "--gauge") == 0) {
      args.gauge = value;
    } else if (std::strcmp(key, "--param") == 0) {
      args.hasParam = true;
      args.param = value;
    } else if (std::strcmp(key, "--host-version") == 0) {
      if (!subst_host::ParseHostVersion(value, args.options)) return false;
    } else if (std::strcmp(key, "--updates") == 0) {
      if (!ParseCount(value, args.updates)) return false;
    } else {
      return false;
    }
  }
  return true;
}

// Multi-line texts are printed with their later lines indented under the first.
void PrintIndented(const std::string& text) {
  for (char c : text) {
    std::fputc(c, stdout);
    if (c == '\n') std::fputs("    ", stdout);
  }
  std::fputc('\n', stdout);
}

int Run(const cRunArgs& args) {
  subst_host::cSubstHost host(args.options);
  if (!host.Start(args.gauge, args.hasParam ? args.param.c_str() : nullptr)) {
    std::fprintf(stderr, "gaugebench: %s\n", host.LastError().c_str());
    return 1;
  }
  host.Steps(args.updates);

  std::printf("variables:\n");
  for (const auto& [name, value] : host.Variables()) std::printf("  %s = %.15g\n", name.c_str(), value);
  std::printf("message boxes:\n");
  for (const subst_host::cMessageBox& box : host.MessageBoxes()) {
    std::printf("  [%s] ", box.icon != 0 ? "warning" : "plain");
    PrintIndented(box.caption + ": " + box.text);
  }
  host.Stop();
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || std::strcmp(argv[1], "run") != 0) return Usage();
  cRunArgs args;
  args.gauge = DefaultGauge(argv[0]);
  if (!ParseRunArgs(argc, argv, args)) return Usage();
  return Run(args);
}
