// gaugebench command line: the subcommands, their options and their help texts.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The host version a run presents when neither the command line nor the scenario gives one: the
// 64-bit Windows bench runs the module of the 64-bit hosts (majors 4 to 6), which have no SimConnect
// and no GLOBAL.DLL for it; the other benches run the 32-bit hosts' module (or its Linux build).
#if defined(_WIN64)
#define KZO_BENCH_DEFAULT_HOST_VERSION "6.0.34.0"
#define KZO_BENCH_64BIT_HOSTS 1
#else
#define KZO_BENCH_DEFAULT_HOST_VERSION "10.0.61637.0"
#define KZO_BENCH_64BIT_HOSTS 0
#endif

namespace bench {

// True on the bench of the 64-bit hosts' module.
inline constexpr bool kBenchOf64BitHosts = KZO_BENCH_64BIT_HOSTS != 0;

// Exit codes of every subcommand.
inline constexpr int kExitOk = 0;
inline constexpr int kExitFailed = 1;  // an expectation failed, or check found a slot that cannot play
inline constexpr int kExitUsage = 2;   // bad arguments, bad scenario file, module not loadable

enum class eCommand { Run, Check, Shell };

// What the command line gave; unset options take their value from the scenario or the defaults.
struct cOptions {
  eCommand command = eCommand::Run;
  bool help = false;
  std::string scenario;  // run: the scenario file
  std::optional<std::string> gauge;
  std::optional<std::string> param;
  std::optional<std::string> aircraft;  // the aircraft's folder, relative to the simulator's
  std::optional<std::string> panel;     // the aircraft's panel.cfg
  std::optional<std::string> simRoot;
  std::optional<std::string> hostVersion;  // "A.B.C.D" or "none"
  std::optional<bool> simconnect;
  std::optional<uint32_t> rate;
  bool realTime = false;
  bool noSimWindow = false;  // the host presents no simulator window
  bool realBoxes = false;    // Windows: the system's message box windows
  bool listen = false;   // play the mix live (implies real time)
  std::string render;    // FILE.wav
  std::string trace;     // FILE.csv
  std::string timeline;  // FILE.svg
  std::string outDir;
  std::vector<std::string> xml;    // --xml FILE, in order
  bool noXml = false;              // --no-xml
  bool timing = false;             // --timing
  bool watch = false;              // --watch: run again on every change of the aircraft's files
  std::vector<std::string> plots;  // --plot VAR
};

// Parses argv; on failure returns false with the problem in error (no "gaugebench:" prefix).
bool ParseOptions(int argc, char** argv, cOptions& options, std::string& error);

// The help text of a subcommand (the general one when the subcommand is unknown).
const char* HelpText(eCommand command);
const char* GeneralHelp();

// Numbers of the command line and the scenario language.
bool ParseRate(const std::string& text, uint32_t& out);
bool ParseSeconds(const std::string& text, double& out);
bool ParseNumber(const std::string& text, double& out);

}  // namespace bench
