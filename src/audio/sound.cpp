// cSound: one WAV file in one secondary buffer.
#include "audio/gauge_sound.h"

cSound::cSound() noexcept = default;
cSound::~cSound() = default;
