// The exported record Linkage, the gauge header "Sound" and its routines.
#include "gauge/module_state.h"

namespace {

cRootElement* RootOfLinkedGauge() noexcept {
  cGaugeHeader* gauge = Linkage.gauges[0];
  return gauge != nullptr && gauge->elementList != nullptr ? gauge->elementList[0] : nullptr;
}

// The host's element operation on the root element; 0 where the host gives none.
template <typename Fn, typename... Args>
uint32_t ForwardToHost(Fn cHostFunctionTable::*entry, Args... args) noexcept {
  Fn operation = HostEntry(entry);
  return operation != nullptr ? operation(RootOfLinkedGauge(), args...) : 0;
}

// The seven generated routines forward the root element to the host's element operations.
// stdcall on 32-bit Windows, as the host calls them.
uint32_t KZO_STDCALL RoutineQuery() noexcept { return ForwardToHost(&cHostFunctionTable::HostElementsQuery); }
uint32_t KZO_STDCALL RoutineInstall(uintptr_t arg) noexcept {
  return ForwardToHost(&cHostFunctionTable::HostElementsInstall, arg);
}
uint32_t KZO_STDCALL RoutineInitialise() noexcept { return ForwardToHost(&cHostFunctionTable::HostElementsInitialise); }
uint32_t KZO_STDCALL RoutineUpdate() noexcept { return ForwardToHost(&cHostFunctionTable::HostElementsUpdate); }
uint32_t KZO_STDCALL RoutineGenerate(uintptr_t arg) noexcept {
  return ForwardToHost(&cHostFunctionTable::HostElementsGenerate, arg);
}
uint32_t KZO_STDCALL RoutineDraw() noexcept { return ForwardToHost(&cHostFunctionTable::HostElementsDraw); }
uint32_t KZO_STDCALL RoutineKill() noexcept { return ForwardToHost(&cHostFunctionTable::HostElementsKill); }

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

}

