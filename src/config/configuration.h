// Finding and reading the configuration file, and the module-wide variables it names.
#pragma once

#include <cstdint>

#include "common/fixed_text.h"
#include "gauge/host_gauge_interface.h"
#include "gauge/named_var.h"

struct cConfigState {
  cPathText parameterCopy;  // kept across the module deinit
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
void ReadConfiguration() noexcept;
// Empties the scratch texts at the module deinit (parameterCopy stays).
void ClearConfigurationTexts() noexcept;

// Number reading: blanks, an optional sign and digits (integer); also a point, fraction and
// exponent (decimal). No digits give 0.
int32_t ReadInteger(const char* text) noexcept;
double ReadDecimal(const char* text) noexcept;
