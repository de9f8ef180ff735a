// Loads the Windows gauge file in the substitute host as the simulator does and checks its life
// cycle on a real Win32 implementation: records, exports, version published, start-up timer,
// timer message, a second run.
//
// usage: gauge_host_checks MODULE_PATH --expect-version MAJOR MINOR BUILD
//        gauge_host_checks MODULE_PATH --expect-refused   (a module of the other bitness)
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "check.h"
#include "subst_host/host.h"
#include "win32/host_system_win32.h"
#include "win32_probe.h"

using subst_host::cSubstHost;

namespace {

constexpr const char* kUpdateMarker = "Old Volume Control";  // read once at the start of every update
constexpr uint32_t kTickWaitMs = 3000;  // bound for a few ticks of the 55 ms timer
constexpr uint32_t kQuietWaitMs = 250;  // more than four periods in which no tick may come
const char* const kVersionVars[] = {"FSVersionMajor", "FSVersionMinor", "FSVersionBuild"};

struct cExpectedVersion {
  double major = 0, minor = 0, build = 0;
};

struct cParameterCase {
  const char* label;
  const char* parameter;  // null: the gauge has no parameter string
  uint32_t boxHoldMs;     // how long each message box stays open, as a reading user keeps it
};

// A box held open for longer than the timer's period lets ticks run from the box's modal loop.
const cParameterCase kParameterCases[] = {
    {"text parameter", "Z:\\nowhere\\kzo_absent.ini", 0},
    {"empty parameter", "", 0},
    {"no parameter", nullptr, 0},
    {"boxes held open", "Z:\\nowhere\\kzo_held.ini", 200},
};

subst_host::cNameCalls CallsOf(const cSubstHost& host, const char* name) {
  auto it = host.Calls().byName.find(name);
  return it != host.Calls().byName.end() ? it->second : subst_host::cNameCalls{};
}

uint32_t Updates(const cSubstHost& host) { return CallsOf(host, kUpdateMarker).gets; }

// Lets real time pass in the host's message loop until `count` updates have run; the timer ticks seen.
int PumpUntilUpdates(cSubstHost& host, uint32_t count) {
  int ticks = 0;
  for (uint32_t waited = 0; Updates(host) < count && waited < kTickWaitMs; waited += 20) ticks += host.AdvanceTime(20);
  return ticks;
}

// Boxes without an icon whose text is the module's path: the timer's message.
std::vector<subst_host::cMessageBox> TimerBoxes(const cSubstHost& host, const std::string& modulePath) {
  std::vector<subst_host::cMessageBox> found;
  for (const subst_host::cMessageBox& box : host.MessageBoxes())
    if (box.icon == 0 && box.text == modulePath) found.push_back(box);
  return found;
}

// The module's warnings (the timer's message has no icon), as "caption|text".
std::vector<std::string> Warnings(const cSubstHost& host) {
  std::vector<std::string> texts;
  for (const subst_host::cMessageBox& box : host.MessageBoxes())
    if (box.icon != 0) texts.push_back(box.caption + "|" + box.text);
  return texts;
}

// Without a configuration file: ten sounds with the default command variables, and the default
// global-commands variable.
bool HasDefaultSlots(const cSubstHost& host) {
  bool all = true;
  for (int i = 0; i < 10; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "kzo_xml_id_%02d", i);
    all = all && host.Has(name);
  }
  return all && !host.Has("kzo_xml_id_10") && host.Has("KZOGlobals");
}

bool HasAnySlot(const cSubstHost& host) { return host.Has("kzo_xml_id_00") || host.Has("KZOGlobals"); }

bool ElementCountsAre(const cSubstHost& host, std::vector<uint32_t> want, std::string& seen) {
  seen.clear();
  bool ok = true;
  for (int op = 0; op < subst_host::ElementOpCount; ++op) {
    seen += std::to_string(host.Calls().elements[op]) + " ";
    ok = ok && host.Calls().elements[op] == want[static_cast<size_t>(op)];
  }
  return ok;
}

void CheckRecords(cChecks& checks, cSubstHost& host) {
  const cModuleLinkage* l = host.Linkage();
  checks.Expect(l->identification == 0x13 && l->version == 0x900 && l->reserved12 == 0 && l->reserved16 == 0,
                "Linkage words", "identification %#x version %#x", l->identification, l->version);
  checks.Expect(l->moduleInit != nullptr && l->moduleDeinit != nullptr, "Linkage names init and deinit");
  checks.Expect(l->gauges[0] != nullptr && l->gauges[1] == nullptr, "Linkage lists one gauge");
  const cGaugeHeader* g = l->gauges[0];
  if (g == nullptr) return;
  checks.Expect(g->version == 800 && g->name != nullptr && std::strcmp(g->name, "Sound") == 0 && g->size == 10 &&
                    g->callback != nullptr,
                "gauge header", "version %u name %s size %u", g->version, g->name ? g->name : "(null)", g->size);
  const cRootElement* root = g->elementList != nullptr ? g->elementList[0] : nullptr;
  checks.Expect(root != nullptr && root->kind == 0 && root->bitmapId == 256 && root->gauge == g &&
                    root->imageFlags == 0x83,
                "root element");
  auto* imports = static_cast<const cModuleImportTable*>(host.ModuleSymbol("ImportTable"));
  checks.Expect(imports->entries[0].id == kImportPanelsId &&
                    imports->entries[0].table == &host.Table() &&
                    imports->entries[1].id == 0 && imports->entries[1].table == nullptr,
                "ImportTable holds the host table, then the end", "ids %u %u", imports->entries[0].id,
                imports->entries[1].id);
}

void CheckVersion(cChecks& checks, const cSubstHost& host, const cExpectedVersion& want, const char* when) {
  double major = host.Get("FSVersionMajor"), minor = host.Get("FSVersionMinor"), build = host.Get("FSVersionBuild");
  char name[96];
  std::snprintf(name, sizeof name, "%s publishes the host version", when);
  checks.Expect(major == want.major && minor == want.minor && build == want.build, name,
                "got %g.%g.%g, want %g.%g.%g", major, minor, build, want.major, want.minor, want.build);
}

bool VersionRegistrations(const cSubstHost& host, uint32_t each) {
  bool ok = true;
  for (const char* v : kVersionVars) ok = ok && CallsOf(host, v).registers == each;
  return ok;
}

// The host's box capture, which every message check relies on: caption, text and icon of boxes
// of this thread, each answered so that the call returns.
void CheckBoxCapture(cChecks& checks) {
  checks.Prefix("host: ");
  struct cBoxCase {
    const char* text;
    const char* caption;
    bool warning;
  };
  const cBoxCase cases[] = {{"plain text", "plain caption", false},
                            {"warning text\nsecond line", "", true},
                            {"", "empty text", false}};
  cSubstHost host;
  for (const cBoxCase& c : cases) wine_probe::ShowBox(c.text, c.caption, c.warning);
  bool ok = host.MessageBoxes().size() == std::size(cases);
  for (size_t i = 0; ok && i < std::size(cases); ++i) {
    const subst_host::cMessageBox& box = host.MessageBoxes()[i];
    ok = box.text == cases[i].text && box.caption == cases[i].caption && box.icon == (cases[i].warning ? 1 : 0);
  }
  std::string seen;
  for (const subst_host::cMessageBox& box : host.MessageBoxes())
    seen += "[" + box.caption + "|" + box.text + "|" + std::to_string(box.icon) + "]";
  checks.Expect(ok, "message boxes are captured with caption, text and icon, and answered", "%s", seen.c_str());
}

void RunCase(cChecks& checks, const std::string& modulePath, const cParameterCase& c, const cExpectedVersion& want,
             bool checkExports) {
  checks.Prefix(std::string(c.label) + ": ");
  subst_host::cHostOptions options;
  options.echoMessageBoxes = std::getenv("KZO_ECHO_BOXES") != nullptr;
  cSubstHost host(options);
  subst_host::sys::HoldMessageBoxes(c.boxHoldMs);
  host.Set(kUpdateMarker, 0.0);
  if (!checks.Expect(host.Load(modulePath), "module loads", "%s", host.LastError().c_str())) return;
  void* module = wine_probe::LoadedModule(modulePath);
  std::string loadedPath = wine_probe::ModuleFileName(module);

  if (checkExports) {
    std::vector<std::string> names = wine_probe::ExportedNames(module);
    std::sort(names.begin(), names.end());
    std::string all;
    for (const std::string& n : names) all += n + " ";
    checks.Expect(names == std::vector<std::string>{"ImportTable", "Linkage"}, "exports exactly Linkage and ImportTable",
                  "exports: %s", all.c_str());
  }
  CheckRecords(checks, host);
  cGaugeHeader* gauge = host.Gauge();
  if (gauge == nullptr || gauge->elementList == nullptr) return;
  cRootElement* root = gauge->elementList[0];

  host.Init();
  CheckVersion(checks, host, want, "init");
  checks.Expect(VersionRegistrations(host, 1), "init registers each version variable once");

  host.CreateGauge(c.parameter);
  host.ConnectWindow();
  std::string seen;
  checks.Expect(ElementCountsAre(host, {1, 1, 1, 0, 0, 0, 0}, seen) && host.Calls().lastElement == root &&
                    host.Calls().lastElementArgument == subst_host::kElementArgument,
                "query, install and initialise reach the host with the root element", "counts %s", seen.c_str());

  // Until the first before-update service the start-up timer runs the updates.
  int ticks = PumpUntilUpdates(host, Updates(host) + 3);
  uintptr_t timerId = subst_host::sys::LastThreadTimerId();
  // Ticks that come while a box is open run from the box's loop, so this loop sees fewer of them.
  checks.Expect(Updates(host) >= 3 && ticks >= 1, "the start-up timer drives updates", "%u updates, %d ticks",
                Updates(host), ticks);

  std::vector<subst_host::cMessageBox> timerBoxes = TimerBoxes(host, loadedPath);
  if (c.parameter != nullptr) {
    bool once = checks.Expect(timerBoxes.size() == 1 && timerBoxes[0].caption == c.parameter,
                  "the timer message shows the module path once, captioned with the parameter",
                  "%zu boxes, first caption '%s'", timerBoxes.size(),
                  timerBoxes.empty() ? "" : timerBoxes[0].caption.c_str());
    for (const subst_host::cMessageBox& box : host.MessageBoxes())
      if (!once) std::printf("     box at %llu ms [%s] %s\n", static_cast<unsigned long long>(box.timeMs), box.caption.c_str(),
                  box.text.c_str());
  } else {
    checks.Expect(timerBoxes.empty(), "no timer message without a parameter string", "%zu boxes", timerBoxes.size());
  }

  // A parameter naming a missing file ends in the default file (the module's name with ".ini")
  // after a warning, an empty one silently; neither file exists, so the defaults apply.
  if (c.parameter != nullptr) {
    std::string defaultIni = loadedPath.substr(0, loadedPath.rfind('.')) + ".ini";
    std::vector<std::string> want;
    if (c.parameter[0] != '\0')
      want.push_back(loadedPath + "|Config File Not Found:\n" + c.parameter + "\n\nUsing Default:\n" + defaultIni);
    std::vector<std::string> warnings = Warnings(host);
    checks.Expect(warnings == want, "the configuration's message", "%zu warnings, first '%s'", warnings.size(),
                  warnings.empty() ? "" : warnings[0].c_str());
    checks.Expect(HasDefaultSlots(host), "without a configuration file the module runs ten default sounds");
  }

  host.ClearRecords();
  host.Update();
  checks.Expect(Updates(host) == 1, "a before-update service runs one update", "%u updates", Updates(host));
  checks.Expect(timerId != 0 && !subst_host::sys::KillThreadTimer(timerId),
                "the first before-update service stops the timer", "timer %#lx", static_cast<unsigned long>(timerId));
  ticks = host.AdvanceTime(kQuietWaitMs);
  checks.Expect(ticks == 0 && Updates(host) == 1, "no timer update after it", "%d ticks, %u updates", ticks,
                Updates(host));
  host.Update();
  host.Draw();
  host.Update();
  checks.Expect(Updates(host) == 3, "each before-update service runs one update", "%u updates", Updates(host));

  // Without a parameter string only the re-release host (10, build above 62000) takes the default
  // file, once four before-draw services have come; every other host reads no configuration.
  for (int i = 0; i < 4; ++i) host.Draw();
  host.Update();
  if (c.parameter == nullptr) {
    bool takesDefault = want.major == 10 && want.build > 62000;
    checks.Expect(takesDefault ? HasDefaultSlots(host) : !HasAnySlot(host),
                  takesDefault ? "the default configuration after four draws"
                               : "no configuration is read",
                  "slot 0 %s, KZOGlobals %s", host.Has("kzo_xml_id_00") ? "present" : "absent",
                  host.Has("KZOGlobals") ? "present" : "absent");
    checks.Expect(Warnings(host).empty(), "no warning without a parameter");
  }
  host.DestroyGauge();
  checks.Expect(ElementCountsAre(host, {0, 0, 0, 4, 0, 5, 1}, seen) && host.Calls().lastElement == root,
                "update, draw and kill reach the host with the root element", "counts %s", seen.c_str());

  host.Deinit();
  checks.Expect(host.KeyHandlerCount() == 0, "no key handler left after deinit", "%zu handlers",
                host.KeyHandlerCount());

  // A second run in the same process: the probe publishes again without registering anew.
  for (const char* v : kVersionVars) host.Set(v, -1.0);
  host.ClearRecords();
  host.Init();
  CheckVersion(checks, host, want, "second init");
  checks.Expect(VersionRegistrations(host, 0), "second init registers no version variable again");
  ticks = PumpUntilUpdates(host, Updates(host) + 2);
  checks.Expect(Updates(host) >= 2 && ticks >= 1, "the start-up timer runs again after a second init",
                "%u updates, %d ticks", Updates(host), ticks);
  checks.Expect(TimerBoxes(host, loadedPath).empty(), "the timer message is not shown again while loaded");
  timerId = subst_host::sys::LastThreadTimerId();
  host.Deinit();
  checks.Expect(timerId != 0 && !subst_host::sys::KillThreadTimer(timerId), "deinit stops the timer");
  uint32_t updatesAfterDeinit = Updates(host);
  ticks = host.AdvanceTime(kQuietWaitMs / 2);
  checks.Expect(ticks == 0 && Updates(host) == updatesAfterDeinit, "no timer update after deinit", "%d ticks", ticks);

  host.Unload();
  checks.Expect(wine_probe::LoadedModule(modulePath) == nullptr, "FreeLibrary unloads the module");
}

// Hosts below version 9 (the 64-bit hosts are 4 to 6) have neither GLOBAL.DLL nor, for a 64-bit
// module, SimConnect: the module follows the sound through the host's key events and the pause
// through host variable 604.
void CheckStateSourcesBelow9(cChecks& checks, const std::string& modulePath) {
  checks.Prefix("below 9: ");
  cSubstHost host;
  host.Set(kUpdateMarker, 0.0);
  if (!checks.Expect(host.Load(modulePath), "module loads", "%s", host.LastError().c_str())) return;
  host.Init();
  host.CreateGauge("");
  host.ConnectWindow();
  for (int i = 0; i < 3; ++i) host.Update();
  checks.Expect(host.Has("SimConnected") && host.Get("SimConnected") == 0.0, "SimConnected reads 0",
                "%s, %g", host.Has("SimConnected") ? "registered" : "absent", host.Get("SimConnected"));
  bool soundOnSent = false;
  for (const subst_host::cKeyEvent& k : host.KeyEvents())
    soundOnSent = soundOnSent || (k.sender == subst_host::eSource::Module && k.keyEvent == kKeyEventSoundOn && k.parameter == 0);
  checks.Expect(host.KeyHandlerCount() == 1 && soundOnSent, "the key handler is added and sound-on sent",
                "%zu handlers", host.KeyHandlerCount());
  checks.Expect(!host.Has("TimeOfDay") && !host.Has("FSSoundStatus"), "no GLOBAL.DLL variables");

  struct cKeyCase {
    uint32_t keyEvent, parameter;
    double soundOn, muted;
  };
  const cKeyCase keys[] = {{kKeyEventSoundOff, 0, 0, 1}, {kKeyEventSoundOn, 0, 1, 0}, {kKeyEventSoundToggle, 0, 0, 1},
                           {kKeyEventSoundSet, 1, 1, 0}};
  for (const cKeyCase& k : keys) {
    host.SendKeyEvent(k.keyEvent, k.parameter);
    host.Update();
    char name[64];
    std::snprintf(name, sizeof name, "key event %u %u gates the sound", k.keyEvent, k.parameter);
    checks.Expect(host.Get("FSSoundIsOn") == k.soundOn && host.Get("SoundIsMuted") == k.muted, name,
                  "FSSoundIsOn %g SoundIsMuted %g", host.Get("FSSoundIsOn"), host.Get("SoundIsMuted"));
  }
  // Host variable 604 stands still while paused; its value reaches the module through the record.
  host.SetPaused(true);
  host.Update();
  host.Update();
  double pausedMuted = host.Get("SoundIsMuted");
  checks.Expect(host.Get("FSSimIsPaused") == 1.0 && pausedMuted == 1.0, "a still variable 604 pauses and mutes",
                "FSSimIsPaused %g SoundIsMuted %g", host.Get("FSSimIsPaused"), pausedMuted);
  // FSSimIsPaused is published before the detector runs, so it follows one update later.
  host.SetPaused(false);
  host.Update();
  host.Update();
  checks.Expect(host.Get("FSSimIsPaused") == 0.0 && host.Get("SoundIsMuted") == 0.0,
                "a moving variable 604 resumes and unmutes", "FSSimIsPaused %g SoundIsMuted %g",
                host.Get("FSSimIsPaused"), host.Get("SoundIsMuted"));
  // Values that differ in the low half of the double only: a module that reads the value
  // anywhere but where the host writes it sees a still variable.
  host.SetPaused(true);
  bool moving = true;
  for (int i = 1; i <= 4; ++i) {
    host.SetPauseProbeValue(1.0 + std::ldexp(static_cast<double>(i), -40));
    host.Update();
    moving = moving && host.Get("SoundIsMuted") == 0.0;
  }
  checks.Expect(moving && host.Get("FSSimIsPaused") == 0.0, "a variable 604 moving in its last bits runs on",
                "FSSimIsPaused %g SoundIsMuted %g", host.Get("FSSimIsPaused"), host.Get("SoundIsMuted"));
  host.Stop();
  checks.Expect(host.KeyHandlerCount() == 0, "deinit removes the key handler", "%zu handlers", host.KeyHandlerCount());
}

// A host of the other bitness: the loader refuses the file (ERROR_BAD_EXE_FORMAT), the host says
// so and goes on; nothing of the module stays loaded.
int CheckRefused(const std::string& modulePath) {
  cChecks checks;
  std::string error;
  {
    cSubstHost host;
    checks.Expect(!host.Load(modulePath), "the module of the other bitness does not load");
    error = host.LastError();
  }
  checks.Expect(error.find("error 193") != std::string::npos, "the loader refuses it as a bad image (193)", "%s",
                error.c_str());
  checks.Expect(wine_probe::LoadedModule(modulePath) == nullptr, "nothing of it stays loaded");
  return checks.Finish();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s MODULE_PATH --expect-version MAJOR MINOR BUILD\n", argv[0]);
    return 2;
  }
  std::string modulePath = argv[1];
  if (argc == 3 && std::strcmp(argv[2], "--expect-refused") == 0) return CheckRefused(modulePath);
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
  if (wine_probe::OwnFileVersion(own))
    std::printf("host executable version %u.%u.%u.%u\n", own[0], own[1], own[2], own[3]);
  else
    std::printf("host executable without version data\n");

  cChecks checks;
  CheckBoxCapture(checks);
  bool first = true;
  for (const cParameterCase& c : kParameterCases) {
    RunCase(checks, modulePath, c, want, first);
    first = false;
  }
  if (want.major < 9) CheckStateSourcesBelow9(checks, modulePath);
  return checks.Finish();
}
