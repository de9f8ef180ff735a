// The host side of the Wine checks: the host function table over a named-variable store.
#include "wine_host.h"

#include "win32_host_os.h"

namespace os = subst_host_win32;

cWineHost* cWineHost::current = nullptr;

namespace {

// The host function table's entries: stdcall, as the module calls them.
uint32_t KZO_STDCALL ElementQuery(cRootElement* e) { return cWineHost::current->OnElement(0, e, 0); }
uint32_t KZO_STDCALL ElementInstall(cRootElement* e, uint32_t a) { return cWineHost::current->OnElement(1, e, a); }
uint32_t KZO_STDCALL ElementInitialise(cRootElement* e) { return cWineHost::current->OnElement(2, e, 0); }
uint32_t KZO_STDCALL ElementUpdate(cRootElement* e) { return cWineHost::current->OnElement(3, e, 0); }
uint32_t KZO_STDCALL ElementGenerate(cRootElement* e, uint32_t a) { return cWineHost::current->OnElement(4, e, a); }
uint32_t KZO_STDCALL ElementDraw(cRootElement* e) { return cWineHost::current->OnElement(5, e, 0); }
uint32_t KZO_STDCALL ElementKill(cRootElement* e) { return cWineHost::current->OnElement(6, e, 0); }
int32_t KZO_STDCALL SendKey(uint32_t k, uint32_t p) { return cWineHost::current->OnSendKeyEvent(k, p); }
int32_t KZO_STDCALL ReadVariable(cHostVariableRecord* r) { return cWineHost::current->OnReadVariable(r); }
int32_t KZO_STDCALL LookupVar(const char* n) { return cWineHost::current->OnLookup(n); }
int32_t KZO_STDCALL RegisterVar(const char* n) { return cWineHost::current->OnRegister(n); }
double KZO_STDCALL GetVar(int32_t id) { return cWineHost::current->OnGet(id); }
void KZO_STDCALL SetVar(int32_t id, double v) { cWineHost::current->OnSet(id, v); }
int32_t KZO_STDCALL AddHandler(HostKeyHandler h, uintptr_t u) { return cWineHost::current->OnAddKeyHandler(h, u); }
int32_t KZO_STDCALL RemoveHandler(HostKeyHandler h, uintptr_t u) {
  return cWineHost::current->OnRemoveKeyHandler(h, u);
}

void BoxToHost(const char* caption, const char* text, int icon, void* user) {
  static_cast<cWineHost*>(user)->OnBox(caption, text, icon);
}

}  // namespace

cWineHost::cWineHost() {
  current = this;
  table_.HostElementsQuery = ElementQuery;
  table_.HostElementsInstall = ElementInstall;
  table_.HostElementsInitialise = ElementInitialise;
  table_.HostElementsUpdate = ElementUpdate;
  table_.HostElementsGenerate = ElementGenerate;
  table_.HostElementsDraw = ElementDraw;
  table_.HostElementsKill = ElementKill;
  table_.HostSendKeyEvent = SendKey;
  table_.HostReadVariable = ReadVariable;
  table_.HostLookupNamedVar = LookupVar;
  table_.HostRegisterNamedVar = RegisterVar;
  table_.HostGetNamedVar = GetVar;
  table_.HostSetNamedVar = SetVar;
  table_.HostAddKeyHandler = AddHandler;
  table_.HostRemoveKeyHandler = RemoveHandler;
  mainWindow_ = os::CreateMainWindow();
  os::InstallBoxCapture(BoxToHost, this);
}

cWineHost::~cWineHost() {
  Unload();
  os::RemoveBoxCapture();
  os::DestroyMainWindow(mainWindow_);
  current = nullptr;
}

bool cWineHost::Load(const std::string& path) {
  Unload();
  module_ = os::LoadModuleFile(path.c_str(), error_);
  if (module_ == nullptr) return false;
  linkage_ = static_cast<cModuleLinkage*>(os::ModuleSymbol(module_, "Linkage"));
  imports_ = static_cast<cModuleImportTable*>(os::ModuleSymbol(module_, "ImportTable"));
  if (linkage_ == nullptr || imports_ == nullptr) {
    error_ = "Linkage or ImportTable not exported";
    return false;
  }
  if (imports_->entries[0].id == kImportPanelsId) imports_->entries[0].table = &table_;
  return true;
}

void cWineHost::Unload() {
  os::UnloadModuleFile(module_);
  module_ = nullptr;
  linkage_ = nullptr;
  imports_ = nullptr;
}

void cWineHost::Init() {
  if (linkage_ != nullptr && linkage_->moduleInit != nullptr) linkage_->moduleInit();
}

void cWineHost::Deinit() {
  if (linkage_ != nullptr && linkage_->moduleDeinit != nullptr) linkage_->moduleDeinit();
}

void cWineHost::Service(int32_t code) {
  cGaugeHeader* gauge = Gauge();
  if (gauge != nullptr && gauge->callback != nullptr) gauge->callback(gauge, code, 0);
}

void cWineHost::CreateGauge(const char* parameter) {
  cGaugeHeader* gauge = Gauge();
  if (gauge == nullptr) return;
  if (parameter != nullptr) parameter_ = parameter;
  gauge->parameterString = parameter != nullptr ? parameter_.c_str() : nullptr;
  Service(0);
  if (gauge->routineQuery != nullptr) gauge->routineQuery();
  Service(1);
  Service(2);
  if (gauge->routineInstall != nullptr) gauge->routineInstall(kElementArgument);
  Service(3);
  Service(4);
  if (gauge->routineInitialise != nullptr) gauge->routineInitialise();
  Service(5);
}

void cWineHost::ConnectWindow() { Service(14); }

void cWineHost::Update() {
  cGaugeHeader* gauge = Gauge();
  Service(6);
  if (gauge != nullptr && gauge->routineUpdate != nullptr) gauge->routineUpdate();
  Service(7);
}

void cWineHost::Draw() {
  cGaugeHeader* gauge = Gauge();
  Service(10);
  if (gauge != nullptr && gauge->routineDraw != nullptr) gauge->routineDraw();
  Service(11);
}

void cWineHost::DestroyGauge() {
  cGaugeHeader* gauge = Gauge();
  Service(15);
  Service(12);
  if (gauge != nullptr && gauge->routineKill != nullptr) gauge->routineKill();
  Service(13);
}

cWineHost::cVar* cWineHost::ById(int32_t id) {
  return id >= 1 && static_cast<size_t>(id) <= vars_.size() ? &vars_[static_cast<size_t>(id) - 1] : nullptr;
}

int32_t cWineHost::Lookup(const std::string& name) const {
  auto it = ids_.find(name);
  return it != ids_.end() ? it->second : -1;
}

double cWineHost::Get(const std::string& name) const {
  int32_t id = Lookup(name);
  return id > 0 ? vars_[static_cast<size_t>(id) - 1].value : 0.0;
}

void cWineHost::Set(const std::string& name, double value) {
  int32_t id = Lookup(name);
  if (id < 0) {
    vars_.push_back({name});
    id = static_cast<int32_t>(vars_.size());
    ids_[name] = id;
  }
  vars_[static_cast<size_t>(id) - 1].value = value;
}

uint32_t cWineHost::Registers(const std::string& name) const {
  int32_t id = Lookup(name);
  return id > 0 ? vars_[static_cast<size_t>(id) - 1].registers : 0;
}

uint32_t cWineHost::Gets(const std::string& name) const {
  int32_t id = Lookup(name);
  return id > 0 ? vars_[static_cast<size_t>(id) - 1].gets : 0;
}

void cWineHost::SendKeyEvent(uint32_t keyEvent, uint32_t parameter) {
  auto handlers = handlers_;  // a handler may remove itself
  for (auto& h : handlers) h.first(keyEvent, parameter, h.second);
}

void cWineHost::ClearRecords() {
  boxes_.clear();
  elementCalls_.clear();
  sentKeys_.clear();
  for (cVar& v : vars_) v.registers = v.gets = 0;
  unresolvedGets_ = unresolvedSets_ = 0;
}

int32_t cWineHost::OnLookup(const char* name) { return name != nullptr ? Lookup(name) : -1; }

int32_t cWineHost::OnRegister(const char* name) {
  if (name == nullptr) return -1;
  int32_t id = Lookup(name);
  if (id < 0) {
    Set(name, 0.0);
    id = Lookup(name);
  }
  ++vars_[static_cast<size_t>(id) - 1].registers;
  return id;
}

double cWineHost::OnGet(int32_t id) {
  cVar* v = ById(id);
  if (v == nullptr) {
    ++unresolvedGets_;
    return 0.0;
  }
  ++v->gets;
  return v->value;
}

void cWineHost::OnSet(int32_t id, double value) {
  cVar* v = ById(id);
  if (v == nullptr) {
    ++unresolvedSets_;
    return;
  }
  v->value = value;
}

int32_t cWineHost::OnSendKeyEvent(uint32_t keyEvent, uint32_t parameter) {
  sentKeys_.emplace_back(keyEvent, parameter);
  SendKeyEvent(keyEvent, parameter);
  return 0;
}

int32_t cWineHost::OnReadVariable(cHostVariableRecord* record) {
  if (record == nullptr) return 0;
  if (record->variableCode == kHostVariablePauseProbe) {
    record->previousValue = previousProbe_;
    record->value = pauseProbe;
    previousProbe_ = pauseProbe;
  }
  return 1;
}

int32_t cWineHost::OnAddKeyHandler(HostKeyHandler handler, uintptr_t userData) {
  handlers_.emplace_back(handler, userData);
  return 1;
}

int32_t cWineHost::OnRemoveKeyHandler(HostKeyHandler handler, uintptr_t userData) {
  for (auto it = handlers_.begin(); it != handlers_.end(); ++it) {
    if (it->first == handler && it->second == userData) {
      handlers_.erase(it);
      return 1;
    }
  }
  return 0;
}

uint32_t cWineHost::OnElement(int op, cRootElement* element, uint32_t argument) {
  elementCalls_.push_back({op, element, argument});
  return 0;
}

void cWineHost::OnBox(const char* caption, const char* text, int icon) { boxes_.push_back({caption, text, icon}); }
