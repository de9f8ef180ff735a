// A library that calls each Windows service the bench binds, through its own imports as the module
// does, for bench_binding_checks: the bench's binder rewrites this library's import table too.
#include <windows.h>
#include <mmsystem.h>
#include <psapi.h>
#include <dsound.h>

extern "C" {

__declspec(dllexport) DWORD probe_tick_count() { return GetTickCount(); }
__declspec(dllexport) void probe_sleep(DWORD ms) { Sleep(ms); }
__declspec(dllexport) UINT_PTR probe_set_timer(UINT periodMs, TIMERPROC proc) {
  return SetTimer(nullptr, 0, periodMs, proc);
}
__declspec(dllexport) BOOL probe_kill_timer(UINT_PTR id) { return KillTimer(nullptr, id); }
__declspec(dllexport) int probe_message_box(const char* text, const char* caption, UINT type) {
  return MessageBoxA(nullptr, text, caption, type);
}
__declspec(dllexport) DWORD probe_module_file_name(HMODULE module, char* buffer, DWORD size) {
  return GetModuleFileNameA(module, buffer, size);
}
__declspec(dllexport) DWORD probe_module_file_name_wide(HMODULE module, wchar_t* buffer, DWORD size) {
  return GetModuleFileNameW(module, buffer, size);
}
__declspec(dllexport) DWORD probe_process_module_file_name(HMODULE module, char* buffer, DWORD size) {
  return GetModuleFileNameExA(GetCurrentProcess(), module, buffer, size);
}
__declspec(dllexport) DWORD probe_version_size(const char* path) {
  DWORD handle = 0;
  return GetFileVersionInfoSizeA(path, &handle);
}
__declspec(dllexport) BOOL probe_version(const char* path, DWORD size, void* data) {
  return GetFileVersionInfoA(path, 0, size, data);
}
__declspec(dllexport) BOOL probe_query_value(void* data, const char* subBlock, void** value, UINT* length) {
  return VerQueryValueA(data, subBlock, value, length);
}
__declspec(dllexport) HRESULT probe_direct_sound_create(IDirectSound** directSound) {
  return DirectSoundCreate(nullptr, directSound, nullptr);
}
}
