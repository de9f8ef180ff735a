// The audio device adapter of the POSIX build: the software DirectSound substitute.
#include "audio/audio_device_interface.h"

int32_t AudioDeviceCreate(const cAudioGuid*, cAudioDevice** device) noexcept {
  if (device != nullptr) *device = nullptr;
  return DSERR_NODRIVER;
}
