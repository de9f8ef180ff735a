// Substitute module resources, side-by-side assemblies and activation contexts.
#include "winsys/winsys_control.h"

extern "C" {

void winsys_register_resource(const char*, uint16_t, uint16_t, const void*, size_t) {}
void winsys_unregister_resources(const char*) {}
void* winsys_create_actctx(const char*, const char*, uint16_t) { return nullptr; }
int winsys_activate_actctx(void*, uintptr_t*) { return 0; }
void winsys_deactivate_actctx(uintptr_t) {}
void winsys_release_actctx(void*) {}
const char* winsys_active_assembly_folder(void) { return nullptr; }
void winsys_install_assembly(const char*, const char*, const char*, const char*) {}
void winsys_clear_assemblies(void) {}
void winsys_reset_activation(void) {}
}
