// Windows side of the substitute host's system pieces: LoadLibrary, the thread's message loop in
// real time, a CBT hook that answers message boxes, and the hidden main window.
#include <windows.h>

#include <cstdio>

#include "host_system.h"

namespace subst_host::sys {

namespace {

MessageBoxSink boxSink = nullptr;
void* boxContext = nullptr;
HHOOK boxHook = nullptr;
ULONGLONG clockOrigin = GetTickCount64();
bool windowClassRegistered = false;

constexpr int kMessageBoxTextId = 0xFFFF;
constexpr int kMessageBoxIconId = 0x0014;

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
      HWND icon = GetDlgItem(box, kMessageBoxIconId);
      int hasIcon = icon != nullptr && SendMessageA(icon, STM_GETICON, 0, 0) != 0 ? 1 : 0;
      boxSink(boxContext, text, caption, hasIcon);
      PostMessageA(box, WM_COMMAND, IDOK, 0);
    }
  }
  return CallNextHookEx(boxHook, code, wParam, lParam);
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

void ResetSystem() { clockOrigin = GetTickCount64(); }

int PumpTimers() {
  int ticks = 0;
  MSG message;
  while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
    if (message.message == WM_TIMER) ++ticks;
    TranslateMessage(&message);
    DispatchMessageA(&message);
  }
  return ticks;
}

int RunMessageLoop(uint64_t ms) {
  // Host time is real time here: wait for messages until the period has passed.
  ULONGLONG end = GetTickCount64() + ms;
  int ticks = PumpTimers();
  for (ULONGLONG now = GetTickCount64(); now < end; now = GetTickCount64()) {
    MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(end - now), QS_ALLINPUT);
    ticks += PumpTimers();
  }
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

bool InstallAssembly(const std::string&, const std::string&, const std::string&, const std::string&) { return false; }

}  // namespace subst_host::sys
