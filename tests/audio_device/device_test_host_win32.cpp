// Device contract suite on real DirectSound (Windows, or Wine): real windows and real waiting.
#include "audio/audio_device_interface.h"
#include "audio_device/device_test_host.h"

#include <windows.h>

namespace device_test {

namespace {

HWND window = nullptr;

bool UnderWine() {
  HMODULE ntdll = GetModuleHandleA("ntdll.dll");
  return ntdll != nullptr && GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

}  // namespace

void ResetHost() {
  if (window != nullptr) DestroyWindow(window);
  window = nullptr;
}

void* MainWindow() {
  if (window == nullptr) {
    WNDCLASSA wc = {};
    wc.lpfnWndProc = DefWindowProcA;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "FS98MAIN";
    RegisterClassA(&wc);
    window = CreateWindowExA(0, "FS98MAIN", "", WS_OVERLAPPED, 0, 0, 16, 16, nullptr, nullptr, wc.hInstance, nullptr);
  }
  return window;
}

void Wait(uint32_t ms) { Sleep(ms); }

int32_t UnknownDeviceResult() { return UnderWine() ? DSERR_INVALIDPARAM : DSERR_NODRIVER; }

bool ChecksCooperativeWindow() { return !UnderWine(); }

// Wine takes a primary buffer description with a size as one without: the size is not looked at.
int32_t SizedPrimaryBufferResult() { return UnderWine() ? DS_OK : DSERR_INVALIDPARAM; }

// Wine's DirectSound answers a format it has no mixer for as not implemented, where Windows
// reports a bad format.
int32_t CompressedFormatResult() { return UnderWine() ? static_cast<int32_t>(E_NOTIMPL) : DSERR_BADFORMAT; }

}  // namespace device_test
