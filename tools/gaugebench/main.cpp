// gaugebench: the bench host. Runs the gauge module in the substitute simulator host to play a
// scenario (run), to show what it reads from a configuration (check) or by hand (shell).
#include <cstdio>
#include <new>

#include "bench_system.h"
#include "commands.h"

int main(int argc, char** argv) {
  bench::sys::RaiseFileLimit();
  bench::cOptions options;
  std::string error;
  if (argc >= 2 && (std::string(argv[1]) == "--help" || std::string(argv[1]) == "-h" || std::string(argv[1]) == "help")) {
    std::fputs(bench::GeneralHelp(), stdout);
    return bench::kExitOk;
  }
  if (argc >= 2 && std::string(argv[1]) == "--version") return bench::VersionCommand(argc, argv);
  if (argc >= 2 && std::string(argv[1]) == "scenario-header") return bench::ScenarioHeaderCommand(argc, argv);
  if (!bench::ParseOptions(argc, argv, options, error)) {
    // One line for the mistake and where the usage is, not the whole usage.
    const bool commandKnown = argc >= 2 && error.rfind("unknown command", 0) != 0 && error != "no command given";
    std::fprintf(stderr, "gaugebench: %s (see \"gaugebench %s--help\")\n", error.c_str(),
                 commandKnown ? (std::string(argv[1]) + " ").c_str() : "");
    return bench::kExitUsage;
  }
  if (options.help) {
    std::fputs(bench::HelpText(options.command), stdout);
    return bench::kExitOk;
  }
  // The bench keeps what a run makes bounded; what is left to run out is the machine (or a limit
  // set on the process): one line, not an abort.
  try {
    switch (options.command) {
      case bench::eCommand::Run:
        return options.watch ? bench::WatchCommand(options) : bench::RunCommand(options);
      case bench::eCommand::Check:
        return bench::CheckCommand(options);
      case bench::eCommand::Shell:
        return bench::ShellCommand(options);
    }
  } catch (const std::bad_alloc&) {
    std::fflush(stdout);
    std::fprintf(stderr, "gaugebench: out of memory: the process may not use more: raise its memory limit, or give it a smaller scenario or configuration\n");
    return bench::kExitUsage;
  }
  return bench::kExitUsage;
}
