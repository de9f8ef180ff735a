// Windows pieces both sides of the substitute host share: LoadLibrary, the hidden main window,
// and a CBT hook that reads and answers the system's message boxes.
#include <windows.h>

#include <cstdio>

#include "host_system_win32.h"
#include "host_windows_win32.h"

namespace subst_host::sys {

namespace {

MessageBoxSink boxSink = nullptr;
void* boxContext = nullptr;
HHOOK boxHook = nullptr;
bool windowClassRegistered = false;
UINT boxHoldMs = 0;
constexpr UINT_PTR kBoxHoldTimer = 0x6B7A;

constexpr int kMessageBoxTextId = 0xFFFF;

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

}  // namespace

void* LoadLibraryFile(const char* path, std::string& error) {
  error.clear();
  HMODULE module = LoadLibraryA(path);
  if (module == nullptr) {
    const DWORD code = GetLastError();
    // The loader's usual refusals, in words that name the fix.
    const char* why = code == ERROR_BAD_EXE_FORMAT ? ": not a DLL this process can load (damaged, or built for the other bitness)"
                      : code == ERROR_MOD_NOT_FOUND ? ": a DLL it needs is missing"
                      : code == ERROR_DLL_INIT_FAILED ? ": its start-up (DllMain) failed"
                      : code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND ? ": the file is not there"
                                                                                      : "";
    char text[160];
    std::snprintf(text, sizeof text, "LoadLibrary failed with error %lu%s", static_cast<unsigned long>(code), why);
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

void HookSystemMessageBoxes(MessageBoxSink sink, void* context) {
  boxSink = sink;
  boxContext = context;
  if (sink != nullptr && boxHook == nullptr) {
    boxHook = SetWindowsHookExA(WH_CBT, BoxHookProc, nullptr, GetCurrentThreadId());
  } else if (sink == nullptr && boxHook != nullptr) {
    UnhookWindowsHookEx(boxHook);
    boxHook = nullptr;
  }
}

void HoldMessageBoxes(uint32_t ms) { boxHoldMs = ms; }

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

}  // namespace subst_host::sys
