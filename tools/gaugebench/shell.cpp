// gaugebench shell: the module in the substitute host, driven line by line from the terminal
// with the scenario language's actions and a few commands to look around and let time pass.
#include <cmath>
#include <iostream>
#include <memory>
#include <string>

#include "aircraft.h"
#include "bench.h"
#include "commands.h"

namespace bench {

namespace {

constexpr const char* kShellCommands =
    "  set VAR VALUE            write a named variable (quote names with blanks: \"Old Volume Control\")\n"
    "  get VAR                  read a named variable\n"
    "  expect VAR VALUE [+-TOL] check a variable now\n"
    "  vars [TEXT]              list the variables (whose names contain TEXT)\n"
    "  sounds                   list the sound slots and their buffers\n"
    "  key EVENT [PARAM]        send a host key event (a number, or SOUND_ON, SOUND_OFF, ...)\n"
    "  pause on|off, sound on|off, simstart, simstop, view N\n"
    "  sim VAR VALUE [UNIT]     set a simulator variable the XML gauges read (A:)\n"
    "  ramp VAR FROM TO [UNIT] OVER SECONDS   move it along a straight line\n"
    "  click GAUGE AREA         run an XML gauge's mouse script (AREA: tooltip id or index)\n"
    "  expect-sound SLOT idle|once|looping [volume V] [freq F]   check a slot's buffer now\n"
    "  xml                      list the XML gauges and what they found wrong so far\n"
    "  expect-message TEXT      check that a message box said TEXT\n"
    "  device lost [primary|voice]  the device's buffers are lost and cannot be restored\n"
    "  device back              lost buffers can be restored again; no step is refused\n"
    "  device fail STEP CODE [TIMES]  a DirectSound step (CooperativeLevel, Lock, ...) answers CODE\n"
    "  advance SECONDS          let host time pass, running the updates due\n"
    "  step [N]                 run N updates (1)\n"
    "  at SECONDS ACTION        let host time reach SECONDS, then act\n"
    "  time                     the host time, the updates run and the longest of them\n"
    "  reload                   the aircraft afresh, as the simulator reloads it: the module unloaded\n"
    "                           and loaded again, its files read again, host time from 0\n"
    "  help, quit\n";

std::string Trim(const std::string& s) {
  size_t b = s.find_first_not_of(" \t\r\n");
  if (b == std::string::npos) return "";
  size_t e = s.find_last_not_of(" \t\r\n");
  return s.substr(b, e - b + 1);
}

uint64_t Ms(double seconds) { return static_cast<uint64_t>(std::llround(seconds * 1000.0)); }

void Report(const cOutcome& outcome) {
  if (outcome.expectation) {
    if (outcome.held) {
      std::printf("ok\n");
    } else {
      std::printf("FAILED %s\n", outcome.text.c_str());
    }
  } else if (outcome.text.find("(no SimConnect") != std::string::npos) {
    std::printf("%s\n", outcome.text.c_str());
  }
}

}  // namespace

int ShellCommand(const cOptions& options) {
  std::string error;
  cScenario scenario;
  const cScenarioHeader* header = nullptr;
  if (!options.scenario.empty()) {
    if (!LoadScenario(options.scenario, scenario, error)) {
      std::fprintf(stderr, "gaugebench: %s\n", error.c_str());
      return kExitUsage;
    }
    header = &scenario.header;
  }
  cSetup setup;
  if (!ResolveSetup(options, header, setup, error)) {
    std::fprintf(stderr, "gaugebench: %s\n", error.c_str());
    return kExitUsage;
  }
  auto holder = std::make_unique<cBench>(setup, stdout);
  const uint64_t firstLoadStartUs = sys::WallUs();
  const bool started = holder->Start(error);
  const uint64_t firstLoadUs = sys::WallUs() - firstLoadStartUs;
  if (!started) {
    std::fprintf(stderr, "gaugebench: %s\n", error.c_str());
    return kExitUsage;
  }
  const bool terminal = sys::InputIsTerminal();
  if (terminal) std::printf("gaugebench shell: %s; \"help\" lists the commands\n", setup.gauge.c_str());
  auto panelWarnings = [&setup](const cBench& loaded) {
    for (const cPanelFinding& f : LintPanel(PlanXmlGauges(setup, loaded.View()), setup)) {
      std::printf("warning: %s\n", PanelFindingText(f).c_str());
    }
  };
  panelWarnings(*holder);
  bool anyFailed = false;
  std::string line;
  while (true) {
    cBench& bench = *holder;
    if (terminal) {
      std::printf("[%s s] > ", SecondsText(bench.NowMs()).c_str());
      std::fflush(stdout);
    }
    if (!std::getline(std::cin, line)) break;
    std::vector<std::string> words;
    std::string problem;
    if (!SplitWords(line, words, problem)) {
      std::printf("error: %s\n", problem.c_str());
      continue;
    }
    if (words.empty()) continue;
    const std::string verb = words[0];
    if (verb == "quit" || verb == "exit") break;
    if (verb == "help") {
      std::fputs(kShellCommands, stdout);
    } else if (verb == "get" && words.size() == 2) {
      if (bench.Host().Has(words[1])) {
        std::printf("%s = %.15g\n", words[1].c_str(), bench.Host().Get(words[1]));
      } else {
        std::printf("%s: no such variable\n", words[1].c_str());
      }
    } else if (verb == "vars" && words.size() <= 2) {
      std::fputs(bench.VariablesText(words.size() == 2 ? words[1] : "").c_str(), stdout);
    } else if (verb == "xml" && words.size() == 1) {
      std::fputs(bench.XmlText(true).c_str(), stdout);
    } else if (verb == "sounds" && words.size() == 1) {
      std::fputs(bench.SoundsText().c_str(), stdout);
    } else if (verb == "reload" && words.size() == 1) {
      // The simulator unloads the gauge module with the aircraft and loads it again: a new host,
      // host time from 0, everything read again from the files as they are now.
      const uint64_t reloadStartUs = sys::WallUs();
      bench.Finish();
      holder.reset();
      holder = std::make_unique<cBench>(setup, stdout);
      if (!holder->Start(error)) {
        std::printf("error: the reload failed: %s\n", error.c_str());
        return kExitUsage;
      }
      panelWarnings(*holder);
      std::printf("reloaded: %s in %.1f ms of wall time (the first load took %.1f ms)\n", setup.gauge.c_str(),
                  static_cast<double>(sys::WallUs() - reloadStartUs) / 1000.0, static_cast<double>(firstLoadUs) / 1000.0);
    } else if (verb == "time" && words.size() == 1) {
      std::printf("%s s of host time, %llu updates, the longest %s s\n", SecondsText(bench.NowMs()).c_str(),
                  static_cast<unsigned long long>(bench.Updates()), SecondsText(bench.LongestUpdateMs()).c_str());
    } else if (verb == "advance" && words.size() == 2) {
      double seconds;
      if (!ParseSeconds(words[1], seconds)) {
        std::printf("error: \"%s\" is not a number of seconds\n", words[1].c_str());
        continue;
      }
      bench.AdvanceTo(bench.NowMs() + Ms(seconds));
    } else if (verb == "step" && words.size() <= 2) {
      uint32_t count = 1;
      if (words.size() == 2 && !ParseRate(words[1], count)) {
        std::printf("error: \"%s\" is not a count from 1 to 1000\n", words[1].c_str());
        continue;
      }
      bench.StepUpdates(count);
    } else if (verb == "at") {
      double seconds;
      if (words.size() < 3 || !ParseSeconds(words[1], seconds)) {
        std::printf("error: expected \"at SECONDS ACTION\"\n");
        continue;
      }
      size_t at = line.find(words[1]) + words[1].size();
      cAction action;
      if (!ParseAction(line.substr(at), action, problem)) {
        std::printf("error: %s\n", problem.c_str());
        continue;
      }
      if (Ms(seconds) < bench.NowMs()) {
        std::printf("error: %s s has passed (now %s s)\n", words[1].c_str(), SecondsText(bench.NowMs()).c_str());
        continue;
      }
      bench.AdvanceTo(Ms(seconds));
      if (action.kind == eActionKind::End) break;
      cOutcome outcome = bench.Perform(action);
      anyFailed = anyFailed || !outcome.held;
      Report(outcome);
    } else {
      cAction action;
      if (!ParseAction(Trim(line), action, problem)) {
        std::printf("error: %s (\"help\" lists the commands)\n", problem.c_str());
        continue;
      }
      if (action.kind == eActionKind::End) break;
      cOutcome outcome = bench.Perform(action);
      anyFailed = anyFailed || !outcome.held;
      Report(outcome);
    }
    std::fflush(stdout);
  }
  holder->Finish();
  return anyFailed ? kExitFailed : kExitOk;
}

}  // namespace bench
