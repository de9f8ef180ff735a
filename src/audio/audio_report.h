// Audio error reports shown to the user.
#pragma once

#include <cstdint>

// The audio error report of the slot command processor: lastResult with the current slot's
// sound file and command.
void ReportSlotAudioError() noexcept;

// The multimedia error table's text for a code ("MMSystem - Unspecified Error" for any other).
const char* MultimediaErrorText(int32_t code) noexcept;
