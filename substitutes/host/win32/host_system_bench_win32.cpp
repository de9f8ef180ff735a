// Windows side of the substitute host's system pieces for the bench: the module's imports of the
// Windows services are bound to the substitute Windows services and the software DirectSound, so
// host time is the substitute's clock (advanced by the bench, faster than real time), the thread
// timers tick from its loop and message boxes are recorded, as on the POSIX build.
#include <windows.h>

#include "../host_system.h"
#include "host_system_win32.h"
#include "host_windows_win32.h"
#include "module_binding_win32.h"
#include "winsys/winsys_control.h"

namespace subst_host::sys {

namespace {
bool systemBoxes = false;
}  // namespace

void* LoadModuleFile(const char* path, std::string& error) {
  void* module = LoadLibraryFile(path, error);
  if (module == nullptr) return nullptr;
  if (!BindModuleImports(static_cast<HMODULE>(module), systemBoxes, error)) {
    FreeLibrary(static_cast<HMODULE>(module));
    return nullptr;
  }
  return module;
}

void ResetSystem() {
  winsys_reset();
  HoldMessageBoxes(0);
}

int PumpTimers() { return winsys_pump_messages(); }

int RunMessageLoop(uint64_t ms) {
  // One pump per millisecond of host time, so every timer ticks at its period.
  int ticks = winsys_pump_messages();
  for (uint64_t i = 0; i < ms; ++i) {
    winsys_advance_ms(1);
    ticks += winsys_pump_messages();
  }
  return ticks;
}

uint64_t NowMs() { return winsys_now_ms(); }

uint32_t TimerCount() { return winsys_timer_count(); }

// Bound boxes come through the substitute's sink; the system's, where asked for, through the hook.
void CaptureMessageBoxes(MessageBoxSink sink, void* context) {
  winsys_set_dialog_sink(sink, context);
  HookSystemMessageBoxes(systemBoxes ? sink : nullptr, context);
}

void ShowSystemMessageBoxes(bool show) { systemBoxes = show; }

bool PresentHostExecutable(const std::string& path, bool hasVersion, const uint16_t version[4]) {
  winsys_set_host_executable(path.c_str(), hasVersion ? 1 : 0, version[0], version[1], version[2], version[3]);
  return true;
}

}  // namespace subst_host::sys
