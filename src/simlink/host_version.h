// The host version probe and the module's paths.
#pragma once

#include <cstdint>

#include "common/fixed_text.h"
#include "gauge/named_var.h"
#include "platform/version.h"

struct cHostVersionState {
  cPathText hostExecutablePath;
  uint16_t hostMajorVersion = 0;
  uint32_t hostBuildNumber = 0;
  cPathText systemErrorText;
  cPathText reportCaption;
  cFileVersionData versionData;
  cNamedVar versionMajor;  // "FSVersionMajor"
  cNamedVar versionMinor;  // "FSVersionMinor"
  cNamedVar versionBuild;  // "FSVersionBuild"
};
extern cHostVersionState hostVersion;

void ProbeHostVersion() noexcept;
// The module's folder from modulePath, the simulator's from the host executable, and the report
// caption from the module's file name.
void DeriveModuleFolders() noexcept;
// Frees the version data (module deinit).
void ReleaseVersionData() noexcept;
