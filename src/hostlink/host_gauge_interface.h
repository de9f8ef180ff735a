// The records and operations shared with the simulator host: Linkage, ImportTable, gauge header,
// root element, host function table and host-variable record.
#pragma once

#include <cstddef>
#include <cstdint>

#include "common/key_events.h"
#include "platform/abi.h"

struct cGaugeHeader;
struct cRootElement;

// The host's headers declare every record under 4-byte packing. On 32-bit that changes nothing but
// the host-variable record's doubles; on x64 it puts pointers at offsets that are multiples of 4,
// so one declaration gives both layouts, each asserted below. Do not reorder any record.
#pragma pack(push, 4)

// Every host function-table entry is called with stdcall on 32-bit Windows; x64 has one
// convention. Word arguments the host may fill with a pointer are pointer-sized.
using HostElementsFn = uint32_t(KZO_STDCALL*)(cRootElement* element);
using HostElementsArgFn = uint32_t(KZO_STDCALL*)(cRootElement* element, uintptr_t arg);
using HostSendKeyEventFn = int32_t(KZO_STDCALL*)(uint32_t keyEvent, uint32_t parameter);
struct cHostVariableRecord;
using HostReadVariableFn = int32_t(KZO_STDCALL*)(cHostVariableRecord* record);
using HostLookupNamedVarFn = int32_t(KZO_STDCALL*)(const char* name);
using HostRegisterNamedVarFn = int32_t(KZO_STDCALL*)(const char* name);
using HostGetNamedVarFn = double(KZO_STDCALL*)(int32_t id);
using HostSetNamedVarFn = void(KZO_STDCALL*)(int32_t id, double value);
// The key-event handler is the one callback the host calls as a plain C function (cdecl);
// the host ignores its result.
using HostKeyHandler = int32_t(KZO_CDECL*)(uint32_t keyEvent, uint32_t parameter, uintptr_t userData);
using HostAddKeyHandlerFn = int32_t(KZO_STDCALL*)(HostKeyHandler handler, uintptr_t userData);
using HostRemoveKeyHandlerFn = int32_t(KZO_STDCALL*)(HostKeyHandler handler, uintptr_t userData);
using HostUnusedFn = void*;
using ModuleEntryFn = void(KZO_STDCALL*)();

// Host function table, layout fixed by the host: module id, init and deinit routines, flags,
// priority and version (six 32-bit words on 32-bit, 32 bytes on x64), then function pointers: the
// 32-bit table's entry at byte 24 + 4i sits at 32 + 8i on x64. Unused entries are placeholders.
struct cHostFunctionTable {
  uint32_t moduleId;
  ModuleEntryFn moduleInit;
  ModuleEntryFn moduleDeinit;
  uint32_t flags;
  uint32_t priority;
  uint32_t version;
  HostUnusedFn unused24[18];
  HostElementsFn HostElementsQuery;           // 96, x64 176
  HostElementsArgFn HostElementsInstall;      // 100
  HostElementsFn HostElementsInitialise;      // 104
  HostElementsFn HostElementsUpdate;          // 108
  HostElementsArgFn HostElementsGenerate;     // 112
  HostElementsFn HostElementsDraw;            // 116
  HostUnusedFn unused120;
  HostElementsFn HostElementsKill;            // 124, x64 232
  HostUnusedFn unused128[4];
  HostSendKeyEventFn HostSendKeyEvent;        // 144, x64 272
  HostUnusedFn unused148[3];
  HostReadVariableFn HostReadVariable;        // 160, x64 304
  HostUnusedFn unused164[10];
  HostLookupNamedVarFn HostLookupNamedVar;    // 204, x64 392
  HostRegisterNamedVarFn HostRegisterNamedVar;  // 208, x64 400
  HostGetNamedVarFn HostGetNamedVar;          // 212, x64 408
  HostUnusedFn unused216;
  HostSetNamedVarFn HostSetNamedVar;          // 220, x64 424
  HostUnusedFn unused224[24];
  HostAddKeyHandlerFn HostAddKeyHandler;      // 320, x64 624
  HostRemoveKeyHandlerFn HostRemoveKeyHandler;  // 324, x64 632
  HostUnusedFn unused328[8];
};

// Host-variable record for HostReadVariable, layout fixed by the host (28 bytes on 32-bit, 32 on x64).
struct cHostVariableRecord {
  int32_t variableCode;
  void* pointer;
  uint32_t type;
  double value;
  double previousValue;
};

// The generated gauge routines and the service callback: stdcall on 32-bit Windows. The
// callback's third argument is pointer-sized (UINT_PTR).
using GaugeRoutineFn = uint32_t(KZO_STDCALL*)();
using GaugeRoutineArgFn = uint32_t(KZO_STDCALL*)(uintptr_t arg);
using GaugeCallbackFn = void(KZO_STDCALL*)(cGaugeHeader* gauge, int32_t service, uintptr_t extra);

// Gauge header, layout fixed by the host: 252 bytes on 32-bit (declared at 256) and 352 on x64,
// of which the module sets a few and the host writes others (instance data, sizes, user area,
// flags, the parameter string). Zero-filled.
struct cGaugeHeader {
  uint32_t version;                       // 0: 800
  const char* name;                       // 4: "Sound"
  cRootElement** elementList;             // 8, x64 12: first entry is the root element
  GaugeRoutineFn routineQuery;            // 12, x64 20
  GaugeRoutineArgFn routineInstall;       // 16
  GaugeRoutineFn routineInitialise;       // 20
  GaugeRoutineFn routineUpdate;           // 24
  GaugeRoutineArgFn routineGenerate;      // 28
  GaugeRoutineFn routineDraw;             // 32
  GaugeRoutineFn routineKill;             // 36, x64 68
  void* reserved40;                       // a pointer on x64
  uint32_t size;                          // 44, x64 84: 10
  uint32_t reserved48[5];
  void* reserved68[4];                    // host words that are pointers on x64
  GaugeCallbackFn callback;               // 84, x64 140
  void* reserved88;
  const char* parameterString;            // 92, x64 156: set by the host
  const char* usageText;                  // 96, x64 164: set by the host
  uint8_t hostArea[sizeof(void*) == 8 ? 180 : 156];
};

// Root element (a static image element), layout fixed by the host; at least 96 bytes on 32-bit
// and 148 on x64, declared at 256.
struct cRootElement {
  uint32_t kind;                          // 0: 0
  uint32_t bitmapId;                      // 4: 256
  uint32_t reserved8[6];
  cGaugeHeader* gauge;                    // 32: the gauge header
  void* reserved36[3];
  uint32_t imageFlags;                    // 48, x64 64: 0x83
  uint8_t hostArea[sizeof(void*) == 8 ? 188 : 204];
};

// Linkage, layout fixed by the host: eight 32-bit words on 32-bit; on x64 the init and deinit
// pointers and the gauge list take 8 bytes each.
struct cModuleLinkage {
  uint32_t identification;                // 0: 0x13
  ModuleEntryFn moduleInit;               // 4
  ModuleEntryFn moduleDeinit;             // 8, x64 12
  uint32_t reserved12;
  uint32_t reserved16;
  uint32_t version;                       // 20, x64 28: 0x900
  cGaugeHeader* gauges[2];                // 24, x64 32: the module's one gauge, then the end of the list
};

// ImportTable, layout fixed by the host: (15, host function table), then (0, 0); entries of 8
// bytes on 32-bit, 12 on x64.
struct cImportEntry {
  uint32_t id;
  cHostFunctionTable* table;
};
struct cModuleImportTable {
  cImportEntry entries[2];
};

#pragma pack(pop)

inline constexpr uint32_t kImportPanelsId = 15;

// Service codes the host passes to the gauge callback.
enum : int32_t {
  ServiceAfterQuery = 1,
  ServiceAfterInitialise = 5,
  ServiceBeforeUpdate = 6,
  ServiceBeforeDraw = 10,
  ServiceWindowConnected = 14,
  ServiceDisconnected = 15,
};

// The host variable of the pause detector (the key events are in common/key_events.h).
inline constexpr int32_t kHostVariablePauseProbe = 604;

#if defined(__i386__)
static_assert(offsetof(cHostFunctionTable, moduleInit) == 4);
static_assert(offsetof(cHostFunctionTable, moduleDeinit) == 8);
static_assert(offsetof(cHostFunctionTable, unused24) == 24);
static_assert(offsetof(cHostFunctionTable, HostElementsQuery) == 96);
static_assert(offsetof(cHostFunctionTable, HostElementsInstall) == 100);
static_assert(offsetof(cHostFunctionTable, HostElementsInitialise) == 104);
static_assert(offsetof(cHostFunctionTable, HostElementsUpdate) == 108);
static_assert(offsetof(cHostFunctionTable, HostElementsGenerate) == 112);
static_assert(offsetof(cHostFunctionTable, HostElementsDraw) == 116);
static_assert(offsetof(cHostFunctionTable, HostElementsKill) == 124);
static_assert(offsetof(cHostFunctionTable, HostSendKeyEvent) == 144);
static_assert(offsetof(cHostFunctionTable, HostReadVariable) == 160);
static_assert(offsetof(cHostFunctionTable, HostLookupNamedVar) == 204);
static_assert(offsetof(cHostFunctionTable, HostRegisterNamedVar) == 208);
static_assert(offsetof(cHostFunctionTable, HostGetNamedVar) == 212);
static_assert(offsetof(cHostFunctionTable, HostSetNamedVar) == 220);
static_assert(offsetof(cHostFunctionTable, HostAddKeyHandler) == 320);
static_assert(offsetof(cHostFunctionTable, HostRemoveKeyHandler) == 324);
static_assert(offsetof(cHostVariableRecord, value) == 12);
static_assert(offsetof(cHostVariableRecord, previousValue) == 20);
static_assert(sizeof(cHostVariableRecord) == 28);
static_assert(offsetof(cGaugeHeader, name) == 4);
static_assert(offsetof(cGaugeHeader, elementList) == 8);
static_assert(offsetof(cGaugeHeader, routineQuery) == 12);
static_assert(offsetof(cGaugeHeader, routineKill) == 36);
static_assert(offsetof(cGaugeHeader, size) == 44);
static_assert(offsetof(cGaugeHeader, callback) == 84);
static_assert(offsetof(cGaugeHeader, parameterString) == 92);
static_assert(offsetof(cGaugeHeader, usageText) == 96);
static_assert(sizeof(cGaugeHeader) == 256);
static_assert(offsetof(cRootElement, bitmapId) == 4);
static_assert(offsetof(cRootElement, gauge) == 32);
static_assert(offsetof(cRootElement, imageFlags) == 48);
static_assert(sizeof(cRootElement) == 256);
static_assert(offsetof(cModuleLinkage, moduleInit) == 4);
static_assert(offsetof(cModuleLinkage, moduleDeinit) == 8);
static_assert(offsetof(cModuleLinkage, version) == 20);
static_assert(offsetof(cModuleLinkage, gauges) == 24);
static_assert(sizeof(cModuleLinkage) == 32);
static_assert(sizeof(cModuleImportTable) == 16);
#endif

#if defined(__x86_64__)
static_assert(offsetof(cHostFunctionTable, moduleInit) == 4);
static_assert(offsetof(cHostFunctionTable, moduleDeinit) == 12);
static_assert(offsetof(cHostFunctionTable, flags) == 20);
static_assert(offsetof(cHostFunctionTable, priority) == 24);
static_assert(offsetof(cHostFunctionTable, version) == 28);
static_assert(offsetof(cHostFunctionTable, unused24) == 32);
static_assert(offsetof(cHostFunctionTable, HostElementsQuery) == 176);
static_assert(offsetof(cHostFunctionTable, HostElementsInstall) == 184);
static_assert(offsetof(cHostFunctionTable, HostElementsInitialise) == 192);
static_assert(offsetof(cHostFunctionTable, HostElementsUpdate) == 200);
static_assert(offsetof(cHostFunctionTable, HostElementsGenerate) == 208);
static_assert(offsetof(cHostFunctionTable, HostElementsDraw) == 216);
static_assert(offsetof(cHostFunctionTable, HostElementsKill) == 232);
static_assert(offsetof(cHostFunctionTable, HostSendKeyEvent) == 272);
static_assert(offsetof(cHostFunctionTable, HostReadVariable) == 304);
static_assert(offsetof(cHostFunctionTable, HostLookupNamedVar) == 392);
static_assert(offsetof(cHostFunctionTable, HostRegisterNamedVar) == 400);
static_assert(offsetof(cHostFunctionTable, HostGetNamedVar) == 408);
static_assert(offsetof(cHostFunctionTable, HostSetNamedVar) == 424);
static_assert(offsetof(cHostFunctionTable, HostAddKeyHandler) == 624);
static_assert(offsetof(cHostFunctionTable, HostRemoveKeyHandler) == 632);
static_assert(offsetof(cHostVariableRecord, pointer) == 4);
static_assert(offsetof(cHostVariableRecord, type) == 12);
static_assert(offsetof(cHostVariableRecord, value) == 16);
static_assert(offsetof(cHostVariableRecord, previousValue) == 24);
static_assert(sizeof(cHostVariableRecord) == 32);
static_assert(offsetof(cGaugeHeader, name) == 4);
static_assert(offsetof(cGaugeHeader, elementList) == 12);
static_assert(offsetof(cGaugeHeader, routineQuery) == 20);
static_assert(offsetof(cGaugeHeader, routineInstall) == 28);
static_assert(offsetof(cGaugeHeader, routineInitialise) == 36);
static_assert(offsetof(cGaugeHeader, routineUpdate) == 44);
static_assert(offsetof(cGaugeHeader, routineGenerate) == 52);
static_assert(offsetof(cGaugeHeader, routineDraw) == 60);
static_assert(offsetof(cGaugeHeader, routineKill) == 68);
static_assert(offsetof(cGaugeHeader, size) == 84);
static_assert(offsetof(cGaugeHeader, callback) == 140);
static_assert(offsetof(cGaugeHeader, parameterString) == 156);
static_assert(sizeof(cGaugeHeader) == 352);
static_assert(offsetof(cRootElement, bitmapId) == 4);
static_assert(offsetof(cRootElement, gauge) == 32);
static_assert(offsetof(cRootElement, imageFlags) == 64);
static_assert(sizeof(cRootElement) >= 148);
static_assert(offsetof(cModuleLinkage, moduleInit) == 4);
static_assert(offsetof(cModuleLinkage, moduleDeinit) == 12);
static_assert(offsetof(cModuleLinkage, reserved12) == 20);
static_assert(offsetof(cModuleLinkage, reserved16) == 24);
static_assert(offsetof(cModuleLinkage, version) == 28);
static_assert(offsetof(cModuleLinkage, gauges) == 32);
static_assert(sizeof(cModuleLinkage) == 48);
static_assert(offsetof(cImportEntry, table) == 4);
static_assert(sizeof(cImportEntry) == 12);
static_assert(sizeof(cModuleImportTable) == 24);
#endif
