// POSIX side of the substitute host's system pieces: dlopen and the substitute Windows services.
#include <dlfcn.h>

#include "host_system.h"
#include "winsys/winsys_control.h"

namespace subst_host::sys {

void* LoadModuleFile(const char* path, std::string& error) {
  error.clear();
  void* module = dlopen(path, RTLD_NOW | RTLD_LOCAL);
  if (module == nullptr) {
    const char* text = dlerror();
    error = text != nullptr ? text : "the module file cannot be loaded";
  }
  return module;
}

void* ModuleFileSymbol(void* module, const char* name) {
  return module != nullptr && name != nullptr ? dlsym(module, name) : nullptr;
}

void UnloadModuleFile(void* module) {
  if (module != nullptr) dlclose(module);
}

void ResetSystem() { winsys_reset(); }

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

void CaptureMessageBoxes(MessageBoxSink sink, void* context) { winsys_set_dialog_sink(sink, context); }

// The substitute services have no windows to show.
void ShowSystemMessageBoxes(bool) {}

bool PresentHostExecutable(const std::string& path, bool hasVersion, const uint16_t version[4]) {
  winsys_set_host_executable(path.c_str(), hasVersion ? 1 : 0, version[0], version[1], version[2], version[3]);
  return true;
}

void* CreateHostWindow(const char* className) { return winsys_create_window(className); }

void DestroyHostWindow(void* window) {
  if (window != nullptr) winsys_destroy_window(window);
}

bool InstallAssembly(const std::string& name, const std::string& version, const std::string& publicKeyToken,
                     const std::string& folder) {
  winsys_install_assembly(name.c_str(), version.c_str(), publicKeyToken.c_str(), folder.c_str());
  return true;
}

}  // namespace subst_host::sys
