// Windows side of the substitute host's system services (real Win32 calls).
#include "win32_host_os.h"

#include <windows.h>

#include <cstdio>

namespace subst_host_win32 {

namespace {

std::string SystemText(DWORD code) {
  char text[512] = {};
  FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0, text,
                 sizeof text, nullptr);
  std::string s = text;
  while (!s.empty() && (s.back() == '\n' || s.back() == '\r' || s.back() == ' ')) s.pop_back();
  return s;
}

}  // namespace

void* LoadModuleFile(const char* path, std::string& error) {
  error.clear();
  HMODULE module = LoadLibraryA(path);
  if (module == nullptr) {
    DWORD code = GetLastError();
    char head[64];
    std::snprintf(head, sizeof head, "LoadLibrary error %lu: ", static_cast<unsigned long>(code));
    error = head + SystemText(code);
  }
  return module;
}

void* ModuleSymbol(void* module, const char* name) {
  return module != nullptr ? reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(module), name)) : nullptr;
}

void UnloadModuleFile(void* module) {
  if (module != nullptr) FreeLibrary(static_cast<HMODULE>(module));
}

std::string ModuleFileName(void* module) {
  char path[MAX_PATH + 1] = {};
  DWORD n = GetModuleFileNameA(static_cast<HMODULE>(module), path, MAX_PATH);
  return std::string(path, n);
}

bool ModuleIsLoaded(const char* path) { return GetModuleHandleA(path) != nullptr; }

bool OwnFileVersion(uint16_t version[4]) {
  char path[MAX_PATH + 1] = {};
  GetModuleFileNameA(nullptr, path, MAX_PATH);
  DWORD handle = 0;
  DWORD size = GetFileVersionInfoSizeA(path, &handle);
  if (size == 0) return false;
  std::vector<char> data(size);
  VS_FIXEDFILEINFO* info = nullptr;
  UINT length = 0;
  if (!GetFileVersionInfoA(path, 0, size, data.data()) ||
      !VerQueryValueA(data.data(), "\\", reinterpret_cast<void**>(&info), &length) || info == nullptr)
    return false;
  version[0] = HIWORD(info->dwFileVersionMS);
  version[1] = LOWORD(info->dwFileVersionMS);
  version[2] = HIWORD(info->dwFileVersionLS);
  version[3] = LOWORD(info->dwFileVersionLS);
  return true;
}

std::vector<std::string> ExportedNames(void* module) {
  std::vector<std::string> names;
  if (module == nullptr) return names;
  auto* base = static_cast<const BYTE*>(module);
  auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
  if (dos->e_magic != IMAGE_DOS_SIGNATURE) return names;
  auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
  if (nt->Signature != IMAGE_NT_SIGNATURE) return names;
  const IMAGE_DATA_DIRECTORY& dir = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_EXPORT];
  if (dir.VirtualAddress == 0 || dir.Size == 0) return names;
  auto* exports = reinterpret_cast<const IMAGE_EXPORT_DIRECTORY*>(base + dir.VirtualAddress);
  auto* nameRvas = reinterpret_cast<const DWORD*>(base + exports->AddressOfNames);
  for (DWORD i = 0; i < exports->NumberOfNames; ++i) names.emplace_back(reinterpret_cast<const char*>(base + nameRvas[i]));
  // Entries exported by ordinal only have no name: list them so that they count too.
  for (DWORD i = exports->NumberOfNames; i < exports->NumberOfFunctions; ++i) names.emplace_back("#ordinal");
  return names;
}

uint64_t NowMs() { return GetTickCount64(); }

bool KillThreadTimer(uintptr_t id) { return KillTimer(nullptr, id) != 0; }

bool PumpUntil(bool (*done)(void* user), void* user, uint32_t maxMs, cPumpStats* stats) {
  cPumpStats local;
  cPumpStats& s = stats != nullptr ? *stats : local;
  // A timer of our own wakes GetMessage at least every 10 ms so the deadline is kept.
  UINT_PTR wake = SetTimer(nullptr, 0, 10, nullptr);
  uint64_t end = NowMs() + maxMs;
  bool reached = done != nullptr && done(user);
  while (!reached && NowMs() < end) {
    MSG msg;
    BOOL got = GetMessageA(&msg, nullptr, 0, 0);
    if (got <= 0) break;
    if (msg.message == WM_TIMER && msg.hwnd == nullptr && msg.wParam == wake) continue;
    if (msg.message == WM_TIMER && msg.hwnd == nullptr && msg.lParam != 0) {
      ++s.threadTimers;
      s.lastTimerId = msg.wParam;
    }
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
    ++s.messages;
    reached = done != nullptr && done(user);
  }
  KillTimer(nullptr, wake);
  return reached;
}

cPumpStats PumpFor(uint32_t ms) {
  cPumpStats stats;
  PumpUntil(nullptr, nullptr, ms, &stats);
  return stats;
}

namespace {

HHOOK boxHook = nullptr;
BoxSink boxSink = nullptr;
void* boxUser = nullptr;

// The icon of a message box: the handle its icon control shows, against the system's shared icons.
int BoxIcon(HWND box) {
  HICON warning = LoadIconA(nullptr, MAKEINTRESOURCEA(32515));  // IDI_EXCLAMATION
  int found = BoxIconNone;
  for (HWND child = GetWindow(box, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
    char cls[16] = {};
    GetClassNameA(child, cls, sizeof cls);
    if (lstrcmpiA(cls, "Static") != 0 || (GetWindowLongA(child, GWL_STYLE) & SS_TYPEMASK) != SS_ICON) continue;
    if (!IsWindowVisible(child) && (GetWindowLongA(child, GWL_STYLE) & WS_VISIBLE) == 0) continue;
    HICON icon = reinterpret_cast<HICON>(SendMessageA(child, STM_GETICON, 0, 0));
    if (icon == nullptr) continue;
    found = icon == warning ? BoxIconWarning : BoxIconOther;
  }
  return found;
}

LRESULT CALLBACK BoxHookProc(int code, WPARAM wParam, LPARAM lParam) {
  if (code == HCBT_ACTIVATE) {
    HWND window = reinterpret_cast<HWND>(wParam);
    char cls[16] = {};
    GetClassNameA(window, cls, sizeof cls);
    if (lstrcmpA(cls, "#32770") == 0) {
      char caption[1024] = {};
      char text[2048] = {};
      GetWindowTextA(window, caption, sizeof caption);
      GetDlgItemTextA(window, 0xFFFF, text, sizeof text);
      if (boxSink != nullptr) boxSink(caption, text, BoxIcon(window), boxUser);
      PostMessageA(window, WM_COMMAND, IDOK, 0);
    }
  }
  return CallNextHookEx(boxHook, code, wParam, lParam);
}

LRESULT CALLBACK MainWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return DefWindowProcA(window, message, wParam, lParam);
}

}  // namespace

bool InstallBoxCapture(BoxSink sink, void* user) {
  RemoveBoxCapture();
  boxSink = sink;
  boxUser = user;
  boxHook = SetWindowsHookExA(WH_CBT, BoxHookProc, nullptr, GetCurrentThreadId());
  return boxHook != nullptr;
}

void RemoveBoxCapture() {
  if (boxHook != nullptr) UnhookWindowsHookEx(boxHook);
  boxHook = nullptr;
  boxSink = nullptr;
  boxUser = nullptr;
}

void* CreateMainWindow() {
  HINSTANCE instance = GetModuleHandleA(nullptr);
  WNDCLASSA wc{};
  wc.lpfnWndProc = MainWindowProc;
  wc.hInstance = instance;
  wc.lpszClassName = "FS98MAIN";
  RegisterClassA(&wc);  // fails harmlessly when the class exists already
  return CreateWindowExA(0, "FS98MAIN", "Substitute simulator", WS_OVERLAPPEDWINDOW, 0, 0, 320, 200, nullptr, nullptr,
                         instance, nullptr);
}

void DestroyMainWindow(void* window) {
  if (window != nullptr) DestroyWindow(static_cast<HWND>(window));
}

}  // namespace subst_host_win32
