// What the device contract suite needs from the machine it runs on: a fresh start, a window for
// the cooperative level, the passing of time, and where DirectSound implementations differ.
#pragma once

#include <cstdint>

namespace device_test {

// Called before each test: everything the previous test left behind is gone.
void ResetHost();
// A top-level window of class "FS98MAIN", valid until the next ResetHost.
void* MainWindow();
// Lets `ms` milliseconds pass for the audio device (host time on the substitute, real waiting
// on Windows).
void Wait(uint32_t ms);

// DirectSoundCreate with the GUID of no device: Windows answers DSERR_NODRIVER, Wine
// DSERR_INVALIDPARAM.
int32_t UnknownDeviceResult();
// Windows and the substitute refuse a cooperative level without a window; Wine does not look.
bool ChecksCooperativeWindow();
// CreateSoundBuffer of a primary buffer with a size: Windows refuses it with DSERR_INVALIDPARAM;
// Wine creates the primary buffer (DS_OK).
int32_t SizedPrimaryBufferResult();
// CreateSoundBuffer of a secondary buffer in a compressed format (ADPCM, mu-law): Windows answers
// DSERR_BADFORMAT, Wine E_NOTIMPL.
int32_t CompressedFormatResult();

}  // namespace device_test
