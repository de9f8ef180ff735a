// Windows side of the substitute host's system pieces with the real services: the thread's
// GetMessage loop in real time and the system's message boxes, read and answered by the CBT hook.
// The Wine suite's host programs prove the module against these.
#include <windows.h>

#include "../host_system.h"
#include "host_system_win32.h"
#include "host_windows_win32.h"

namespace subst_host::sys {

namespace {

ULONGLONG clockOrigin = GetTickCount64();
uintptr_t lastThreadTimer = 0;

constexpr UINT kWakePeriodMs = 10;

// A thread timer with a procedure (SetTimer without a window): the kind the module starts.
bool IsThreadTimer(const MSG& message) {
  return message.message == WM_TIMER && message.hwnd == nullptr && message.lParam != 0;
}

int Dispatch(MSG& message) {
  int tick = IsThreadTimer(message) ? 1 : 0;
  if (tick != 0) lastThreadTimer = message.wParam;
  TranslateMessage(&message);
  DispatchMessageA(&message);
  return tick;
}

}  // namespace

void* LoadModuleFile(const char* path, std::string& error) { return LoadLibraryFile(path, error); }

void ResetSystem() {
  clockOrigin = GetTickCount64();
  lastThreadTimer = 0;
  HoldMessageBoxes(0);
}

int PumpTimers() {
  int ticks = 0;
  MSG message;
  while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) ticks += Dispatch(message);
  return ticks;
}

int RunMessageLoop(uint64_t ms) {
  // Host time is real time here. A timer of our own (no procedure, so dispatching it does
  // nothing) wakes GetMessageA often enough to keep the end of the period.
  ULONGLONG end = GetTickCount64() + ms;
  int ticks = PumpTimers();
  if (ms == 0) return ticks;
  UINT_PTR wake = SetTimer(nullptr, 0, kWakePeriodMs, nullptr);
  while (GetTickCount64() < end) {
    MSG message;
    if (GetMessageA(&message, nullptr, 0, 0) <= 0) break;
    if (message.message == WM_TIMER && message.hwnd == nullptr && message.wParam == wake) continue;
    ticks += Dispatch(message);
  }
  KillTimer(nullptr, wake);
  return ticks;
}

uint64_t NowMs() { return GetTickCount64() - clockOrigin; }

uint32_t TimerCount() { return 0; }

void CaptureMessageBoxes(MessageBoxSink sink, void* context) { HookSystemMessageBoxes(sink, context); }

// The system's boxes are the only ones here.
void ShowSystemMessageBoxes(bool) {}

// The Windows host carries its file version in its own VERSIONINFO resource (one program per version).
bool PresentHostExecutable(const std::string&, bool, const uint16_t[4]) { return false; }

uintptr_t LastThreadTimerId() { return lastThreadTimer; }

bool KillThreadTimer(uintptr_t id) { return id != 0 && KillTimer(nullptr, id) != 0; }

}  // namespace subst_host::sys
