// Volume, pan and frequency control.
#include "playback/volume_control.h"

int32_t PercentToVolume(double) noexcept { return 0; }
double VolumeToPercent(int32_t) noexcept { return 0.0; }
int32_t ApplyInputVolume(double) noexcept { return 0; }
int32_t ApplyInputPan(double) noexcept { return 0; }
void FollowControlVariables() noexcept {}
