// The audio manager: devices, start-up and shutdown.
#include "audio/gauge_sound.h"

cGaugeSoundClass gaugeSound;

int32_t cGaugeSoundClass::StartAudio() noexcept { return 0; }
void cGaugeSoundClass::ShutdownAudio() noexcept {}
int32_t cGaugeSoundClass::IsVoiceDeviceAvailable() noexcept { return 0; }
int32_t cGaugeSoundClass::ParseGuidText(const char*, cAudioGuid*) noexcept { return 0; }
cSound* cGaugeSoundClass::LoadSound(const char*, int32_t) noexcept { return nullptr; }
cSound* cGaugeSoundClass::ReleaseSound(cSound*) noexcept { return nullptr; }
int32_t cGaugeSoundClass::IsLiveSound(const cSound*) const noexcept { return 0; }
void cGaugeSoundClass::MuteAll() noexcept {}
void cGaugeSoundClass::UnmuteAll() noexcept {}
void cGaugeSoundClass::ReportError(int32_t, int32_t, const char16_t*) noexcept {}
void ResetAudioState() noexcept { gaugeSound = cGaugeSoundClass{}; }
