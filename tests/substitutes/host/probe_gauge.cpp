// A recording gauge module for the substitute host's tests: it logs every call the host makes
// into it, and forwards its routines to the host's element operations.
#include <string>
#include <vector>

#include "hostlink/host_gauge_interface.h"

extern "C" cModuleImportTable ImportTable;

namespace {

std::vector<std::string> events;

std::string ParameterOf(const cGaugeHeader* gauge) {
  if (gauge->parameterString == nullptr) return "null";
  return std::string("\"") + gauge->parameterString + "\"";
}

cHostFunctionTable* Host() { return ImportTable.entries[0].table; }

void KZO_STDCALL ProbeInit() noexcept {
  events.push_back(Host() != nullptr ? "init with table" : "init without table");
}
void KZO_STDCALL ProbeDeinit() noexcept { events.push_back("deinit"); }

void KZO_STDCALL ProbeCallback(cGaugeHeader* gauge, int32_t service, uintptr_t) noexcept {
  events.push_back("service " + std::to_string(service) + " " + ParameterOf(gauge));
}

cRootElement* Root();

uint32_t KZO_STDCALL RoutineQuery() noexcept {
  events.push_back("query");
  return Host()->HostElementsQuery(Root());
}
uint32_t KZO_STDCALL RoutineInstall(uintptr_t arg) noexcept {
  events.push_back("install " + std::to_string(arg));
  return Host()->HostElementsInstall(Root(), arg);
}
uint32_t KZO_STDCALL RoutineInitialise() noexcept {
  events.push_back("initialise");
  return Host()->HostElementsInitialise(Root());
}
uint32_t KZO_STDCALL RoutineUpdate() noexcept {
  events.push_back("update");
  return Host()->HostElementsUpdate(Root());
}
uint32_t KZO_STDCALL RoutineGenerate(uintptr_t arg) noexcept {
  events.push_back("generate " + std::to_string(arg));
  return Host()->HostElementsGenerate(Root(), arg);
}
uint32_t KZO_STDCALL RoutineDraw() noexcept {
  events.push_back("draw");
  return Host()->HostElementsDraw(Root());
}
uint32_t KZO_STDCALL RoutineKill() noexcept {
  events.push_back("kill");
  return Host()->HostElementsKill(Root());
}

cGaugeHeader header = {
    .version = 800,
    .name = "Probe",
    .elementList = nullptr,
    .routineQuery = RoutineQuery,
    .routineInstall = RoutineInstall,
    .routineInitialise = RoutineInitialise,
    .routineUpdate = RoutineUpdate,
    .routineGenerate = RoutineGenerate,
    .routineDraw = RoutineDraw,
    .routineKill = RoutineKill,
    .callback = ProbeCallback,
};
cRootElement root = {.gauge = &header};

cRootElement* Root() { return &root; }

}  // namespace

extern "C" {

KZO_MODULE_EXPORT cModuleLinkage Linkage = {0x13, ProbeInit, ProbeDeinit, 0, 0, 0x900, {&header, nullptr}};
KZO_MODULE_EXPORT cModuleImportTable ImportTable = {{{kImportPanelsId, nullptr}, {0, nullptr}}};

// The recorded events, and the root element the routines pass to the host.
KZO_MODULE_EXPORT std::vector<std::string>* ProbeEvents() { return &events; }
KZO_MODULE_EXPORT cRootElement* ProbeRoot() { return &root; }
}
