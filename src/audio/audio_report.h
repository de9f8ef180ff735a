// Audio error reports shown to the user.
#pragma once

#include <cstdint>

// The audio error report of the slot command processor: a step's result code with the slot's
// sound file and last command.
void ReportSlotAudioError(int32_t code, const char* soundFile, int32_t lastCommand) noexcept;

// The multimedia error table's text for a code ("MMSystem - Unspecified Error" for any other).
const char* MultimediaErrorText(int32_t code) noexcept;

// A code's facility (bits 16 to 28) and error id (bits 0 to 15).
uint32_t ErrorFacility(int32_t code) noexcept;
uint32_t ErrorId(int32_t code) noexcept;
