// Windows side of modules.h.
#include "platform/modules.h"

#include <windows.h>
#include <psapi.h>

void DisableThreadNotifications(ModuleHandle module) noexcept { DisableThreadLibraryCalls(static_cast<HMODULE>(module)); }

ModuleHandle OwnModuleHandle() noexcept {
  HMODULE module = nullptr;
  GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                     reinterpret_cast<LPCSTR>(&OwnModuleHandle), &module);
  return module;
}

ModuleHandle HostProcessModule() noexcept { return GetModuleHandleA(nullptr); }

uint32_t ModuleFileName(ModuleHandle module, char* buffer, uint32_t size) noexcept {
  return GetModuleFileNameA(static_cast<HMODULE>(module), buffer, size);
}

uint32_t ModuleFileNameWide(ModuleHandle module, char16_t* buffer, uint32_t size) noexcept {
  return GetModuleFileNameW(static_cast<HMODULE>(module), reinterpret_cast<wchar_t*>(buffer), size);
}

uint32_t ProcessModuleFileName(ModuleHandle module, char* buffer, uint32_t size) noexcept {
  return GetModuleFileNameExA(GetCurrentProcess(), static_cast<HMODULE>(module), buffer, size);
}

uint32_t HostExecutableFileName(char* buffer, uint32_t size) noexcept {
  return GetModuleFileNameA(nullptr, buffer, size);
}

LibraryHandle LoadLibraryByName(const char* name) noexcept { return LoadLibraryA(name); }

LibraryHandle FindLoadedLibrary(const char* name) noexcept { return GetModuleHandleA(name); }

void* LibrarySymbol(LibraryHandle library, const char* name) noexcept {
  return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(library), name));
}

void FreeLibraryHandle(LibraryHandle library) noexcept {
  if (library != nullptr) FreeLibrary(static_cast<HMODULE>(library));
}
