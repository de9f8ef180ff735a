// Conversion between the ANSI code page and UTF-16.
#pragma once

#include <cstdint>

// Both return the units written without the terminator, or 0 when the text cannot be converted
// (the output is then empty). The output is always terminated within size units.
uint32_t AnsiToWide(const char* text, char16_t* out, uint32_t size) noexcept;
uint32_t WideToAnsi(const char16_t* text, char* out, uint32_t size) noexcept;
