// Global commands: stop all sounds, the user's mute and unmute.
#pragma once

#include <cstdint>

enum GlobalAction : int32_t { StopAllSounds = 1, UserMute = 2, UserUnmute = 3 };

void ProcessGlobalCommands() noexcept;
