// Module-wide state of the gauge frame, and the frame's entry points.
#pragma once

#include <cstdint>

#include "common/fixed_text.h"
#include "gauge/host_gauge_interface.h"
#include "gauge/named_var.h"
#include "platform/modules.h"

enum : int32_t { StartupNotStarted = 0, StartupRunning = 1, StartupDisabled = 2 };

// Frame state: one instance, reset only by loading the module anew or through ResetFrameState.
struct cFrameState {
  ModuleHandle moduleInstance = nullptr;
  uint32_t startupTimerId = 0;
  int32_t drawCount = 0;
  int32_t timerMessageShown = 0;
  int32_t versionProbePending = 1;
  int32_t startupState = StartupNotStarted;
  int32_t configLocated = 0;
  int32_t parameterTaken = 0;
  int32_t keyHandlerRegistered = 0;
  int32_t updateRunning = 0;  // an update is under way (a message box may be open in it)
  cPathText modulePath;
  cPathText moduleFolder;
  cPathText simulatorFolder;
  cPathText configPath;
  int32_t currentSlot = 0;
  int32_t lastResult = 0;
  int32_t oldVolumeControl = 0;
};
extern cFrameState frame;

// The state variables and the link variables, bound by the frame and the start-up sequence.
struct cStateVars {
  cNamedVar simIsPaused;        // "FSSimIsPaused"
  cNamedVar soundIsOn;          // "FSSoundIsOn"
  cNamedVar oldVolumeControl;   // "Old Volume Control"
  cNamedVar soundIsMuted;       // "SoundIsMuted"
  cNamedVar userMutedSounds;    // "UserMutedSounds"
  cNamedVar voiceAvailable;     // "VoiceAvailable"
  cNamedVar simConnected;       // "SimConnected"
  cNamedVar viewSystemStatus;   // "ViewSystemStatus"
  cNamedVar viewSystemMessages; // "ViewSystemMessages"
};
extern cStateVars stateVars;

inline constexpr const char* kVarSimIsPaused = "FSSimIsPaused";
inline constexpr const char* kVarSoundIsOn = "FSSoundIsOn";
inline constexpr const char* kVarOldVolumeControl = "Old Volume Control";
inline constexpr const char* kVarSoundIsMuted = "SoundIsMuted";
inline constexpr const char* kVarUserMutedSounds = "UserMutedSounds";
inline constexpr const char* kVarVoiceAvailable = "VoiceAvailable";
inline constexpr const char* kVarSimConnected = "SimConnected";
inline constexpr const char* kVarViewSystemStatus = "ViewSystemStatus";
inline constexpr const char* kVarViewSystemMessages = "ViewSystemMessages";

// The exported records (defined in module_exports.cpp).
extern "C" cModuleLinkage Linkage;
extern "C" cModuleImportTable ImportTable;

// The host function table the host wrote into ImportTable; null before the host filled it.
inline cHostFunctionTable* HostTable() noexcept { return ImportTable.entries[0].table; }

// One entry of the host function table; null before the host filled the table or where it left
// the entry empty, so every call through it is tested first.
template <typename Fn>
Fn HostEntry(Fn cHostFunctionTable::*entry) noexcept {
  cHostFunctionTable* host = HostTable();
  return host != nullptr ? host->*entry : nullptr;
}

// The module's one gauge and its root element.
extern cGaugeHeader gaugeHeader;
extern cRootElement rootElement;

// Life cycle and service entry points; stdcall on 32-bit Windows as the host calls them.
void KZO_STDCALL ModuleInit() noexcept;
void KZO_STDCALL ModuleDeinit() noexcept;
void KZO_STDCALL GaugeCallback(cGaugeHeader* gauge, int32_t service, uintptr_t extra) noexcept;
void KZO_STDCALL StartupTimerProc(void* window, uint32_t message, uintptr_t timerId, uint32_t time) noexcept;
void UpdateGauge(cGaugeHeader* gauge) noexcept;

// Binds the six state variables by name (after initialise and in the module deinit).
void BindStateVariables() noexcept;

// The warning box of the module: warning icon, OK, no owner, caption modulePath.
void ShowModuleWarning(const char* text) noexcept;

// Start-up sequence pieces, run by UpdateGauge.
void RunReadingPrelude() noexcept;
void RunStartupBlock() noexcept;

// Test seam: the frame back to its load-time state (the host table pointer included).
void ResetFrameState() noexcept;
