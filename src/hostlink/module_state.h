// The module-wide records every layer reads: the frame's, the state variables, the host's
// version facts and the simulator state, with the exported import table the host fills. Each is
// written by its owner (docs/architecture.md); the layers above only read the fields they need.
#pragma once

#include <cstdint>

#include "common/fixed_text.h"
#include "hostlink/host_gauge_interface.h"
#include "hostlink/named_var.h"
#include "platform/modules.h"
#include "platform/version.h"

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

// The exported record the host fills with its function table (Linkage is the gauge layer's).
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

// The warning box of the module: warning icon, OK, no owner, caption modulePath.
void ShowModuleWarning(const char* text) noexcept;

// Owned by simlink (host_version.cpp): the host version probe and the module's paths.
struct cHostVersionState {
  cPathText hostExecutablePath;
  uint16_t hostMajorVersion = 0;
  uint32_t hostBuildNumber = 0;
  cPathText systemErrorText;
  cPathText reportCaption;
  cFileVersionData versionData;
  cNamedVar versionMajor;  // "FSVersionMajor"
  cNamedVar versionMinor;  // "FSVersionMinor"
  cNamedVar versionBuild;  // "FSVersionBuild"
};
extern cHostVersionState hostVersion;

// Owned by simlink (sim_state.cpp): pause, sound and mute state.
struct cSimState {
  int32_t simLinkActive = 0;
  int32_t simSoundOn = 1;
  int32_t simPaused = 0;
  int32_t silenceWanted = 0;
  int32_t mutedState = -1;
  int32_t userMuted = 0;
  int32_t globalDllProbeEnabled = 0;
  ModuleHandle hostProcessModule = nullptr;
  LibraryHandle globalDll = nullptr;
  cHostVariableRecord pauseProbe = {kHostVariablePauseProbe, nullptr, 0, 0.0, 0.0};
  double lastPauseProbeValue = 0.0;
  cNamedVar timeOfDay;      // "TimeOfDay"
  cNamedVar soundStatus;    // "FSSoundStatus"
};
extern cSimState simState;

// What the simulator's state asks of the sounds. The simulator link only asks; the gauge layer
// has the audio manager carry it out.
enum class eMuteRequest : int32_t { None, Mute, Unmute };
using MuteRequestHandler = void (*)(eMuteRequest request) noexcept;
