// Windows side of the substitute host's system pieces: LoadLibrary, the thread's GetMessage loop
// in real time, a CBT hook that reads and answers message boxes, and the hidden main window.
#include <windows.h>

#include <cstdio>

#include "../host_system.h"
#include "host_system_win32.h"

namespace subst_host::sys {

namespace {

MessageBoxSink boxSink = nullptr;
void* boxContext = nullptr;
HHOOK boxHook = nullptr;
ULONGLONG clockOrigin = GetTickCount64();
bool windowClassRegistered = false;
uintptr_t lastThreadTimer = 0;
UINT boxHoldMs = 0;
constexpr UINT_PTR kBoxHoldTimer = 0x6B7A;

constexpr int kMessageBoxTextId = 0xFFFF;
constexpr UINT kWakePeriodMs = 10;

// 1 when the box shows the system's warning icon, 0 without an icon. The icon control's id differs
// between Windows and Wine, so the box's icon controls are found by style and their icon compared
// with the system's shared one.
int BoxIcon(HWND box) {
  HICON warning = LoadIconA(nullptr, MAKEINTRESOURCEA(32515));  // IDI_EXCLAMATION, shared
  int icon = 0;
  for (HWND child = GetWindow(box, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
    char className[16] = {};
    GetClassNameA(child, className, sizeof className);
    LONG style = GetWindowLongA(child, GWL_STYLE);
    if (lstrcmpiA(className, "Static") != 0 || (style & SS_TYPEMASK) != SS_ICON || (style & WS_VISIBLE) == 0) continue;
    HICON shown = reinterpret_cast<HICON>(SendMessageA(child, STM_GETICON, 0, 0));
    if (shown != nullptr) icon = shown == warning ? 1 : 2;
  }
  return icon;
}

// Closes a held box from its own modal loop once the hold has passed.
void CALLBACK AnswerHeldBox(HWND box, UINT, UINT_PTR timer, DWORD) {
  KillTimer(box, timer);
  PostMessageA(box, WM_COMMAND, IDOK, 0);
}

// A dialog of class "#32770" being activated on this thread is a message box: read it, hand it
// to the sink and close it with OK.
LRESULT CALLBACK BoxHookProc(int code, WPARAM wParam, LPARAM lParam) {
  if (code == HCBT_ACTIVATE && boxSink != nullptr) {
    HWND box = reinterpret_cast<HWND>(wParam);
    char className[16] = {};
    GetClassNameA(box, className, sizeof className);
    if (lstrcmpA(className, "#32770") == 0) {
      char caption[1024] = {};
      char text[4096] = {};
      GetWindowTextA(box, caption, sizeof caption);
      GetDlgItemTextA(box, kMessageBoxTextId, text, sizeof text);
      boxSink(boxContext, text, caption, BoxIcon(box));
      if (boxHoldMs == 0 || SetTimer(box, kBoxHoldTimer, boxHoldMs, AnswerHeldBox) == 0)
        PostMessageA(box, WM_COMMAND, IDOK, 0);
    }
  }
  return CallNextHookEx(boxHook, code, wParam, lParam);
}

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

void* LoadModuleFile(const char* path, std::string& error) {
  error.clear();
  HMODULE module = LoadLibraryA(path);
  if (module == nullptr) {
    char text[64];
    std::snprintf(text, sizeof text, "LoadLibrary failed with error %lu", GetLastError());
    error = text;
  }
  return reinterpret_cast<void*>(module);
}

void* ModuleFileSymbol(void* module, const char* name) {
  if (module == nullptr || name == nullptr) return nullptr;
  return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(module), name));
}

void UnloadModuleFile(void* module) {
  if (module != nullptr) FreeLibrary(static_cast<HMODULE>(module));
}

void ResetSystem() {
  clockOrigin = GetTickCount64();
  lastThreadTimer = 0;
  boxHoldMs = 0;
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

void CaptureMessageBoxes(MessageBoxSink sink, void* context) {
  boxSink = sink;
  boxContext = context;
  if (sink != nullptr && boxHook == nullptr) {
    boxHook = SetWindowsHookExA(WH_CBT, BoxHookProc, nullptr, GetCurrentThreadId());
  } else if (sink == nullptr && boxHook != nullptr) {
    UnhookWindowsHookEx(boxHook);
    boxHook = nullptr;
  }
}

// The Windows host carries its file version in its own VERSIONINFO resource (one program per version).
bool PresentHostExecutable(const std::string&, bool, const uint16_t[4]) { return false; }

void* CreateHostWindow(const char* className) {
  HINSTANCE instance = GetModuleHandleA(nullptr);
  if (!windowClassRegistered) {
    WNDCLASSA windowClass = {};
    windowClass.lpfnWndProc = DefWindowProcA;
    windowClass.hInstance = instance;
    windowClass.lpszClassName = className;
    windowClassRegistered = RegisterClassA(&windowClass) != 0;
  }
  return CreateWindowExA(0, className, "", WS_OVERLAPPEDWINDOW, 0, 0, 16, 16, nullptr, nullptr, instance, nullptr);
}

void DestroyHostWindow(void* window) {
  if (window != nullptr) DestroyWindow(static_cast<HWND>(window));
}

// Side-by-side assemblies are the system's: the Wine suite installs its stand-ins into the prefix.
bool InstallAssembly(const std::string&, const std::string&, const std::string&, const std::string&) { return false; }

uintptr_t LastThreadTimerId() { return lastThreadTimer; }

void HoldMessageBoxes(uint32_t ms) { boxHoldMs = ms; }

bool KillThreadTimer(uintptr_t id) { return id != 0 && KillTimer(nullptr, id) != 0; }

}  // namespace subst_host::sys
