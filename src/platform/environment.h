// Environment variables and the per-user configuration folder.
#pragma once

#include <cstdint>

// The variable's value cut to size - 1 characters; false when it is not set.
bool EnvironmentText(const char* name, char* out, uint32_t size) noexcept;

// The folder for per-user configuration files where "APPDATA" is not set, without a trailing
// separator: on POSIX $XDG_CONFIG_HOME, else $HOME/.config; Windows has none. False when there is
// none or it does not fit in size - 1 characters (out is then empty).
bool PerUserConfigFolder(char* out, uint32_t size) noexcept;
