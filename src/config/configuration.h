// Finding and reading the configuration file, and the module-wide variables it names.
#pragma once

#include <cstdint>

#include "common/fixed_text.h"
#include "config/config_rules.h"
#include "hostlink/host_gauge_interface.h"
#include "hostlink/named_var.h"

struct cConfigState {
  cPathText parameterCopy;  // kept across the module deinit
  cPathText candidatePath;  // the path last tried for the configuration file
  cMessageText messageText; // the not-found message
  int32_t maxSounds = 0;    // as read by ReadConfiguration (0 to 1000)
  int32_t errorFlag = -1;
  cNamedVar volumeVarIn;
  cNamedVar panVarIn;
  cNamedVar volumeVarOut;
  cNamedVar panVarOut;
  cNamedVar volumePlayed;
  cNamedVar panPlayed;
  cNamedVar loopPlayed;
  cNamedVar loopOut;
};
extern cConfigState config;

void LocateConfiguration(cGaugeHeader* gauge) noexcept;
// Reads the module-wide keys. The file is read once, here, and the keys of the BuildSlotTable
// that follows are answered from that reading, which the build then releases.
void ReadConfiguration() noexcept;
// Empties the scratch texts and releases any reading of the file at the module deinit
// (parameterCopy stays).
void ClearConfigurationTexts() noexcept;
// The configuration's part of the module deinit: the slot table released, the texts emptied.
void ShutdownConfiguration() noexcept;

// Reads a text key of the configuration file in use into out (cut to size - 1 characters).
void ReadConfigText(const char* section, const char* key, const char* defaultValue, char* out, uint32_t size) noexcept;
// Reads an integer key: a missing key or an empty value gives defaultValue, any other value
// integer reading.
int32_t ReadConfigInteger(const char* section, const char* key, int32_t defaultValue) noexcept;

// Test seam: the configuration state and the slot table back to their load-time state.
void ResetConfigurationState() noexcept;
