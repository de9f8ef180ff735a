// POSIX module entry: what DllMain does on Windows, run when the loader maps the module.
#include "gauge/module_state.h"
#include "resources/manifest.h"
#include "winsys/winsys.h"

namespace {

char registeredPath[4096];

__attribute__((constructor)) void OnModuleLoad() {
  frame.moduleInstance = OwnModuleHandle();
  DisableThreadNotifications(frame.moduleInstance);
  // The module carries its manifest as resource 24/101, as the Windows file does.
  if (ModuleFileName(frame.moduleInstance, registeredPath, sizeof registeredPath) != 0) {
    winsys_register_resource(registeredPath, 24, 101, kModuleManifest, kModuleManifestSize);
  }
}

__attribute__((destructor)) void OnModuleUnload() {
  if (registeredPath[0] != '\0') winsys_unregister_resources(registeredPath);
}

}  // namespace
