// Global commands.
#include "playback/global_commands.h"

void ProcessGlobalCommands() noexcept {}
