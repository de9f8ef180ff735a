// The substitute simulator host: loads a gauge module file the way the simulator does and plays
// the simulator's side of every host operation, for the tests and the bench host.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "hostlink/host_gauge_interface.h"

namespace subst_host {

// Who wrote a named variable or sent a key event.
enum class eSource { Module, Host };

struct cAssembly {
  std::string name;
  std::string version;
  std::string publicKeyToken;
  std::string folder;  // where the assembly's files are
};

// How the host presents itself; fixed when the host is made.
struct cHostOptions {
  std::string executablePath = "C:\\Sim\\fsx.exe";
  bool hasVersion = true;  // false: an executable without version data
  uint16_t version[4] = {10, 0, 61637, 0};
  bool mainWindow = true;  // a window of class "FS98MAIN" exists
  std::vector<std::string> preloadLibraries;  // loaded by path before the module, in order
  std::vector<cAssembly> assemblies;          // side-by-side assemblies to install
  uint32_t updatesPerSecond = 18;
  bool echoMessageBoxes = false;  // also print each captured box to stderr
  bool systemMessageBoxes = false;  // the system's own box windows, where it has them (Windows bench)
};

// Parses "A.B.C.D" into options (true), or "none" (no version data, true); false otherwise.
bool ParseHostVersion(const std::string& text, cHostOptions& options);

struct cMessageBox {
  uint64_t timeMs;
  std::string caption;
  std::string text;
  int icon;  // 0 none, 1 warning
};

struct cVarChange {
  uint64_t timeMs;
  std::string name;
  double oldValue;
  double newValue;
  eSource writer;
  bool created;  // the write is a registration that created the variable at 0.0
};

struct cKeyEvent {
  uint64_t timeMs;
  uint32_t keyEvent;
  uint32_t parameter;
  eSource sender;
};

// Host operations in the order of the host function table's element entries.
enum eElementOp { ElementQuery, ElementInstall, ElementInitialise, ElementUpdate, ElementGenerate, ElementDraw,
                  ElementKill, ElementOpCount };

// Calls of the module into the host, counted (totals, and per name for the named variables).
struct cNameCalls {
  uint32_t lookups = 0;
  uint32_t registers = 0;
  uint32_t gets = 0;
  uint32_t sets = 0;
};
struct cHostCalls {
  uint32_t lookups = 0;
  uint32_t registers = 0;
  uint32_t gets = 0;
  uint32_t sets = 0;
  uint32_t getsUnresolved = 0;  // get with an id the store does not hold
  uint32_t setsUnresolved = 0;  // set with an id the store does not hold (ignored)
  uint32_t sendKeys = 0;
  uint32_t readVariables = 0;
  uint32_t addKeyHandlers = 0;
  uint32_t removeKeyHandlers = 0;
  uint32_t elements[ElementOpCount] = {};
  cRootElement* lastElement = nullptr;  // the element of the last element operation
  uintptr_t lastElementArgument = 0;    // the word of the last install or generate
  std::map<std::string, cNameCalls> byName;
};

// The argument the host passes to the install and generate routines: pointer-sized, so on x64
// its high half shows a module that cuts it to 32 bits.
inline constexpr uintptr_t kElementArgument =
    sizeof(uintptr_t) == 8 ? static_cast<uintptr_t>(0x7A5E00005A17ull) : static_cast<uintptr_t>(0x5A17);

// One substitute host per process at a time: the host function table's entries reach the newest
// one made as the current host. Making the host resets the substitute system (clock, timers, windows, image) and
// presents the options; destroying it unloads the module and the preloaded libraries.
class cSubstHost {
 public:
  explicit cSubstHost(cHostOptions options = {});
  ~cSubstHost();
  cSubstHost(const cSubstHost&) = delete;
  cSubstHost& operator=(const cSubstHost&) = delete;

  static cSubstHost* Current();
  const cHostOptions& Options() const { return options_; }
  // Errors of loading (module or preloaded library), as text; empty when none.
  const std::string& LastError() const { return lastError_; }

  // --- The module's life cycle -------------------------------------------------------------
  // Loads the module file, reads Linkage and writes the host table into ImportTable entry 1.
  bool Load(const std::string& path);
  bool Loaded() const { return module_ != nullptr; }
  void Init();    // ModuleInit
  void Deinit();  // ModuleDeinit
  void Unload();  // unloads the module file (after Deinit, as the simulator does)
  const std::string& ModulePath() const { return modulePath_; }
  const cModuleLinkage* Linkage() const { return linkage_; }
  cGaugeHeader* Gauge() const;  // the module's gauge header (Linkage's first gauge)
  void* ModuleSymbol(const char* name) const;

  // --- The gauge instance ------------------------------------------------------------------
  // Creates the gauge: sets its parameter string (null pointer, empty or a text) and sends
  // 0, query, 1, 2, install, 3, 4, initialise, 5.
  void CreateGauge(const char* parameter);
  void ConnectWindow();  // 14
  void Update();         // 6, update routine, 7 (host variable 604 advances first unless paused)
  void Draw();           // 10, draw routine, 11
  void Generate();       // 8, generate routine, 9 (not part of the usual sequence)
  void DestroyGauge();   // 15, 12, kill routine, 13
  // One service code to the gauge callback, as the host sends it (extra word 0).
  void SendService(int32_t service, uintptr_t extra = 0);

  // Load, Init, CreateGauge and ConnectWindow; false when the load fails.
  bool Start(const std::string& path, const char* parameter);
  // DestroyGauge and Deinit (the module stays loaded).
  void Stop();

  // --- Time ----------------------------------------------------------------------------------
  // Advances host time by ms, pumping the thread's timers at every millisecond as a message
  // loop would; returns the timer ticks delivered.
  int AdvanceTime(uint64_t ms);
  int PumpMessages();  // due timers at the current time only
  uint64_t NowMs() const;
  uint32_t TimerCount() const;  // timers set and not yet killed
  // One update period: advance time to the next update, pump, Update and Draw.
  void Step();
  // Host time the last Step took past the time it was due: the update itself and any start-up
  // timer tick on the way, with the waits the module did through the host's timers.
  uint64_t LastUpdateMs() const { return lastUpdateMs_; }
  void Steps(uint32_t count);

  // --- Named variables -----------------------------------------------------------------------
  int32_t Lookup(const std::string& name) const;  // -1 when absent
  bool Has(const std::string& name) const { return Lookup(name) > 0; }
  double Get(const std::string& name) const;      // 0.0 when absent
  void Set(const std::string& name, double value);  // a write of the host (or an XML gauge); creates
  std::vector<std::pair<std::string, double>> Variables() const;  // sorted by name
  const std::vector<cVarChange>& Changes() const { return changes_; }
  const cHostCalls& Calls() const { return calls_; }
  void ClearRecords();  // forgets changes, key events, message boxes and call counts
  void ForgetChanges();  // forgets changes and key events only (a long run's reader took them)

  // --- Key events ----------------------------------------------------------------------------
  // A key event of the host: passed to every registered handler.
  void SendKeyEvent(uint32_t keyEvent, uint32_t parameter);
  const std::vector<cKeyEvent>& KeyEvents() const { return keyEvents_; }  // both senders
  size_t KeyHandlerCount() const { return handlers_.size(); }

  // --- Host variable 604 ---------------------------------------------------------------------
  void SetPaused(bool paused) { paused_ = paused; }
  void SetPauseProbeValue(double value) { pauseProbe_ = value; }

  // --- Message boxes -------------------------------------------------------------------------
  const std::vector<cMessageBox>& MessageBoxes() const { return boxes_; }

  // --- Preloaded libraries -------------------------------------------------------------------
  void* PreloadedLibrary(size_t index) const;
  void* PreloadedSymbol(size_t index, const char* name) const;

  // The host function table the module was given.
  cHostFunctionTable& Table() { return table_; }

  // Entry points of the host function table (internal to the host, public for its table).
  int32_t OnLookup(const char* name);
  int32_t OnRegister(const char* name);
  double OnGet(int32_t id);
  void OnSet(int32_t id, double value);
  int32_t OnSendKeyEvent(uint32_t keyEvent, uint32_t parameter);
  int32_t OnReadVariable(cHostVariableRecord* record);
  int32_t OnAddKeyHandler(HostKeyHandler handler, uintptr_t userData);
  int32_t OnRemoveKeyHandler(HostKeyHandler handler, uintptr_t userData);
  uint32_t OnElement(eElementOp op, cRootElement* element, uintptr_t argument);
  void OnMessageBox(const char* text, const char* caption, int icon);

 private:
  struct cVariable {
    std::string name;
    double value;
  };
  int32_t Create(const std::string& name);
  bool Holds(int32_t id) const;
  void Write(int32_t id, double value, eSource writer, bool created);
  void Dispatch(uint32_t keyEvent, uint32_t parameter);
  void CallRoutine(eElementOp op);

  cHostOptions options_;
  std::string lastError_;
  cHostFunctionTable table_{};
  void* module_ = nullptr;
  std::string modulePath_;
  cModuleLinkage* linkage_ = nullptr;
  cModuleImportTable* importTable_ = nullptr;
  std::vector<void*> preloaded_;
  void* mainWindow_ = nullptr;
  std::string parameter_;
  bool initialised_ = false;
  bool gaugeCreated_ = false;
  uint64_t updateIndex_ = 0;
  uint64_t updateOriginMs_ = 0;
  uint64_t lastUpdateMs_ = 0;

  std::map<std::string, int32_t> ids_;
  std::vector<cVariable> variables_;  // by id - 1
  std::vector<cVarChange> changes_;
  cHostCalls calls_;
  std::vector<std::pair<HostKeyHandler, uintptr_t>> handlers_;
  std::vector<cKeyEvent> keyEvents_;
  bool paused_ = false;
  double pauseProbe_ = 0.0;
  double previousPauseProbe_ = 0.0;
  std::vector<cMessageBox> boxes_;
};

}  // namespace subst_host
