// Loads the Windows gauge file as the simulator does and checks its life cycle on a real Win32
// implementation: records, exports, version published, start-up timer, timer message, re-init.
//
// usage: gauge_host_checks MODULE_PATH --expect-version MAJOR MINOR BUILD
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "check.h"
#include "win32_host_os.h"
#include "wine_host.h"

namespace os = subst_host_win32;

namespace {

constexpr const char* kUpdateMarker = "Old Volume Control";  // read once at the start of every update
constexpr uint32_t kTickWaitMs = 3000;   // bound for three ticks of the 55 ms timer
constexpr uint32_t kQuietWaitMs = 250;   // more than four periods in which no tick may come

struct cExpectedVersion {
  double major = 0, minor = 0, build = 0;
};

struct cParameterCase {
  const char* label;
  const char* parameter;  // null: the gauge has no parameter string
};

const cParameterCase kParameterCases[] = {
    {"text parameter", "Z:\\nowhere\\kzo_absent.ini"},
    {"empty parameter", ""},
    {"no parameter", nullptr},
};

struct cUpdatesAtLeast {
  cWineHost* host;
  uint32_t count;
};

bool UpdatesReached(void* user) {
  auto* u = static_cast<cUpdatesAtLeast*>(user);
  return u->host->Gets(kUpdateMarker) >= u->count;
}

// Boxes without an icon whose text is the module's path: the timer's message.
std::vector<cCapturedBox> TimerBoxes(const cWineHost& host, const std::string& modulePath) {
  std::vector<cCapturedBox> found;
  for (const cCapturedBox& box : host.Boxes())
    if (box.icon == os::BoxIconNone && box.text == modulePath) found.push_back(box);
  return found;
}

bool ElementCallsAre(const cWineHost& host, std::vector<int> ops, cRootElement* root, std::string& seen) {
  seen.clear();
  bool ok = host.ElementCalls().size() == ops.size();
  for (size_t i = 0; i < host.ElementCalls().size(); ++i) {
    const cElementCall& call = host.ElementCalls()[i];
    char one[64];
    std::snprintf(one, sizeof one, "%s%d(%s,%#x)", i ? " " : "", call.op, call.element == root ? "root" : "other",
                  call.argument);
    seen += one;
    bool wantArg = call.op == 1 || call.op == 4;
    if (i >= ops.size() || call.op != ops[i] || call.element != root ||
        call.argument != (wantArg ? kElementArgument : 0))
      ok = false;
  }
  return ok;
}

void CheckRecords(cChecks& checks, cWineHost& host) {
  cModuleLinkage* l = host.Linkage();
  checks.Expect(l->identification == 0x13 && l->version == 0x900 && l->reserved12 == 0 && l->reserved16 == 0,
                "Linkage words", "identification %#x version %#x", l->identification, l->version);
  checks.Expect(l->moduleInit != nullptr && l->moduleDeinit != nullptr, "Linkage names init and deinit");
  checks.Expect(l->gauges[0] != nullptr && l->gauges[1] == nullptr, "Linkage lists one gauge");
  cGaugeHeader* g = l->gauges[0];
  if (g == nullptr) return;
  checks.Expect(g->version == 800 && g->name != nullptr && std::strcmp(g->name, "Sound") == 0 && g->size == 10 &&
                    g->callback != nullptr,
                "gauge header", "version %u name %s size %u", g->version, g->name ? g->name : "(null)", g->size);
  cRootElement* root = g->elementList != nullptr ? g->elementList[0] : nullptr;
  checks.Expect(root != nullptr && root->kind == 0 && root->bitmapId == 256 && root->gauge == g &&
                    root->imageFlags == 0x83,
                "root element");
  cModuleImportTable* imports = host.Imports();
  checks.Expect(imports->entries[0].id == kImportPanelsId && imports->entries[0].table != nullptr &&
                    imports->entries[1].id == 0 && imports->entries[1].table == nullptr,
                "ImportTable holds the host table, then the end", "ids %u %u", imports->entries[0].id,
                imports->entries[1].id);
}

void CheckVersion(cChecks& checks, cWineHost& host, const cExpectedVersion& want, const char* when) {
  double major = host.Get("FSVersionMajor"), minor = host.Get("FSVersionMinor"), build = host.Get("FSVersionBuild");
  char name[96];
  std::snprintf(name, sizeof name, "%s publishes the host version", when);
  checks.Expect(major == want.major && minor == want.minor && build == want.build, name,
                "got %g.%g.%g, want %g.%g.%g", major, minor, build, want.major, want.minor, want.build);
}

void RunCase(cChecks& checks, const std::string& modulePath, const cParameterCase& c, const cExpectedVersion& want,
             bool checkExports) {
  checks.Prefix(std::string(c.label) + ": ");
  cWineHost host;
  host.Set(kUpdateMarker, 0.0);
  if (!checks.Expect(host.Load(modulePath), "module loads", "%s", host.Error().c_str())) return;
  std::string loadedPath = os::ModuleFileName(host.Module());

  if (checkExports) {
    std::vector<std::string> names = os::ExportedNames(host.Module());
    std::sort(names.begin(), names.end());
    std::string all;
    for (const std::string& n : names) all += n + " ";
    checks.Expect(names == std::vector<std::string>{"ImportTable", "Linkage"},
                  "exports exactly Linkage and ImportTable", "exports: %s", all.c_str());
  }
  CheckRecords(checks, host);
  cGaugeHeader* gauge = host.Gauge();
  if (gauge == nullptr || gauge->elementList == nullptr) return;
  cRootElement* root = gauge->elementList[0];

  host.Init();
  CheckVersion(checks, host, want, "init");
  const char* versionVars[] = {"FSVersionMajor", "FSVersionMinor", "FSVersionBuild"};
  bool registeredOnce = true;
  for (const char* v : versionVars) registeredOnce = registeredOnce && host.Registers(v) == 1;
  checks.Expect(registeredOnce, "init registers each version variable once");

  host.CreateGauge(c.parameter);
  host.ConnectWindow();
  std::string seen;
  checks.Expect(ElementCallsAre(host, {0, 1, 2}, root, seen), "query, install and initialise reach the host",
                "calls %s", seen.c_str());

  // Until the first before-update service the start-up timer runs the updates.
  cUpdatesAtLeast three{&host, host.Gets(kUpdateMarker) + 3};
  os::cPumpStats pumped;
  bool ticked = os::PumpUntil(UpdatesReached, &three, kTickWaitMs, &pumped);
  checks.Expect(ticked && pumped.threadTimers >= 3, "the start-up timer drives updates",
                "%u updates, %u timer messages in %u ms", host.Gets(kUpdateMarker), pumped.threadTimers, kTickWaitMs);
  uintptr_t timerId = pumped.lastTimerId;

  std::vector<cCapturedBox> timerBoxes = TimerBoxes(host, loadedPath);
  if (c.parameter != nullptr) {
    checks.Expect(timerBoxes.size() == 1 && timerBoxes[0].caption == c.parameter,
                  "the timer message shows the module path once, captioned with the parameter",
                  "%zu boxes, first caption '%s'", timerBoxes.size(),
                  timerBoxes.empty() ? "" : timerBoxes[0].caption.c_str());
  } else {
    checks.Expect(timerBoxes.empty(), "no timer message without a parameter string", "%zu boxes", timerBoxes.size());
  }

  host.ClearRecords();
  host.Update();
  checks.Expect(host.Gets(kUpdateMarker) == 1, "a before-update service runs one update", "%u updates",
                host.Gets(kUpdateMarker));
  checks.Expect(timerId != 0 && !os::KillThreadTimer(timerId), "the first before-update service stops the timer",
                "timer %#lx", static_cast<unsigned long>(timerId));
  os::cPumpStats quiet = os::PumpFor(kQuietWaitMs);
  checks.Expect(quiet.threadTimers == 0 && host.Gets(kUpdateMarker) == 1, "no timer update after it",
                "%u timer messages, %u updates", quiet.threadTimers, host.Gets(kUpdateMarker));
  host.Update();
  host.Draw();
  host.Update();
  checks.Expect(host.Gets(kUpdateMarker) == 3, "each before-update service runs one update", "%u updates",
                host.Gets(kUpdateMarker));
  host.DestroyGauge();
  checks.Expect(ElementCallsAre(host, {3, 3, 5, 3, 6}, root, seen), "update, draw and kill reach the host",
                "calls %s", seen.c_str());

  host.Deinit();
  checks.Expect(host.KeyHandlerCount() == 0, "no key handler left after deinit", "%zu handlers",
                host.KeyHandlerCount());

  // A second run in the same process: the probe publishes again without registering anew.
  for (const char* v : versionVars) host.Set(v, -1.0);
  host.ClearRecords();
  host.Init();
  CheckVersion(checks, host, want, "second init");
  bool noNewRegistration = true;
  for (const char* v : versionVars) noNewRegistration = noNewRegistration && host.Registers(v) == 0;
  checks.Expect(noNewRegistration, "second init registers no version variable again");
  cUpdatesAtLeast two{&host, host.Gets(kUpdateMarker) + 2};
  os::cPumpStats again;
  checks.Expect(os::PumpUntil(UpdatesReached, &two, kTickWaitMs, &again) && again.threadTimers >= 2,
                "the start-up timer runs again after a second init", "%u updates", host.Gets(kUpdateMarker));
  checks.Expect(TimerBoxes(host, loadedPath).empty(), "the timer message is not shown again while loaded");
  host.Deinit();
  checks.Expect(again.lastTimerId != 0 && !os::KillThreadTimer(again.lastTimerId), "deinit stops the timer");
  uint32_t updatesAfterDeinit = host.Gets(kUpdateMarker);
  quiet = os::PumpFor(kQuietWaitMs / 2);
  checks.Expect(quiet.threadTimers == 0 && host.Gets(kUpdateMarker) == updatesAfterDeinit,
                "no timer update after deinit", "%u timer messages", quiet.threadTimers);

  host.Unload();
  checks.Expect(!os::ModuleIsLoaded(loadedPath.c_str()), "FreeLibrary unloads the module");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s MODULE_PATH --expect-version MAJOR MINOR BUILD\n", argv[0]);
    return 2;
  }
  std::string modulePath = argv[1];
  cExpectedVersion want;
  for (int i = 2; i < argc; ++i) {
    if (std::strcmp(argv[i], "--expect-version") == 0 && i + 3 < argc) {
      want = {std::atof(argv[i + 1]), std::atof(argv[i + 2]), std::atof(argv[i + 3])};
      i += 3;
    } else {
      std::fprintf(stderr, "unknown argument %s\n", argv[i]);
      return 2;
    }
  }

  uint16_t own[4] = {};
  if (os::OwnFileVersion(own))
    std::printf("host executable version %u.%u.%u.%u\n", own[0], own[1], own[2], own[3]);
  else
    std::printf("host executable without version data\n");

  cChecks checks;
  bool first = true;
  for (const cParameterCase& c : kParameterCases) {
    RunCase(checks, modulePath, c, want, first);
    first = false;
  }
  return checks.Finish();
}
