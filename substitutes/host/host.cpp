// The substitute simulator host: module life cycle, service order, named variables, key events,
// host variable 604, element operations and captured message boxes.
#include "subst_host/host.h"

#include <cstdio>
#include <cstdlib>

#include "host_system.h"

namespace subst_host {

namespace {

cSubstHost* currentHost = nullptr;

constexpr const char* kMainWindowClass = "FS98MAIN";

// The host function table's entries: stdcall on 32-bit Windows, the convention the module
// calls them with. Each reaches the current host; without one they answer as an empty host.
int32_t KZO_STDCALL TableLookup(const char* name) noexcept {
  return currentHost != nullptr ? currentHost->OnLookup(name) : -1;
}
int32_t KZO_STDCALL TableRegister(const char* name) noexcept {
  return currentHost != nullptr ? currentHost->OnRegister(name) : 0;
}
double KZO_STDCALL TableGet(int32_t id) noexcept { return currentHost != nullptr ? currentHost->OnGet(id) : 0.0; }
void KZO_STDCALL TableSet(int32_t id, double value) noexcept {
  if (currentHost != nullptr) currentHost->OnSet(id, value);
}
int32_t KZO_STDCALL TableSendKeyEvent(uint32_t keyEvent, uint32_t parameter) noexcept {
  return currentHost != nullptr ? currentHost->OnSendKeyEvent(keyEvent, parameter) : 0;
}
int32_t KZO_STDCALL TableReadVariable(cHostVariableRecord* record) noexcept {
  return currentHost != nullptr ? currentHost->OnReadVariable(record) : 0;
}
int32_t KZO_STDCALL TableAddKeyHandler(HostKeyHandler handler, uintptr_t userData) noexcept {
  return currentHost != nullptr ? currentHost->OnAddKeyHandler(handler, userData) : 0;
}
int32_t KZO_STDCALL TableRemoveKeyHandler(HostKeyHandler handler, uintptr_t userData) noexcept {
  return currentHost != nullptr ? currentHost->OnRemoveKeyHandler(handler, userData) : 0;
}

template <eElementOp op>
uint32_t KZO_STDCALL TableElement(cRootElement* element) noexcept {
  return currentHost != nullptr ? currentHost->OnElement(op, element, 0) : 0;
}
template <eElementOp op>
uint32_t KZO_STDCALL TableElementArg(cRootElement* element, uintptr_t argument) noexcept {
  return currentHost != nullptr ? currentHost->OnElement(op, element, argument) : 0;
}

void BoxSink(void* context, const char* text, const char* caption, int icon) {
  static_cast<cSubstHost*>(context)->OnMessageBox(text, caption, icon);
}

bool ParseWord(const char*& p, uint16_t& out) {
  if (*p < '0' || *p > '9') return false;
  char* end = nullptr;
  unsigned long v = std::strtoul(p, &end, 10);
  if (v > 0xFFFF) return false;
  out = static_cast<uint16_t>(v);
  p = end;
  return true;
}

}  // namespace

bool ParseHostVersion(const std::string& text, cHostOptions& options) {
  if (text == "none") {
    options.hasVersion = false;
    return true;
  }
  uint16_t v[4];
  const char* p = text.c_str();
  for (int i = 0; i < 4; ++i) {
    if (i > 0 && *p++ != '.') return false;
    if (!ParseWord(p, v[i])) return false;
  }
  if (*p != '\0') return false;
  options.hasVersion = true;
  for (int i = 0; i < 4; ++i) options.version[i] = v[i];
  return true;
}

cSubstHost::cSubstHost(cHostOptions options) : options_(std::move(options)) {
  if (options_.updatesPerSecond == 0) options_.updatesPerSecond = 18;
  currentHost = this;
  sys::ResetSystem();
  sys::PresentHostExecutable(options_.executablePath, options_.hasVersion, options_.version);
  if (options_.mainWindow) mainWindow_ = sys::CreateHostWindow(kMainWindowClass);
  for (const cAssembly& a : options_.assemblies) sys::InstallAssembly(a.name, a.version, a.publicKeyToken, a.folder);
  sys::ShowSystemMessageBoxes(options_.systemMessageBoxes);
  sys::CaptureMessageBoxes(BoxSink, this);

  table_.version = 0x900;
  table_.HostElementsQuery = TableElement<ElementQuery>;
  table_.HostElementsInstall = TableElementArg<ElementInstall>;
  table_.HostElementsInitialise = TableElement<ElementInitialise>;
  table_.HostElementsUpdate = TableElement<ElementUpdate>;
  table_.HostElementsGenerate = TableElementArg<ElementGenerate>;
  table_.HostElementsDraw = TableElement<ElementDraw>;
  table_.HostElementsKill = TableElement<ElementKill>;
  table_.HostSendKeyEvent = TableSendKeyEvent;
  table_.HostReadVariable = TableReadVariable;
  table_.HostLookupNamedVar = TableLookup;
  table_.HostRegisterNamedVar = TableRegister;
  table_.HostGetNamedVar = TableGet;
  table_.HostSetNamedVar = TableSet;
  table_.HostAddKeyHandler = TableAddKeyHandler;
  table_.HostRemoveKeyHandler = TableRemoveKeyHandler;

  for (const std::string& path : options_.preloadLibraries) {
    std::string error;
    void* library = sys::LoadModuleFile(path.c_str(), error);
    if (library == nullptr) lastError_ = error;
    preloaded_.push_back(library);
  }
  updateOriginMs_ = sys::NowMs();
}

cSubstHost::~cSubstHost() {
  // Shut down as the simulator does when it closes, for a test that stopped half way.
  if (gaugeCreated_) DestroyGauge();
  if (initialised_) Deinit();
  Unload();
  for (auto it = preloaded_.rbegin(); it != preloaded_.rend(); ++it) sys::UnloadModuleFile(*it);
  sys::DestroyHostWindow(mainWindow_);
  sys::CaptureMessageBoxes(nullptr, nullptr);
  sys::ResetSystem();
  if (currentHost == this) currentHost = nullptr;
}

cSubstHost* cSubstHost::Current() { return currentHost; }

bool cSubstHost::Load(const std::string& path) {
  lastError_.clear();
  if (module_ != nullptr) {
    lastError_ = "a module is already loaded: " + modulePath_;
    return false;
  }
  void* module = sys::LoadModuleFile(path.c_str(), lastError_);
  if (module == nullptr) return false;
  auto* linkage = static_cast<cModuleLinkage*>(sys::ModuleFileSymbol(module, "Linkage"));
  auto* imports = static_cast<cModuleImportTable*>(sys::ModuleFileSymbol(module, "ImportTable"));
  if (linkage == nullptr || imports == nullptr) {
    lastError_ = path + ": the module exports no Linkage or no ImportTable";
    sys::UnloadModuleFile(module);
    return false;
  }
  if (imports->entries[0].id != kImportPanelsId) {
    lastError_ = path + ": ImportTable has no panels entry";
    sys::UnloadModuleFile(module);
    return false;
  }
  module_ = module;
  modulePath_ = path;
  linkage_ = linkage;
  importTable_ = imports;
  importTable_->entries[0].table = &table_;
  return true;
}

void cSubstHost::Init() {
  if (linkage_ != nullptr && linkage_->moduleInit != nullptr) linkage_->moduleInit();
  initialised_ = true;
}

void cSubstHost::Deinit() {
  if (linkage_ != nullptr && linkage_->moduleDeinit != nullptr) linkage_->moduleDeinit();
  initialised_ = false;
}

void cSubstHost::Unload() {
  if (module_ == nullptr) return;
  sys::UnloadModuleFile(module_);
  module_ = nullptr;
  linkage_ = nullptr;
  importTable_ = nullptr;
  gaugeCreated_ = false;
  initialised_ = false;
  // Handlers the module left registered point into code that is gone.
  handlers_.clear();
}

cGaugeHeader* cSubstHost::Gauge() const { return linkage_ != nullptr ? linkage_->gauges[0] : nullptr; }

void* cSubstHost::ModuleSymbol(const char* name) const { return sys::ModuleFileSymbol(module_, name); }

void cSubstHost::SendService(int32_t service, uintptr_t extra) {
  cGaugeHeader* gauge = Gauge();
  if (gauge != nullptr && gauge->callback != nullptr) gauge->callback(gauge, service, extra);
}

void cSubstHost::CallRoutine(eElementOp op) {
  cGaugeHeader* gauge = Gauge();
  if (gauge == nullptr) return;
  switch (op) {
    case ElementQuery:
      if (gauge->routineQuery != nullptr) gauge->routineQuery();
      break;
    case ElementInstall:
      if (gauge->routineInstall != nullptr) gauge->routineInstall(kElementArgument);
      break;
    case ElementInitialise:
      if (gauge->routineInitialise != nullptr) gauge->routineInitialise();
      break;
    case ElementUpdate:
      if (gauge->routineUpdate != nullptr) gauge->routineUpdate();
      break;
    case ElementGenerate:
      if (gauge->routineGenerate != nullptr) gauge->routineGenerate(kElementArgument);
      break;
    case ElementDraw:
      if (gauge->routineDraw != nullptr) gauge->routineDraw();
      break;
    case ElementKill:
      if (gauge->routineKill != nullptr) gauge->routineKill();
      break;
    case ElementOpCount:
      break;
  }
}

void cSubstHost::CreateGauge(const char* parameter) {
  cGaugeHeader* gauge = Gauge();
  if (gauge == nullptr) return;
  parameter_ = parameter != nullptr ? parameter : "";
  gauge->parameterString = parameter != nullptr ? parameter_.c_str() : nullptr;
  SendService(0);
  CallRoutine(ElementQuery);
  SendService(1);
  SendService(2);
  CallRoutine(ElementInstall);
  SendService(3);
  SendService(4);
  CallRoutine(ElementInitialise);
  SendService(5);
  gaugeCreated_ = true;
}

void cSubstHost::ConnectWindow() { SendService(14); }

void cSubstHost::Update() {
  if (!paused_) {
    previousPauseProbe_ = pauseProbe_;
    pauseProbe_ += 1.0;
  }
  SendService(6);
  CallRoutine(ElementUpdate);
  SendService(7);
}

void cSubstHost::Draw() {
  SendService(10);
  CallRoutine(ElementDraw);
  SendService(11);
}

void cSubstHost::Generate() {
  SendService(8);
  CallRoutine(ElementGenerate);
  SendService(9);
}

void cSubstHost::DestroyGauge() {
  SendService(15);
  SendService(12);
  CallRoutine(ElementKill);
  SendService(13);
  gaugeCreated_ = false;
}

bool cSubstHost::Start(const std::string& path, const char* parameter) {
  if (!Load(path)) return false;
  Init();
  CreateGauge(parameter);
  ConnectWindow();
  return true;
}

void cSubstHost::Stop() {
  if (gaugeCreated_) DestroyGauge();
  Deinit();
}

int cSubstHost::AdvanceTime(uint64_t ms) { return sys::RunMessageLoop(ms); }

int cSubstHost::PumpMessages() { return sys::PumpTimers(); }

uint64_t cSubstHost::NowMs() const { return sys::NowMs(); }

uint32_t cSubstHost::TimerCount() const { return sys::TimerCount(); }

void cSubstHost::Step() {
  ++updateIndex_;
  uint64_t due = updateOriginMs_ + updateIndex_ * 1000 / options_.updatesPerSecond;
  uint64_t now = sys::NowMs();
  AdvanceTime(due > now ? due - now : 0);
  Update();
  Draw();
  const uint64_t target = due > now ? due : now;
  const uint64_t after = sys::NowMs();
  lastUpdateMs_ = after > target ? after - target : 0;
}

void cSubstHost::Steps(uint32_t count) {
  for (uint32_t i = 0; i < count; ++i) Step();
}

int32_t cSubstHost::Lookup(const std::string& name) const {
  auto it = ids_.find(name);
  return it != ids_.end() ? it->second : -1;
}

double cSubstHost::Get(const std::string& name) const {
  int32_t id = Lookup(name);
  return id > 0 ? variables_[id - 1].value : 0.0;
}

void cSubstHost::Set(const std::string& name, double value) {
  int32_t id = Lookup(name);
  bool created = id <= 0;
  if (created) id = Create(name);
  Write(id, value, eSource::Host, created);
}

std::vector<std::pair<std::string, double>> cSubstHost::Variables() const {
  std::vector<std::pair<std::string, double>> out;
  for (const auto& [name, id] : ids_) out.emplace_back(name, variables_[id - 1].value);
  return out;
}

void cSubstHost::ClearRecords() {
  changes_.clear();
  keyEvents_.clear();
  boxes_.clear();
  calls_ = cHostCalls{};
}

void cSubstHost::ForgetChanges() {
  changes_.clear();
  keyEvents_.clear();
}

int32_t cSubstHost::Create(const std::string& name) {
  variables_.push_back({name, 0.0});
  auto id = static_cast<int32_t>(variables_.size());
  ids_[name] = id;
  return id;
}

void cSubstHost::Write(int32_t id, double value, eSource writer, bool created) {
  cVariable& v = variables_[id - 1];
  changes_.push_back({sys::NowMs(), v.name, v.value, value, writer, created});
  v.value = value;
}

int32_t cSubstHost::OnLookup(const char* name) {
  ++calls_.lookups;
  std::string n = name != nullptr ? name : "";
  ++calls_.byName[n].lookups;
  return Lookup(n);
}

int32_t cSubstHost::OnRegister(const char* name) {
  ++calls_.registers;
  std::string n = name != nullptr ? name : "";
  ++calls_.byName[n].registers;
  int32_t id = Lookup(n);
  if (id > 0) return id;
  id = Create(n);
  changes_.push_back({sys::NowMs(), n, 0.0, 0.0, eSource::Module, true});
  return id;
}

bool cSubstHost::Holds(int32_t id) const { return id > 0 && static_cast<size_t>(id) <= variables_.size(); }

double cSubstHost::OnGet(int32_t id) {
  ++calls_.gets;
  if (!Holds(id)) {
    ++calls_.getsUnresolved;
    return 0.0;
  }
  ++calls_.byName[variables_[id - 1].name].gets;
  return variables_[id - 1].value;
}

void cSubstHost::OnSet(int32_t id, double value) {
  ++calls_.sets;
  if (!Holds(id)) {
    ++calls_.setsUnresolved;
    return;
  }
  ++calls_.byName[variables_[id - 1].name].sets;
  Write(id, value, eSource::Module, false);
}

void cSubstHost::Dispatch(uint32_t keyEvent, uint32_t parameter) {
  // A handler may add or remove handlers; call only those still registered.
  auto handlers = handlers_;
  for (const auto& h : handlers) {
    bool registered = false;
    for (const auto& live : handlers_) registered = registered || live == h;
    if (registered && h.first != nullptr) h.first(keyEvent, parameter, h.second);
  }
}

void cSubstHost::SendKeyEvent(uint32_t keyEvent, uint32_t parameter) {
  keyEvents_.push_back({sys::NowMs(), keyEvent, parameter, eSource::Host});
  Dispatch(keyEvent, parameter);
}

int32_t cSubstHost::OnSendKeyEvent(uint32_t keyEvent, uint32_t parameter) {
  ++calls_.sendKeys;
  keyEvents_.push_back({sys::NowMs(), keyEvent, parameter, eSource::Module});
  Dispatch(keyEvent, parameter);
  return 1;
}

int32_t cSubstHost::OnReadVariable(cHostVariableRecord* record) {
  ++calls_.readVariables;
  if (record == nullptr) return 0;
  if (record->variableCode != kHostVariablePauseProbe) {
    record->value = 0.0;
    return 0;
  }
  record->value = pauseProbe_;
  record->previousValue = previousPauseProbe_;
  return 1;
}

int32_t cSubstHost::OnAddKeyHandler(HostKeyHandler handler, uintptr_t userData) {
  ++calls_.addKeyHandlers;
  if (handler == nullptr) return 0;
  handlers_.emplace_back(handler, userData);
  return 1;
}

int32_t cSubstHost::OnRemoveKeyHandler(HostKeyHandler handler, uintptr_t userData) {
  ++calls_.removeKeyHandlers;
  for (auto it = handlers_.begin(); it != handlers_.end(); ++it) {
    if (it->first == handler && it->second == userData) {
      handlers_.erase(it);
      return 1;
    }
  }
  return 0;
}

uint32_t cSubstHost::OnElement(eElementOp op, cRootElement* element, uintptr_t argument) {
  if (op >= 0 && op < ElementOpCount) ++calls_.elements[op];
  calls_.lastElement = element;
  if (op == ElementInstall || op == ElementGenerate) calls_.lastElementArgument = argument;
  return 0;
}

void cSubstHost::OnMessageBox(const char* text, const char* caption, int icon) {
  boxes_.push_back({sys::NowMs(), caption != nullptr ? caption : "", text != nullptr ? text : "", icon});
  if (options_.echoMessageBoxes) {
    std::fprintf(stderr, "[message box%s] %s\n%s\n", icon != 0 ? ", warning" : "", boxes_.back().caption.c_str(),
                 boxes_.back().text.c_str());
  }
}

void* cSubstHost::PreloadedLibrary(size_t index) const { return index < preloaded_.size() ? preloaded_[index] : nullptr; }

void* cSubstHost::PreloadedSymbol(size_t index, const char* name) const {
  return sys::ModuleFileSymbol(PreloadedLibrary(index), name);
}

}  // namespace subst_host
