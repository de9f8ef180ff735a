// In-process fake host for unit tests.
#include "support/fake_host.h"

#include "gauge/module_state.h"

cFakeHost* cFakeHost::current = nullptr;

namespace {

int32_t KZO_STDCALL Lookup(const char* name) {
  cFakeHost& h = *cFakeHost::current;
  h.lookedUp.push_back(name != nullptr ? name : "");
  if (h.lookupsFail) return -1;
  return h.Id(name != nullptr ? name : "");
}

int32_t KZO_STDCALL RegisterVar(const char* name) {
  cFakeHost& h = *cFakeHost::current;
  std::string n = name != nullptr ? name : "";
  h.registered.push_back(n);
  if (h.Id(n) < 0) h.Set(n, 0.0);
  return h.registerAnswersZero ? 0 : h.Id(n);
}

double KZO_STDCALL GetVar(int32_t id) {
  ++cFakeHost::current->gets;
  auto it = cFakeHost::current->values.find(id);
  return it != cFakeHost::current->values.end() ? it->second : 0.0;
}

void KZO_STDCALL SetVar(int32_t id, double v) {
  ++cFakeHost::current->sets;
  auto it = cFakeHost::current->values.find(id);
  if (it != cFakeHost::current->values.end()) it->second = v;
}

int32_t KZO_STDCALL SendKeyEvent(uint32_t keyEvent, uint32_t parameter) {
  cFakeHost::current->sentKeys.emplace_back(keyEvent, parameter);
  return 1;
}

int32_t KZO_STDCALL ReadVariable(cHostVariableRecord* record) {
  if (record != nullptr && record->variableCode == kHostVariablePauseProbe) record->value = cFakeHost::current->pauseProbeValue;
  return 1;
}

int32_t KZO_STDCALL AddKeyHandler(HostKeyHandler handler, uintptr_t userData) {
  cFakeHost::current->handlers.emplace_back(handler, userData);
  return 1;
}

int32_t KZO_STDCALL RemoveKeyHandler(HostKeyHandler handler, uintptr_t userData) {
  auto& v = cFakeHost::current->handlers;
  for (auto it = v.begin(); it != v.end(); ++it) {
    if (it->first == handler && it->second == userData) {
      v.erase(it);
      return 1;
    }
  }
  return 0;
}

uint32_t KZO_STDCALL ElementsNothing(cRootElement*) { return 0; }
uint32_t KZO_STDCALL ElementsArgNothing(cRootElement*, uintptr_t) { return 0; }

}  // namespace

cFakeHost::cFakeHost() {
  table.HostElementsQuery = ElementsNothing;
  table.HostElementsInstall = ElementsArgNothing;
  table.HostElementsInitialise = ElementsNothing;
  table.HostElementsUpdate = ElementsNothing;
  table.HostElementsGenerate = ElementsArgNothing;
  table.HostElementsDraw = ElementsNothing;
  table.HostElementsKill = ElementsNothing;
  table.HostSendKeyEvent = SendKeyEvent;
  table.HostReadVariable = ReadVariable;
  table.HostLookupNamedVar = Lookup;
  table.HostRegisterNamedVar = RegisterVar;
  table.HostGetNamedVar = GetVar;
  table.HostSetNamedVar = SetVar;
  table.HostAddKeyHandler = AddKeyHandler;
  table.HostRemoveKeyHandler = RemoveKeyHandler;
  current = this;
  ImportTable.entries[0].table = &table;
}

cFakeHost::~cFakeHost() {
  ImportTable.entries[0].table = nullptr;
  current = nullptr;
}

int32_t cFakeHost::Id(const std::string& name) const {
  auto it = ids.find(name);
  return it != ids.end() ? it->second : -1;
}

double cFakeHost::Get(const std::string& name) const {
  int32_t id = Id(name);
  if (id < 0) return 0.0;
  return values.at(id);
}

void cFakeHost::Set(const std::string& name, double v) {
  int32_t id = Id(name);
  if (id < 0) {
    names.push_back(name);
    id = static_cast<int32_t>(names.size());
    ids[name] = id;
  }
  values[id] = v;
}

void cFakeHost::SendKey(uint32_t keyEvent, uint32_t parameter) {
  auto copy = handlers;
  for (auto& [handler, userData] : copy) handler(keyEvent, parameter, userData);
}
