// Activation contexts made from a manifest resource of a module file.
#pragma once

#include <cstdint>

using ActivationContext = void*;

// Creates a context from the manifest resource of the module file at modulePath, named by text
// (resourceName not null) or by integer id; null on failure.
ActivationContext CreateModuleActivationContext(const char* modulePath, const char* resourceName,
                                                uint16_t resourceId) noexcept;
bool ActivateContext(ActivationContext context, uintptr_t& cookie) noexcept;
void DeactivateContext(uintptr_t cookie) noexcept;
void ReleaseContext(ActivationContext context) noexcept;
