// gaugebench command line: parsing the subcommands and options, and the help texts.
#include "options.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "subst_host/host.h"

namespace bench {

namespace {

constexpr const char* kGeneralHelp =
    "usage: gaugebench run SCENARIO [options]     run a scenario against the gauge module\n"
    "       gaugebench check [SCENARIO] [options] what the module reads and what is wrong with it\n"
    "       gaugebench shell [SCENARIO] [options] drive the module by hand\n"
    "       gaugebench COMMAND --help             options of a command\n"
    "       gaugebench --version [--gauge FILE]   the bench's version and the module's file version\n"
    "       gaugebench scenario-header SCENARIO   the header settings a run of the scenario takes\n"
    "\n"
    "Exit status: 0 all well, 1 an expectation failed (run), or check found an error (a sound\n"
    "that cannot play, a mistake in the configuration, the panel.cfg or the XML gauges); 2 bad\n"
    "arguments, a bad scenario line, a missing aircraft or a module that cannot be loaded.\n";

constexpr const char* kModuleOptions =
    "  --gauge FILE            the gauge module file (default: the one next to this program,\n"
    "                          else the one of the build tree)\n"
    "  --aircraft DIR          the aircraft's folder, relative to the simulator's folder\n"
    "                          (\"SimObjects\\Airplanes\\My Plane\"): its panel\\panel.cfg gives the\n"
    "                          sound gauge's parameter and the XML gauges\n"
    "  --panel FILE            the aircraft's panel.cfg, as --aircraft does\n"
    "  --param TEXT            the gauge parameter string, as in panel.cfg (default: the\n"
    "                          panel.cfg's sound gauge line, else the scenario's \"param\" line;\n"
    "                          none at all means no parameter)\n"
    "  --sim-root DIR          the simulator's folder: the host presents DIR\\fsx.exe, so that a\n"
    "                          parameter beginning with \".\\\" resolves into DIR, and runs with\n"
    "                          DIR as its current folder (default: the scenario's \"sim-root\"\n"
    "                          line, else the current folder)\n"
    "  --host-version A.B.C.D  the host executable's file version, or \"none\" (default " KZO_BENCH_DEFAULT_HOST_VERSION ")\n"
    "  --simconnect            offer the substitute SimConnect (the default; the 64-bit Windows\n"
    "                          bench has none: no SimConnect loads in a 64-bit host)\n"
    "  --no-simconnect         run without SimConnect: pause and sound go through the host\n"
  "  --rate HZ               updates per second (default 18)\n"
    "  --no-sim-window         the host has no simulator window, so the module's audio never\n"
    "                          starts (as on a machine without an audio device)\n"
    "  --real-time             keep to the wall clock instead of running as fast as possible\n"
    "  --real-boxes            Windows: show the module's message boxes as real windows (each\n"
    "                          answered OK at once) instead of recording them\n"
    "  --listen                play the mix through this machine's audio output as it renders\n"
    "                          (implies --real-time; without an audio output the run goes on\n"
    "                          silently)\n"
    "  --xml FILE              run this XML gauge before each update of the module (repeatable;\n"
    "                          default: the scenario's \"xml\" lines, else the XML gauges of the\n"
    "                          panel.cfg beside the configuration file)\n"
    "  --no-xml                run no XML gauge, not even the panel.cfg's\n";

constexpr const char* kRunHelp =
    "usage: gaugebench run SCENARIO [options]\n"
    "\n"
    "Loads the gauge module in the substitute host and plays the scenario file's actions at their\n"
    "times; prints each message box as it appears and each failed expectation, then a summary.\n"
    "Exit status 0 when every expectation held, 1 otherwise, 2 for a bad scenario or argument.\n"
    "\n"
    "Options:\n"
    "%MODULE%"
    "  --render FILE.wav       write each device's mix (the voice device's to FILE-voice.wav\n"
    "                          when it played anything)\n"
    "  --trace FILE.csv        write every named-variable change with its writer\n"
    "  --timeline FILE.svg     draw the sounds' states, volumes, the mix and the events\n"
    "  --out DIR               write mix.wav, trace.csv and timeline.svg into DIR\n"
    "  --timing                say the wall time per update of the XML gauges and of the module\n"
    "  --watch                 run again whenever the scenario or one of the aircraft's files (its\n"
    "                          configuration, sounds, panel.cfg, XML gauges) changes; Ctrl-C ends\n"
    "  --plot VAR              draw this simulator variable above the sounds in the timeline\n"
    "                          (repeatable; also the scenario's \"plot\" lines)\n"
    "\n"
    "The scenario language is described in docs/bench.md.\n";

constexpr const char* kCheckHelp =
    "usage: gaugebench check [SCENARIO] [options]\n"
    "\n"
    "Runs the gauge module with the parameter until it has read its configuration, has it load\n"
    "every sound (the XML gauges held back), then lists each sound slot (command variable, file,\n"
    "what the WAV reader says, volume and unit, level, clipping, DC offset, loop click), lints\n"
    "the panel.cfg and the XML gauges, and lists the errors and warnings.\n"
    "Exit status 0 when there is no error, 1 when there is one (a slot that cannot play or that\n"
    "nothing plays, a mistake in the configuration, the panel.cfg or the XML gauges), 2 for a bad\n"
    "argument.\n"
    "\n"
    "Options:\n"
    "  --aircraft DIR, --panel FILE, --gauge FILE, --param TEXT, --sim-root DIR,\n"
    "  --host-version A.B.C.D|none,\n"
    "  --simconnect, --no-simconnect, --rate HZ, --no-sim-window, --xml FILE, --no-xml   as for run\n"
    "\n"
    "With XML gauges (--xml, else the panel.cfg's), also lints what their scripts name against\n"
    "what the module reads. A scenario file given first supplies its header lines, and the\n"
    "command variables its \"set\" actions write count as played.\n";

constexpr const char* kShellHelp =
    "usage: gaugebench shell [SCENARIO] [options]\n"
    "\n"
    "Loads the gauge module and reads commands from the terminal: the actions of the scenario\n"
    "language without \"at\" (set, expect, key, pause, sound, simstart, simstop, view, sim,\n"
    "ramp, click, expect-sound), and\n"
    "get VAR, vars [TEXT], sounds, advance SECONDS, step [N], time, help, quit.\n"
    "A scenario file given first supplies its header lines (param, sim-root, ...) only.\n"
    "\n"
    "Options:\n"
    "%MODULE%";

std::string Expand(const char* text) {
  std::string out = text;
  const std::string marker = "%MODULE%";
  size_t at = out.find(marker);
  if (at != std::string::npos) out.replace(at, marker.size(), kModuleOptions);
  return out;
}

}  // namespace

const char* GeneralHelp() { return kGeneralHelp; }

const char* HelpText(eCommand command) {
  static const std::string run = Expand(kRunHelp);
  static const std::string check = Expand(kCheckHelp);
  static const std::string shell = Expand(kShellHelp);
  switch (command) {
    case eCommand::Run:
      return run.c_str();
    case eCommand::Check:
      return check.c_str();
    case eCommand::Shell:
      return shell.c_str();
  }
  return kGeneralHelp;
}

bool ParseNumber(const std::string& text, double& out) {
  if (text.empty()) return false;
  const char* begin = text.c_str();
  char* end = nullptr;
  errno = 0;
  double v = std::strtod(begin, &end);
  if (end == begin || *end != '\0' || errno == ERANGE || !std::isfinite(v)) return false;
  out = v;
  return true;
}

bool ParseSeconds(const std::string& text, double& out) {
  double v;
  if (!ParseNumber(text, v) || v < 0.0 || v > 1e7) return false;
  out = v;
  return true;
}

bool ParseRate(const std::string& text, uint32_t& out) {
  if (text.empty() || text[0] < '0' || text[0] > '9') return false;
  char* end = nullptr;
  unsigned long v = std::strtoul(text.c_str(), &end, 10);
  if (*end != '\0' || v < 1 || v > 1000) return false;
  out = static_cast<uint32_t>(v);
  return true;
}

bool ParseOptions(int argc, char** argv, cOptions& options, std::string& error) {
  if (argc < 2) {
    error = "no command given";
    return false;
  }
  const std::string command = argv[1];
  if (command == "run") {
    options.command = eCommand::Run;
  } else if (command == "check") {
    options.command = eCommand::Check;
  } else if (command == "shell") {
    options.command = eCommand::Shell;
  } else {
    error = "unknown command \"" + command + "\" (run, check or shell)";
    return false;
  }

  for (int i = 2; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      options.help = true;
      return true;
    }
    if (arg.size() < 2 || arg.compare(0, 2, "--") != 0) {
      if (!options.scenario.empty()) {
        error = "unexpected argument \"" + arg + "\"";
        return false;
      }
      options.scenario = arg;
      continue;
    }
    std::string value;
    bool inlineValue = false;
    size_t eq = arg.find('=');
    if (eq != std::string::npos) {
      value = arg.substr(eq + 1);
      arg = arg.substr(0, eq);
      inlineValue = true;
    }
    if (arg == "--no-xml" || arg == "--timing" || arg == "--watch") {
      if (inlineValue) {
        error = arg + " takes no value";
        return false;
      }
      if (arg != "--no-xml" && options.command != eCommand::Run) {
        error = arg + " belongs to run only";
        return false;
      }
      (arg == "--no-xml" ? options.noXml : arg == "--timing" ? options.timing : options.watch) = true;
      continue;
    }
    if (arg == "--simconnect" || arg == "--no-simconnect" || arg == "--real-time" || arg == "--listen" ||
        arg == "--no-sim-window" || arg == "--real-boxes") {
      if (inlineValue) {
        error = arg + " takes no value";
        return false;
      }
      if (arg == "--no-sim-window") {
        options.noSimWindow = true;
      } else if (arg == "--real-boxes") {
        options.realBoxes = true;
      } else if (arg == "--real-time") {
        options.realTime = true;
      } else if (arg == "--listen") {
        if (options.command == eCommand::Check) {
          error = "--listen belongs to run and shell only";
          return false;
        }
        options.listen = true;
      } else {
        options.simconnect = arg == "--simconnect";
      }
      continue;
    }
    const bool known = arg == "--gauge" || arg == "--param" || arg == "--aircraft" || arg == "--panel" || arg == "--sim-root" || arg == "--host-version" ||
                       arg == "--rate" || arg == "--render" || arg == "--trace" || arg == "--timeline" ||
                       arg == "--out" || arg == "--xml" || arg == "--plot";
    if (!known) {
      error = "unknown option \"" + arg + "\"";
      return false;
    }
    const bool outputOption =
        arg == "--render" || arg == "--trace" || arg == "--timeline" || arg == "--out" || arg == "--plot";
    if (outputOption && options.command != eCommand::Run) {
      error = arg + " belongs to run only";
      return false;
    }
    if (!inlineValue) {
      if (i + 1 >= argc) {
        error = arg + " needs a value";
        return false;
      }
      value = argv[++i];
    }
    if (arg == "--gauge") {
      options.gauge = value;
    } else if (arg == "--param") {
      options.param = value;
    } else if (arg == "--aircraft") {
      options.aircraft = value;
    } else if (arg == "--panel") {
      options.panel = value;
    } else if (arg == "--sim-root") {
      options.simRoot = value;
    } else if (arg == "--host-version") {
      subst_host::cHostOptions probe;
      if (!subst_host::ParseHostVersion(value, probe)) {
        error = "--host-version: \"" + value + "\" is not A.B.C.D (numbers 0 to 65535) or none";
        return false;
      }
      options.hostVersion = value;
    } else if (arg == "--rate") {
      uint32_t rate;
      if (!ParseRate(value, rate)) {
        error = "--rate: \"" + value + "\" is not a whole number of updates per second from 1 to 1000";
        return false;
      }
      options.rate = rate;
    } else if (arg == "--render") {
      options.render = value;
    } else if (arg == "--trace") {
      options.trace = value;
    } else if (arg == "--timeline") {
      options.timeline = value;
    } else if (arg == "--xml") {
      options.xml.push_back(value);
    } else if (arg == "--plot") {
      options.plots.push_back(value);
    } else {
      options.outDir = value;
    }
    // An empty parameter string is a parameter of its own (not the same as none).
    if (value.empty() && arg != "--param") {
      error = arg + " needs a non-empty value";
      return false;
    }
  }
  if (options.aircraft && options.panel) {
    error = "give --aircraft or --panel, not both";
    return false;
  }
  if (options.command == eCommand::Run && options.scenario.empty()) {
    error = "run needs a scenario file";
    return false;
  }
  return true;
}

}  // namespace bench
