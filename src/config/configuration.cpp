// Finding and reading the configuration file.
#include "config/configuration.h"

#include "gauge/module_state.h"

cConfigState config;

void LocateConfiguration(cGaugeHeader*) noexcept {}
void ReadConfiguration() noexcept {}
void ClearConfigurationTexts() noexcept {}
int32_t ReadInteger(const char*) noexcept { return 0; }
double ReadDecimal(const char*) noexcept { return 0.0; }
