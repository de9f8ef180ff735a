// The host version probe: the host executable's file version and the module's paths.
#include "simlink/host_version.h"

#include "hostlink/module_state.h"
#include "platform/errors.h"
#include "platform/modules.h"
#include "platform/paths.h"
#include "platform/text_convert.h"


namespace {

constexpr uint32_t kTextSize = static_cast<uint32_t>(cPathText::Size());

void KeepSystemErrorText() {
  SystemMessageText(LastErrorCode(), hostVersion.systemErrorText.Buffer(), kTextSize);
  SetLastErrorCode(0);
}

// The report caption: the module's file name, read as UTF-16 and given in the ANSI code page.
void CaptureModulePath() noexcept {
  hostVersion.reportCaption.Clear();
  SetLastErrorCode(0);
  if (frame.moduleInstance == nullptr) return;
  char16_t wide[260] = {};
  if (ModuleFileNameWide(frame.moduleInstance, wide, 260) == 0) return;
  WideToAnsi(wide, hostVersion.reportCaption.Buffer(), kTextSize);
}

}  // namespace

void ProbeHostVersion() noexcept {
  SetLastErrorCode(0);
  frame.modulePath.Clear();
  if (ModuleFileName(frame.moduleInstance, frame.modulePath.Buffer(), kTextSize) == 0) KeepSystemErrorText();
  if (frame.modulePath.Empty()) {
    if (ProcessModuleFileName(frame.moduleInstance, frame.modulePath.Buffer(), kTextSize) == 0) KeepSystemErrorText();
  }
  hostVersion.hostExecutablePath.Clear();
  HostExecutableFileName(hostVersion.hostExecutablePath.Buffer(), kTextSize);

  // A probe that runs again without a deinit in between replaces the data it kept.
  FreeFileVersionData(hostVersion.versionData);
  uint32_t ms = 0, ls = 0;
  ReadFileVersion(hostVersion.hostExecutablePath.c_str(), hostVersion.versionData, ms, ls);

  hostVersion.hostMajorVersion = static_cast<uint16_t>(ms >> 16);
  hostVersion.versionMajor.SetByName("FSVersionMajor", hostVersion.hostMajorVersion);
  hostVersion.versionMinor.SetByName("FSVersionMinor", ms & 0xFFFF);
  uint32_t build = ls >> 16;
  hostVersion.hostBuildNumber = build != 0 ? build : ls;
  hostVersion.versionBuild.SetByName("FSVersionBuild", hostVersion.hostBuildNumber);

  DeriveModuleFolders();
  frame.versionProbePending = 0;
}

void DeriveModuleFolders() noexcept {
  frame.moduleFolder.Set(frame.modulePath.c_str());
  RemoveFileSpec(frame.moduleFolder.Buffer());
  frame.simulatorFolder.Set(hostVersion.hostExecutablePath.c_str());
  RemoveFileSpec(frame.simulatorFolder.Buffer());
  CaptureModulePath();
}

void ReleaseVersionData() noexcept { FreeFileVersionData(hostVersion.versionData); }
