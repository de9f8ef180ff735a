// POSIX side of modules.h: module file names through the dynamic loader, libraries through dlopen.
#include "platform/modules.h"

#include <dlfcn.h>
#include <sys/auxv.h>

#include <cstring>
#include <string>

#include "platform/errors.h"
#include "platform/text_convert.h"
#include "winsys/winsys.h"

namespace {

uint32_t CopyOut(const char* text, char* buffer, uint32_t size) {
  if (buffer == nullptr || size == 0) return 0;
  size_t n = std::strlen(text);
  if (n > size - 1) n = size - 1;  // as on Windows, the name is cut to the buffer
  std::memcpy(buffer, text, n);
  buffer[n] = '\0';
  return static_cast<uint32_t>(n);
}

constexpr uint32_t kErrorModNotFound = 126;

}  // namespace

void DisableThreadNotifications(ModuleHandle) noexcept {}

ModuleHandle OwnModuleHandle() noexcept {
  Dl_info info{};
  if (dladdr(reinterpret_cast<void*>(&OwnModuleHandle), &info) == 0) return nullptr;
  return info.dli_fbase;
}

ModuleHandle HostProcessModule() noexcept {
  // The main program's load address, found through its program headers.
  Dl_info info{};
  auto* headers = reinterpret_cast<void*>(getauxval(AT_PHDR));
  if (headers == nullptr || dladdr(headers, &info) == 0) return nullptr;
  return info.dli_fbase;
}

uint32_t ModuleFileName(ModuleHandle module, char* buffer, uint32_t size) noexcept {
  if (module == nullptr) return HostExecutableFileName(buffer, size);
  // The module handle is the object's load address; dladdr on it names the object.
  Dl_info info{};
  if (dladdr(module, &info) == 0 || info.dli_fname == nullptr || info.dli_fbase != module) {
    SetLastErrorCode(kErrorModNotFound);
    if (buffer != nullptr && size > 0) buffer[0] = '\0';
    return 0;
  }
  return CopyOut(info.dli_fname, buffer, size);
}

uint32_t ModuleFileNameWide(ModuleHandle module, char16_t* buffer, uint32_t size) noexcept {
  char narrow[1024];
  if (ModuleFileName(module, narrow, sizeof narrow) == 0) {
    if (buffer != nullptr && size > 0) buffer[0] = 0;
    return 0;
  }
  return AnsiToWide(narrow, buffer, size);
}

uint32_t ProcessModuleFileName(ModuleHandle module, char* buffer, uint32_t size) noexcept {
  return ModuleFileName(module, buffer, size);
}

uint32_t HostExecutableFileName(char* buffer, uint32_t size) noexcept {
  return winsys_host_executable_path(buffer, size);
}

LibraryHandle LoadLibraryByName(const char* name) noexcept {
  if (name == nullptr) return nullptr;
  // A bare name is looked for in the folder of the active activation context first, as a
  // side-by-side assembly would be.
  if (std::strchr(name, '/') == nullptr) {
    if (const char* folder = winsys_active_assembly_folder()) {
      std::string path = std::string(folder) + "/" + name;
      if (void* h = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL)) return h;
    }
  }
  void* h = dlopen(name, RTLD_NOW | RTLD_LOCAL);
  if (h == nullptr) SetLastErrorCode(kErrorModNotFound);
  return h;
}

LibraryHandle FindLoadedLibrary(const char* name) noexcept {
  if (name == nullptr) return nullptr;
  void* h = dlopen(name, RTLD_NOW | RTLD_NOLOAD);
  // dlopen with RTLD_NOLOAD takes a reference like GetModuleHandle does not; drop it again.
  if (h != nullptr) dlclose(h);
  return h;
}

void* LibrarySymbol(LibraryHandle library, const char* name) noexcept {
  if (library == nullptr || name == nullptr) return nullptr;
  return dlsym(library, name);
}

void FreeLibraryHandle(LibraryHandle library) noexcept {
  if (library != nullptr) dlclose(library);
}
