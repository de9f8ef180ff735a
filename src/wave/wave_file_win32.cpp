// cWaveFile on Windows: the multimedia file I/O with RIFF chunk navigation.
#include "wave/wave_file.h"

#include "audio/audio_device_interface.h"

cWaveFile::~cWaveFile() {}
int32_t cWaveFile::Open(const char16_t*) noexcept { return E_FAIL_CODE; }
int32_t cWaveFile::Read(uint8_t*, uint32_t, uint32_t* bytesRead) noexcept {
  if (bytesRead) *bytesRead = 0;
  return E_FAIL_CODE;
}
int32_t cWaveFile::ResetFile() noexcept { return E_FAIL_CODE; }
