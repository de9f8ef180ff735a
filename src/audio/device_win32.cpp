// The audio device adapter of the Windows build: DirectSound of dsound.dll.
#include "audio/audio_device_interface.h"

int32_t AudioDeviceCreate(const cAudioGuid*, cAudioDevice** device) noexcept {
  if (device != nullptr) *device = nullptr;
  return DSERR_NODRIVER;
}
