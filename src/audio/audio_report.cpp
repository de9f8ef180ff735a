// Audio error reports.
#include "audio/audio_report.h"

void ReportSlotAudioError() noexcept {}
const char* MultimediaErrorText(int32_t) noexcept { return "MMSystem - Unspecified Error"; }
