// The records and operations shared with the simulator host: Linkage, ImportTable, gauge header,
// root element, host function table and host-variable record.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/abi.h"

struct cGaugeHeader;
struct cRootElement;

// Every host function-table entry is called with stdcall on 32-bit Windows.
using HostElementsFn = uint32_t(KZO_STDCALL*)(cRootElement* element);
using HostElementsArgFn = uint32_t(KZO_STDCALL*)(cRootElement* element, uint32_t arg);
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

// Host function table, layout fixed by the host: six words (on 32-bit all of 32 bits; init and
// deinit are routines, so a 64-bit host gives them a pointer each), then function pointers.
// Do not reorder; unused entries are placeholders.
struct cHostFunctionTable {
  uint32_t moduleId;
  ModuleEntryFn moduleInit;
  ModuleEntryFn moduleDeinit;
  uint32_t flags;
  uint32_t priority;
  uint32_t version;
  HostUnusedFn unused24[18];
  HostElementsFn HostElementsQuery;           // 96
  HostElementsArgFn HostElementsInstall;      // 100
  HostElementsFn HostElementsInitialise;      // 104
  HostElementsFn HostElementsUpdate;          // 108
  HostElementsArgFn HostElementsGenerate;     // 112
  HostElementsFn HostElementsDraw;            // 116
  HostUnusedFn unused120;
  HostElementsFn HostElementsKill;            // 124
  HostUnusedFn unused128[4];
  HostSendKeyEventFn HostSendKeyEvent;        // 144
  HostUnusedFn unused148[3];
  HostReadVariableFn HostReadVariable;        // 160
  HostUnusedFn unused164[10];
  HostLookupNamedVarFn HostLookupNamedVar;    // 204
  HostRegisterNamedVarFn HostRegisterNamedVar;  // 208
  HostGetNamedVarFn HostGetNamedVar;          // 212
  HostUnusedFn unused216;
  HostSetNamedVarFn HostSetNamedVar;          // 220
  HostUnusedFn unused224[24];
  HostAddKeyHandlerFn HostAddKeyHandler;      // 320
  HostRemoveKeyHandlerFn HostRemoveKeyHandler;  // 324
  HostUnusedFn unused328[8];
};

// Host-variable record for HostReadVariable, layout fixed by the host (28 bytes, 4-byte packing).
#pragma pack(push, 4)
struct cHostVariableRecord {
  int32_t variableCode;
  void* pointer;
  uint32_t type;
  double value;
  double previousValue;
};
#pragma pack(pop)

// The generated gauge routines and the service callback: stdcall on 32-bit Windows.
using GaugeRoutineFn = uint32_t(KZO_STDCALL*)();
using GaugeRoutineArgFn = uint32_t(KZO_STDCALL*)(uint32_t arg);
using GaugeCallbackFn = void(KZO_STDCALL*)(cGaugeHeader* gauge, int32_t service, uint32_t extra);

// Gauge header, layout fixed by the host: 252 bytes on 32-bit, of which the module sets a few
// and the host writes others (instance data, sizes, user area, flags, the parameter string).
// Declared at 256 bytes, zero-filled. Do not reorder.
struct cGaugeHeader {
  uint32_t version;                       // 0: 800
  const char* name;                       // 4: "Sound"
  cRootElement** elementList;             // 8: first entry is the root element
  GaugeRoutineFn routineQuery;            // 12
  GaugeRoutineArgFn routineInstall;       // 16
  GaugeRoutineFn routineInitialise;       // 20
  GaugeRoutineFn routineUpdate;           // 24
  GaugeRoutineArgFn routineGenerate;      // 28
  GaugeRoutineFn routineDraw;             // 32
  GaugeRoutineFn routineKill;             // 36
  uint32_t reserved40;
  uint32_t size;                          // 44: 10
  uint32_t reserved48[9];
  GaugeCallbackFn callback;               // 84
  uint32_t reserved88;
  const char* parameterString;            // 92: set by the host
  const char* usageText;                  // 96: set by the host
  uint8_t hostArea[156];
};

// Root element (a static image element), layout fixed by the host; at least 96 bytes, declared at 256.
struct cRootElement {
  uint32_t kind;                          // 0: 0
  uint32_t bitmapId;                      // 4: 256
  uint32_t reserved8[6];
  cGaugeHeader* gauge;                    // 32: the gauge header
  uint32_t reserved36[3];
  uint32_t imageFlags;                    // 48: 0x83
  uint8_t hostArea[204];
};

// Linkage, layout fixed by the host: eight 32-bit words on 32-bit. Do not reorder.
struct cModuleLinkage {
  uint32_t identification;                // 0: 0x13
  ModuleEntryFn moduleInit;               // 4
  ModuleEntryFn moduleDeinit;             // 8
  uint32_t reserved12;
  uint32_t reserved16;
  uint32_t version;                       // 20: 0x900
  cGaugeHeader* gauges[2];                // 24: the module's one gauge, then the end of the list
};

// ImportTable, layout fixed by the host: (15, host function table), then (0, 0).
struct cImportEntry {
  uint32_t id;
  cHostFunctionTable* table;
};
struct cModuleImportTable {
  cImportEntry entries[2];
};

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

// Key events the module sends or handles, and the host variable of the pause detector.
inline constexpr uint32_t kKeySoundToggle = 65552;
inline constexpr uint32_t kKeySoundSet = 65692;
inline constexpr uint32_t kKeySoundOn = 66062;
inline constexpr uint32_t kKeySoundOff = 66063;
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
