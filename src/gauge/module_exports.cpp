// The exported records Linkage and ImportTable, the gauge header "Sound" and its routines.
#include "gauge/module_state.h"

namespace {

cRootElement* RootOfLinkedGauge() noexcept {
  cGaugeHeader* gauge = Linkage.gauges[0];
  return gauge != nullptr && gauge->elementList != nullptr ? gauge->elementList[0] : nullptr;
}

// The seven generated routines forward the root element to the host's element operations.
// stdcall on 32-bit Windows, as the host calls them.
uint32_t KZO_STDCALL RoutineQuery() noexcept {
  cHostFunctionTable* host = HostTable();
  return host && host->HostElementsQuery ? host->HostElementsQuery(RootOfLinkedGauge()) : 0;
}
uint32_t KZO_STDCALL RoutineInstall(uint32_t arg) noexcept {
  cHostFunctionTable* host = HostTable();
  return host && host->HostElementsInstall ? host->HostElementsInstall(RootOfLinkedGauge(), arg) : 0;
}
uint32_t KZO_STDCALL RoutineInitialise() noexcept {
  cHostFunctionTable* host = HostTable();
  return host && host->HostElementsInitialise ? host->HostElementsInitialise(RootOfLinkedGauge()) : 0;
}
uint32_t KZO_STDCALL RoutineUpdate() noexcept {
  cHostFunctionTable* host = HostTable();
  return host && host->HostElementsUpdate ? host->HostElementsUpdate(RootOfLinkedGauge()) : 0;
}
uint32_t KZO_STDCALL RoutineGenerate(uint32_t arg) noexcept {
  cHostFunctionTable* host = HostTable();
  return host && host->HostElementsGenerate ? host->HostElementsGenerate(RootOfLinkedGauge(), arg) : 0;
}
uint32_t KZO_STDCALL RoutineDraw() noexcept {
  cHostFunctionTable* host = HostTable();
  return host && host->HostElementsDraw ? host->HostElementsDraw(RootOfLinkedGauge()) : 0;
}
uint32_t KZO_STDCALL RoutineKill() noexcept {
  cHostFunctionTable* host = HostTable();
  return host && host->HostElementsKill ? host->HostElementsKill(RootOfLinkedGauge()) : 0;
}

cRootElement* elementList[2] = {&rootElement, nullptr};

}  // namespace

// Constant-initialised, so the host finds them filled before any code of the module runs.
cGaugeHeader gaugeHeader = {
    .version = 800,
    .name = "Sound",
    .elementList = elementList,
    .routineQuery = RoutineQuery,
    .routineInstall = RoutineInstall,
    .routineInitialise = RoutineInitialise,
    .routineUpdate = RoutineUpdate,
    .routineGenerate = RoutineGenerate,
    .routineDraw = RoutineDraw,
    .routineKill = RoutineKill,
    .size = 10,
    .callback = GaugeCallback,
};

cRootElement rootElement = {
    .kind = 0,
    .bitmapId = 256,
    .gauge = &gaugeHeader,
    .imageFlags = 0x83,
};

extern "C" {

KZO_MODULE_EXPORT cModuleLinkage Linkage = {0x13, ModuleInit, ModuleDeinit, 0, 0, 0x900, {&gaugeHeader, nullptr}};

KZO_MODULE_EXPORT cModuleImportTable ImportTable = {{{kImportPanelsId, nullptr}, {0, nullptr}}};

}

cHostFunctionTable* HostTable() noexcept { return ImportTable.entries[0].table; }
