// Windows side of activation.h.
#include "platform/activation.h"

#include <windows.h>

ActivationContext CreateModuleActivationContext(const char* modulePath, const char* resourceName,
                                                uint16_t resourceId) noexcept {
  ACTCTXA request{};
  request.cbSize = sizeof request;
  request.dwFlags = ACTCTX_FLAG_RESOURCE_NAME_VALID;
  request.lpSource = modulePath;
  request.lpResourceName = resourceName != nullptr ? resourceName : MAKEINTRESOURCEA(resourceId);
  HANDLE context = CreateActCtxA(&request);
  return context == INVALID_HANDLE_VALUE ? nullptr : context;
}

bool ActivateContext(ActivationContext context, uintptr_t& cookie) noexcept {
  ULONG_PTR value = 0;
  if (!ActivateActCtx(static_cast<HANDLE>(context), &value)) return false;
  cookie = value;
  return true;
}

void DeactivateContext(uintptr_t cookie) noexcept { DeactivateActCtx(0, cookie); }

void ReleaseContext(ActivationContext context) noexcept { ReleaseActCtx(static_cast<HANDLE>(context)); }
