// Device contract suite on the software DirectSound: host time and windows of the substitutes.
#include "audio/audio_device_interface.h"
#include "audio_device/device_test_host.h"
#include "subst_dsound/subst_dsound_control.h"
#include "winsys/winsys_control.h"

namespace device_test {

namespace {
void* window = nullptr;
}

void ResetHost() {
  sds_reset();
  winsys_reset();
  window = nullptr;
}

void* MainWindow() {
  if (window == nullptr) window = winsys_create_window("FS98MAIN");
  return window;
}

void Wait(uint32_t ms) { winsys_advance_ms(ms); }

int32_t UnknownDeviceResult() { return DSERR_NODRIVER; }

bool ChecksCooperativeWindow() { return true; }

int32_t SizedPrimaryBufferResult() { return DSERR_INVALIDPARAM; }

int32_t CompressedFormatResult() { return DSERR_BADFORMAT; }

}  // namespace device_test
