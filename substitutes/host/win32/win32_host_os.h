// The Windows side of the substitute host's system services: module loading, the thread's
// message loop, captured message boxes and the simulator's main window.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace subst_host_win32 {

// --- Module files ------------------------------------------------------------------------------
// LoadLibraryA, as the simulator loads a gauge file; null on failure with the system's code and
// text in error.
void* LoadModuleFile(const char* path, std::string& error);
void* ModuleSymbol(void* module, const char* name);
void UnloadModuleFile(void* module);
// The module's file name as the loader reports it (GetModuleFileNameA).
std::string ModuleFileName(void* module);
// Whether a module of that file name is loaded in the process (GetModuleHandleA).
bool ModuleIsLoaded(const char* path);
// The names in the loaded image's export directory, in the order the image lists them.
std::vector<std::string> ExportedNames(void* module);

// --- The host executable -----------------------------------------------------------------------
// The file version of the running executable (its VERSIONINFO resource); false without one.
bool OwnFileVersion(uint16_t version[4]);

// --- Message loop ------------------------------------------------------------------------------
struct cPumpStats {
  uint32_t messages = 0;      // messages dispatched
  uint32_t threadTimers = 0;  // WM_TIMER messages without a window and with a procedure
  uintptr_t lastTimerId = 0;  // the id of the last such timer
};

// Runs a GetMessageA/DispatchMessageA loop on the calling thread for ms of real time. Thread
// timers started with SetTimer(NULL, ...) tick from here, as in the simulator's loop.
cPumpStats PumpFor(uint32_t ms);
// The same, ending early once done(user) is true (checked after every message); true if it was.
bool PumpUntil(bool (*done)(void* user), void* user, uint32_t maxMs, cPumpStats* stats = nullptr);
// Milliseconds of the system's clock (GetTickCount).
uint64_t NowMs();
// KillTimer(NULL, id): false when the thread has no such timer (any more).
bool KillThreadTimer(uintptr_t id);

// --- Message boxes -----------------------------------------------------------------------------
enum eBoxIconKind { BoxIconNone = 0, BoxIconWarning = 1, BoxIconOther = 2 };
using BoxSink = void (*)(const char* caption, const char* text, int icon, void* user);

// A CBT hook on the calling thread: every message box that thread opens is reported to sink
// (caption, text, icon) and answered with OK. The boxes of other threads are not seen.
bool InstallBoxCapture(BoxSink sink, void* user);
void RemoveBoxCapture();

// --- The simulator's main window ---------------------------------------------------------------
// A hidden top-level window of class "FS98MAIN" (the class the simulator's main window has).
void* CreateMainWindow();
void DestroyMainWindow(void* window);

}  // namespace subst_host_win32
