// POSIX side of activation.h: activation contexts of the substitute system.
#include "platform/activation.h"

#include "winsys/winsys.h"

ActivationContext CreateModuleActivationContext(const char* modulePath, const char* resourceName,
                                                uint16_t resourceId) noexcept {
  return winsys_create_actctx(modulePath, resourceName, resourceId);
}

bool ActivateContext(ActivationContext context, uintptr_t& cookie) noexcept {
  return winsys_activate_actctx(context, &cookie) != 0;
}

void DeactivateContext(uintptr_t cookie) noexcept { winsys_deactivate_actctx(cookie); }

void ReleaseContext(ActivationContext context) noexcept { winsys_release_actctx(context); }
