// Finding and reading the configuration file.
#include "config/configuration.h"

#include <iterator>

#include "config/sound_slot_table.h"
#include "hostlink/module_state.h"
#include "platform/paths.h"
#include "platform/profile.h"

cConfigState config;

namespace {

// The host family's re-release (version 10, builds above 62000) gives the gauge no parameter
// string; there the default file is taken once the panel has been drawn a few times.
constexpr int32_t kDrawsBeforeDefault = 4;
constexpr uint16_t kRereleaseMajor = 10;
constexpr uint32_t kRereleaseBuildAbove = 62000;

// The binding of each of kVariableKeys, in its order.
constexpr cNamedVar cConfigState::*kVariableBindings[] = {
    &cConfigState::volumeVarIn,  &cConfigState::panVarIn,  &cConfigState::volumeVarOut, &cConfigState::panVarOut,
    &cConfigState::volumePlayed, &cConfigState::panPlayed, &cConfigState::loopPlayed,   &cConfigState::loopOut,
};
static_assert(std::size(kVariableBindings) == std::size(kVariableKeys), "one binding per variable key");

}  // namespace

void LocateConfiguration(cGaugeHeader* gauge) noexcept {
  if (gauge == nullptr || frame.parameterTaken != 0) return;
  const char* parameter = gauge->parameterString;
  const bool named = parameter != nullptr && parameter[0] != '\0';
  if (named) {
    config.parameterCopy.Set(parameter);  // cut at 259 characters; the message shows what was tried
  } else if (parameter == nullptr &&
             !(frame.drawCount >= kDrawsBeforeDefault && hostVersion.hostMajorVersion == kRereleaseMajor &&
               hostVersion.hostBuildNumber > kRereleaseBuildAbove)) {
    return;
  }
  frame.parameterTaken = 1;

  cPathText& candidate = config.candidatePath;
  const bool alwaysReport = ConfigCandidatePath(config.parameterCopy.c_str(), frame.simulatorFolder.c_str(),
                                                frame.moduleFolder.c_str(), candidate);

  if (FileExists(candidate.c_str())) {
    frame.configPath.Set(candidate.c_str());
  } else {
    cPathText defaultFile;
    DefaultConfigurationPath(frame.modulePath.c_str(), defaultFile);
    frame.configPath.Set(defaultFile.c_str());
    config.messageText.Format("Config File Not Found:\n%s\n\nUsing Default:\n%s", candidate.c_str(),
                              defaultFile.c_str());
    if (alwaysReport || named) ShowModuleWarning(config.messageText.c_str());
  }
  frame.configLocated = 1;
}

void ReadConfigText(const char* section, const char* key, const char* defaultValue, char* out, uint32_t size) noexcept {
  ReadProfileString(section, key, defaultValue, out, size, frame.configPath.c_str());
}

int32_t ReadConfigInteger(const char* section, const char* key, int32_t defaultValue) noexcept {
  char text[kIntegerSize];
  ReadConfigText(section, key, "", text, sizeof text);
  return text[0] == '\0' ? defaultValue : ReadInteger(text);
}

void ReadConfiguration() noexcept {
  // The file is read here once; BuildSlotTable ends the reading.
  BeginProfileReads(frame.configPath.c_str());
  char text[kVariableNameSize];
  ReadConfigText(kSectionConfig, "MaxSounds", kDefaultMaxSounds, text, kMaxSoundsSize);
  config.maxSounds = LimitMaxSounds(ReadInteger(text));
  config.errorFlag = KeptErrorFlag(ReadConfigInteger(kSectionConfig, "ErrorFlag", kDefaultErrorFlag));

  for (std::size_t i = 0; i < std::size(kVariableKeys); ++i) {
    const cVariableKey& k = kVariableKeys[i];
    ReadConfigText(kSectionConfig, k.key, k.defaultName, text, sizeof text);
    (config.*kVariableBindings[i]).Register(text[0] != '\0' ? text : k.defaultName);
  }

  int32_t oldVolumeControl = ReadConfigInteger(kSectionConfig, "OldVolumeControl", kDefaultOldVolumeControl);
  frame.oldVolumeControl = oldVolumeControl;
  stateVars.oldVolumeControl.SetByName(kVarOldVolumeControl, static_cast<double>(oldVolumeControl));
}

void ClearConfigurationTexts() noexcept {
  EndProfileReads();
  config.candidatePath.Clear();
  config.messageText.Clear();
}

void ResetConfigurationState() noexcept {
  EndProfileReads();
  ReleaseSlotTable();
  config = cConfigState{};
}

void ShutdownConfiguration() noexcept {
  ReleaseSlotTable();
  ClearConfigurationTexts();
}
