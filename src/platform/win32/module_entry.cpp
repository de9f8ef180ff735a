// DllMain: keeps the module instance handle; thread notifications are not needed.
#include <windows.h>

#include "gauge/module_state.h"

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) {
    frame.moduleInstance = instance;
    DisableThreadNotifications(instance);
  }
  return TRUE;
}
