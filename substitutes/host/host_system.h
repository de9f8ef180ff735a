// The operating-system pieces of the substitute host: module files, the thread's message loop
// and clock, captured message boxes, the presented host executable, windows and assemblies.
#pragma once

#include <cstdint>
#include <string>

namespace subst_host::sys {

// Loads a module file by path as the system loader does; null with an error text on failure.
void* LoadModuleFile(const char* path, std::string& error);
void* ModuleFileSymbol(void* module, const char* name);
void UnloadModuleFile(void* module);

// Back to a fresh system: no timers, clock at 0, no windows, no assemblies, default box sink.
void ResetSystem();

// The thread's message loop: PumpTimers runs the timers due now; RunMessageLoop lets host time
// pass by ms while pumping, as the simulator's loop does. Both return the ticks delivered.
int PumpTimers();
int RunMessageLoop(uint64_t ms);
uint64_t NowMs();
// Timers set on the system and not killed (0 where the system cannot tell).
uint32_t TimerCount();

// Every message box of the thread goes to sink and is answered with OK at once; a null sink
// ends the capture.
using MessageBoxSink = void (*)(void* context, const char* text, const char* caption, int icon);
void CaptureMessageBoxes(MessageBoxSink sink, void* context);
// Whether the module's boxes are the system's own windows (read and answered at once by a hook)
// rather than recorded without a window; each side does what it can (POSIX: never; the Windows
// host programs: always; the Windows bench: as asked). Set before the module loads.
void ShowSystemMessageBoxes(bool show);

// The host executable's path and file version (hasVersion false: no version data). False where
// the system fixes them otherwise (a Windows host carries its version in its own resources).
bool PresentHostExecutable(const std::string& path, bool hasVersion, const uint16_t version[4]);

void* CreateHostWindow(const char* className);
void DestroyHostWindow(void* window);

// A side-by-side assembly of this identity found in folder; false where it cannot be installed.
bool InstallAssembly(const std::string& name, const std::string& version, const std::string& publicKeyToken,
                     const std::string& folder);

}  // namespace subst_host::sys
