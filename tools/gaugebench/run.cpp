// gaugebench run: plays a scenario against the module, prints failed expectations and a summary,
// and writes the mix, the trace and the timeline.
#include <cmath>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "aircraft.h"
#include "bench.h"
#include "commands.h"
#include "kzo_version.h"
#include "module_file.h"
#include "outputs.h"

namespace bench {

namespace {

uint64_t Ms(double seconds) { return static_cast<uint64_t>(std::llround(seconds * 1000.0)); }

std::string HostVersionText(const subst_host::cHostOptions& host) {
  if (!host.hasVersion) return "no version data";
  char text[48];
  std::snprintf(text, sizeof text, "%u.%u.%u.%u", host.version[0], host.version[1], host.version[2], host.version[3]);
  return text;
}

}  // namespace

std::string BenchVersionText() { return "gaugebench " KZO_VERSION_TEXT; }

std::string ModuleText(const std::string& gauge) {
  const std::string version = sys::ModuleFileVersion(gauge);
  const std::string bitness = ModuleFileBitness(ClassifyModuleFile(gauge));
  return gauge + (version.empty() ? " (no file version" : " (file version " + version) +
         (bitness.empty() ? ")" : ", " + bitness + ")");
}

int VersionCommand(int argc, char** argv) {
  std::string gauge;
  if (argc == 4 && std::string(argv[2]) == "--gauge") {
    gauge = AbsolutePath(argv[3]);
  } else if (argc != 2) {
    std::fprintf(stderr, "gaugebench: --version takes only --gauge FILE (see \"gaugebench --help\")\n");
    return kExitUsage;
  }
  std::printf("%s\n", BenchVersionText().c_str());
  cOptions options;
  if (!gauge.empty()) options.gauge = gauge;
  std::string module = DefaultOrGivenGauge(options);
  std::error_code ec;
  if (!std::filesystem::is_regular_file(module, ec)) {
    std::fprintf(stderr, "gaugebench: the gauge module file %s does not exist\n", module.c_str());
    return kExitUsage;
  }
  // A file of neither system's module form has no version to tell: a wrong path, most likely.
  if (ClassifyModuleFile(module) == eModuleFile::NotAModule) {
    std::fprintf(stderr, "gaugebench: %s is %s\n", module.c_str(), ModuleFileWhat(eModuleFile::NotAModule));
    return kExitUsage;
  }
  std::printf("module %s\n", ModuleText(module).c_str());
  return kExitOk;
}

int ScenarioHeaderCommand(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "gaugebench: scenario-header takes one scenario file (see \"gaugebench --help\")\n");
    return kExitUsage;
  }
  cScenario scenario;
  std::string error;
  if (!LoadScenario(argv[2], scenario, error)) {
    std::fprintf(stderr, "gaugebench: %s\n", error.c_str());
    return kExitUsage;
  }
  const cScenarioHeader& h = scenario.header;
  // "none": a run takes the current folder, as --sim-root's default.
  std::printf("sim-root %s\n", h.simRoot ? AbsolutePath(*h.simRoot).c_str() : "none");
  std::printf("host-version %s\n", h.hostVersion ? h.hostVersion->c_str() : kDefaultHostVersion);
  std::printf("simconnect %s\n", h.simconnect.value_or(true) ? "on" : "off");
  return kExitOk;
}

std::string AbsolutePath(const std::string& path) {
  if (path.empty()) return path;
  std::error_code ec;
  std::filesystem::path p = std::filesystem::absolute(path, ec);
  return ec ? path : p.lexically_normal().string();
}

int RunCommand(const cOptions& options) {
  std::string error;
  cScenario scenario;
  if (!LoadScenario(options.scenario, scenario, error)) {
    std::fprintf(stderr, "gaugebench: %s\n", error.c_str());
    return kExitUsage;
  }
  cSetup setup;
  if (!ResolveSetup(options, &scenario.header, setup, error)) {
    std::fprintf(stderr, "gaugebench: %s\n", error.c_str());
    return kExitUsage;
  }

  std::string render = AbsolutePath(options.render);
  std::string trace = AbsolutePath(options.trace);
  std::string timeline = AbsolutePath(options.timeline);
  if (!options.outDir.empty()) {
    std::error_code ec;
    std::filesystem::create_directories(options.outDir, ec);
    if (ec) {
      std::fprintf(stderr, "gaugebench: cannot make the folder %s: %s\n", options.outDir.c_str(), ec.message().c_str());
      return kExitUsage;
    }
    const std::string dir = AbsolutePath(options.outDir);
    if (render.empty()) render = (std::filesystem::path(dir) / "mix.wav").string();
    if (trace.empty()) trace = (std::filesystem::path(dir) / "trace.csv").string();
    if (timeline.empty()) timeline = (std::filesystem::path(dir) / "timeline.svg").string();
  }

  std::printf("gaugebench run %s\n", scenario.path.c_str());
  std::printf("  bench      %s\n", BenchVersionText().c_str());
  std::printf("  module     %s\n", ModuleText(setup.gauge).c_str());
  std::printf("  parameter  %s\n", setup.hasParam ? ("\"" + setup.param + "\"").c_str() : "(none)");
  std::printf("  simulator  %s\\fsx.exe, version %s, %u updates per second%s\n", setup.simRoot.c_str(),
              HostVersionText(setup.host).c_str(), setup.rate, setup.realTime ? ", real time" : "");

  cBench bench(setup, stdout);
  if (!render.empty()) bench.RenderTo(render);
  if (!trace.empty()) bench.TraceTo(trace);
  if (!bench.Start(error)) {
    std::fprintf(stderr, "gaugebench: %s\n", error.c_str());
    return kExitUsage;
  }
  std::fputs(bench.XmlText(false).c_str(), stdout);
  for (const cPanelFinding& f : LintPanel(PlanXmlGauges(setup, bench.View()), setup)) {
    std::printf("warning: %s\n", PanelFindingText(f).c_str());
  }
  uint32_t expectations = 0;
  std::vector<std::string> failures;
  const uint64_t wallStart = sys::WallMs();
  for (const cAction& action : scenario.actions) {
    bench.AdvanceTo(Ms(action.seconds));
    cOutcome outcome = bench.Perform(action);
    if (!outcome.expectation) continue;
    ++expectations;
    if (outcome.held) continue;
    char where[64];
    std::snprintf(where, sizeof where, "at %s s (line %d)", SecondsText(Ms(action.seconds)).c_str(), action.line);
    std::string line = std::string(where) + ": " + outcome.text;
    std::printf("FAILED %s\n", line.c_str());
    failures.push_back(line);
  }
  bench.AdvanceTo(Ms(scenario.endSeconds));
  const bool linkUp = bench.LinkUp();
  const std::vector<cFinding> lint = bench.Xml().RunLint(bench.View(), bench.Host());
  bench.Finish();
  const uint64_t wallMs = sys::WallMs() - wallStart;

  // First, as it explains every failure after it.
  const std::string audio = bench.AudioNeverStartedText();
  if (!audio.empty()) std::printf("audio: %s\n", audio.c_str());
  std::printf("summary: %u expectation%s, %zu failed; %zu message box%s; %s s of host time, %llu updates, %llu ms of wall time; longest update %s s of host time; SimConnect link %s\n",
              expectations, expectations == 1 ? "" : "s", failures.size(), bench.Host().MessageBoxes().size(),
              bench.Host().MessageBoxes().size() == 1 ? "" : "es", SecondsText(bench.NowMs()).c_str(),
              static_cast<unsigned long long>(bench.Updates()), static_cast<unsigned long long>(wallMs),
              SecondsText(bench.LongestUpdateMs()).c_str(), linkUp ? "up" : "down");
  // The simulator's thread stands in the XML gauges too: their longest update, in wall time.
  if (bench.Xml().Count() > 0) {
    std::printf("  the XML gauges' longest update: %.3f ms of wall time\n",
                static_cast<double>(bench.Xml().LongestUpdateNs()) / 1e6);
  }
  for (const std::string& f : failures) std::printf("  failed %s\n", f.c_str());
  if (options.timing && bench.Updates() > 0) {
    const double updates = static_cast<double>(bench.Updates());
    const double xml = static_cast<double>(bench.Timing().xmlNs) / updates / 1000.0;
    const double module = static_cast<double>(bench.Timing().moduleNs) / updates / 1000.0;
    std::printf("timing: %.3f us of wall time per update in the XML gauges, %.3f us in the module's update (%.3fx)\n",
                xml, module, module > 0.0 ? xml / module : 0.0);
    // What the run kept for after it: bounded whatever its length.
    std::printf("kept: %zu timeline samples of %u update%s each, %zu action marks (%llu left out), %zu key events held for the trace, %zu host changes unwritten; trace rows %llu\n",
                bench.Samples().size(), bench.SampleLog().Stride(), bench.SampleLog().Stride() == 1 ? "" : "s",
                bench.Marks().size() + bench.FailedExpectations().size(), static_cast<unsigned long long>(bench.MarksLeftOut()),
                bench.Trace().HeldKeys(), bench.Host().Changes().size(), static_cast<unsigned long long>(bench.Trace().Rows()));
  }
  if (bench.Xml().Count() > 0 || !lint.empty()) {
    std::printf("xml lint: %zu finding%s\n", lint.size(), lint.size() == 1 ? "" : "s");
    for (const cFinding& f : lint) std::printf("  %s\n", FindingText(f).c_str());
  }

  int status = failures.empty() ? kExitOk : kExitFailed;
  std::string written;
  if (!render.empty()) {
    if (bench.CloseRender(written, error)) {
      std::printf("mix:      %s\n", written.c_str());
    } else {
      std::fprintf(stderr, "gaugebench: %s\n", error.c_str());
      if (status == kExitOk) status = kExitUsage;
    }
  }
  if (!trace.empty()) {
    if (bench.CloseTrace(error)) {
      std::printf("trace:    %s\n", trace.c_str());
    } else {
      std::fprintf(stderr, "gaugebench: %s\n", error.c_str());
      if (status == kExitOk) status = kExitUsage;
    }
  }
  if (!timeline.empty()) {
    if (WriteTimeline(bench, timeline, error)) {
      std::printf("timeline: %s\n", timeline.c_str());
    } else {
      std::fprintf(stderr, "gaugebench: %s\n", error.c_str());
      if (status == kExitOk) status = kExitUsage;
    }
  }
  return status;
}

}  // namespace bench
