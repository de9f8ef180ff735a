// The host version probe and the module's paths.
#pragma once

#include <cstdint>

#include "hostlink/module_state.h"

void ProbeHostVersion() noexcept;
// The module's folder from modulePath, the simulator's from the host executable, and the report
// caption from the module's file name.
void DeriveModuleFolders() noexcept;
// Frees the version data (module deinit).
void ReleaseVersionData() noexcept;
