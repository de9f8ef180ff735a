// Sound operations as the command processor sees them: an absent sound gives the "no buffer" results.
#pragma once

#include <cstdint>

#include "audio/gauge_sound.h"
#include "config/sound_slot_table.h"

// A slot may hold no sound (never loaded, or released after a failure); the steps that follow
// in the same command then meet these results instead of a call through a null pointer.
inline int32_t SoundIsPlaying(cSound* sound) noexcept { return sound != nullptr ? sound->IsPlaying() : 0; }
inline int32_t SoundGetPlayStatus(cSound* sound) noexcept { return sound != nullptr ? sound->GetPlayStatus() : 0; }
inline int32_t SoundPlay(cSound* sound, int32_t looping) noexcept { return sound != nullptr ? sound->Play(looping) : 0; }
inline void SoundStop(cSound* sound, int32_t rewind) noexcept {
  if (sound != nullptr) sound->Stop(rewind);
}
inline int32_t SoundSetVolume(cSound* sound, int32_t volume) noexcept {
  return sound != nullptr ? sound->SetVolume(volume) : E_FAIL_CODE;
}
inline int32_t SoundSetStoredVolume(cSound* sound, int32_t volume) noexcept {
  return sound != nullptr ? sound->SetStoredVolume(volume) : E_FAIL_CODE;
}
inline int32_t SoundSetPan(cSound* sound, int32_t pan) noexcept {
  return sound != nullptr ? sound->SetPan(pan) : E_FAIL_CODE;
}
inline int32_t SoundGetVolume(cSound* sound, int32_t* volume) noexcept {
  return sound != nullptr ? sound->GetVolume(volume) : E_FAIL_CODE;
}
inline int32_t SoundGetPan(cSound* sound, int32_t* pan) noexcept {
  return sound != nullptr ? sound->GetPan(pan) : E_FAIL_CODE;
}
inline int32_t SoundGetFrequency(cSound* sound, uint32_t* frequency) noexcept {
  return sound != nullptr ? sound->GetFrequency(frequency) : E_FAIL_CODE;
}
