// Environment variables and the per-user configuration folder.
#pragma once

#include <cstdint>

// The variable's value cut to size - 1 characters; false when it is not set.
bool EnvironmentText(const char* name, char* out, uint32_t size) noexcept;
