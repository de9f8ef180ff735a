// The Windows bench's bindings of the module's imports, and the bound functions: each answers as
// the Windows service does, from the substitute Windows services (virtual host clock, thread
// timers, recorded message boxes, the presented host executable) or the software DirectSound.
#include "module_binding_win32.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <type_traits>

#include "winsys/winsys_control.h"

namespace subst_host::sys {

namespace {

// The real services, for the calls the bindings do not answer themselves.
template <typename tFunction>
tFunction RealEntry(const char* dll, const char* name) {
  HMODULE library = GetModuleHandleA(dll);
  if (library == nullptr) library = LoadLibraryA(dll);
  return library != nullptr ? reinterpret_cast<tFunction>(reinterpret_cast<void*>(GetProcAddress(library, name)))
                            : nullptr;
}

// The host executable the bench presents; false when path is another file.
bool IsHostExecutable(const char* path) {
  char host[MAX_PATH * 4];
  return path != nullptr && winsys_host_executable_path(host, sizeof host) > 0 && std::strcmp(host, path) == 0;
}

bool IsOwnProcessImage(HMODULE module) { return module == nullptr || module == GetModuleHandleA(nullptr); }

// As GetModuleFileName: the name cut to size - 1 and ERROR_INSUFFICIENT_BUFFER when it does not fit.
template <typename tChar>
DWORD CopyHostPath(tChar* buffer, DWORD size) {
  char host[MAX_PATH * 4];
  const uint32_t length = winsys_host_executable_path(host, sizeof host);
  if (buffer == nullptr || size == 0) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  if constexpr (sizeof(tChar) == 1) {
    const DWORD n = length < size ? length : size - 1;
    std::memcpy(buffer, host, n);
    buffer[n] = '\0';
    if (length >= size) {
      SetLastError(ERROR_INSUFFICIENT_BUFFER);
      return size;
    }
    return n;
  } else {
    wchar_t wide[MAX_PATH * 4];
    const int n = MultiByteToWideChar(CP_ACP, 0, host, static_cast<int>(length), wide, MAX_PATH * 4);
    const DWORD count = n > 0 ? static_cast<DWORD>(n) : 0;
    const DWORD copied = count < size ? count : size - 1;
    std::memcpy(buffer, wide, copied * sizeof(wchar_t));
    buffer[copied] = L'\0';
    if (count >= size) {
      SetLastError(ERROR_INSUFFICIENT_BUFFER);
      return size;
    }
    return copied;
  }
}

// --- Thread timers and the host clock ---------------------------------------------------------

UINT_PTR WINAPI BoundSetTimer(HWND window, UINT_PTR id, UINT periodMs, TIMERPROC proc) noexcept {
  static const auto real = RealEntry<decltype(&SetTimer)>("user32.dll", "SetTimer");
  // A thread timer with a procedure runs from the substitute's loop in host time; the rest is
  // the system's (a window's timer, or one posted to the queue).
  if (window == nullptr && proc != nullptr) return winsys_set_timer(periodMs, reinterpret_cast<winsys_timer_proc>(proc));
  return real != nullptr ? real(window, id, periodMs, proc) : 0;
}

BOOL WINAPI BoundKillTimer(HWND window, UINT_PTR id) noexcept {
  static const auto real = RealEntry<decltype(&KillTimer)>("user32.dll", "KillTimer");
  if (window == nullptr && winsys_kill_timer(static_cast<uint32_t>(id)) != 0) return TRUE;
  return real != nullptr ? real(window, id) : FALSE;
}

DWORD WINAPI BoundGetTickCount() noexcept { return static_cast<DWORD>(winsys_now_ms()); }

// As on the POSIX build: host time passes instead of wall time.
void WINAPI BoundSleep(DWORD ms) noexcept { winsys_sleep(ms); }

// --- Message boxes -----------------------------------------------------------------------------

// Recorded and answered with OK at once, with no host time passing: the bench's user is not there.
int WINAPI BoundMessageBoxA(HWND, LPCSTR text, LPCSTR caption, UINT type) noexcept {
  const UINT icon = type & MB_ICONMASK;
  winsys_message_box(text != nullptr ? text : "", caption != nullptr ? caption : "Error",
                     icon == 0 ? 0 : icon == MB_ICONEXCLAMATION ? 1 : 2);
  return IDOK;
}

// --- The host executable -----------------------------------------------------------------------

DWORD WINAPI BoundGetModuleFileNameA(HMODULE module, LPSTR buffer, DWORD size) noexcept {
  static const auto real = RealEntry<decltype(&GetModuleFileNameA)>("kernel32.dll", "GetModuleFileNameA");
  if (IsOwnProcessImage(module)) return CopyHostPath(buffer, size);
  return real != nullptr ? real(module, buffer, size) : 0;
}

DWORD WINAPI BoundGetModuleFileNameW(HMODULE module, LPWSTR buffer, DWORD size) noexcept {
  static const auto real = RealEntry<decltype(&GetModuleFileNameW)>("kernel32.dll", "GetModuleFileNameW");
  if (IsOwnProcessImage(module)) return CopyHostPath(buffer, size);
  return real != nullptr ? real(module, buffer, size) : 0;
}

using ModuleFileNameExFn = DWORD(WINAPI*)(HANDLE, HMODULE, LPSTR, DWORD);

DWORD BoundModuleFileNameEx(ModuleFileNameExFn real, HANDLE process, HMODULE module, LPSTR buffer, DWORD size) {
  const bool ownProcess = process == GetCurrentProcess() || GetProcessId(process) == GetCurrentProcessId();
  if (ownProcess && IsOwnProcessImage(module)) return CopyHostPath(buffer, size);
  return real != nullptr ? real(process, module, buffer, size) : 0;
}

DWORD WINAPI BoundK32GetModuleFileNameExA(HANDLE process, HMODULE module, LPSTR buffer, DWORD size) noexcept {
  static const auto real = RealEntry<ModuleFileNameExFn>("kernel32.dll", "K32GetModuleFileNameExA");
  return BoundModuleFileNameEx(real, process, module, buffer, size);
}

DWORD WINAPI BoundGetModuleFileNameExA(HANDLE process, HMODULE module, LPSTR buffer, DWORD size) noexcept {
  static const auto real = RealEntry<ModuleFileNameExFn>("psapi.dll", "GetModuleFileNameExA");
  return BoundModuleFileNameEx(real, process, module, buffer, size);
}

// --- The host executable's version resource ----------------------------------------------------

// A version block as the resource holds it: VS_VERSIONINFO with its fixed file information and
// no string or translation children (the host's version is all the module asks for).
#pragma pack(push, 2)
struct cVersionBlock {
  WORD length;
  WORD valueLength;
  WORD type;
  wchar_t key[16];  // L"VS_VERSION_INFO"
  WORD padding;     // to the 32-bit boundary
  VS_FIXEDFILEINFO fixed;
};
#pragma pack(pop)
static_assert(offsetof(cVersionBlock, fixed) == 40 && sizeof(cVersionBlock) == 92);

constexpr DWORD kFixedSignature = 0xFEEF04BD;

bool HostVersionBlock(const char* path, cVersionBlock& block) {
  uint32_t ms = 0, ls = 0;
  if (!IsHostExecutable(path) || winsys_file_version(path, &ms, &ls) == 0) return false;
  std::memset(&block, 0, sizeof block);
  block.length = sizeof block;
  block.valueLength = sizeof block.fixed;
  std::memcpy(block.key, L"VS_VERSION_INFO", sizeof L"VS_VERSION_INFO");
  block.fixed.dwSignature = kFixedSignature;
  block.fixed.dwStrucVersion = 0x00010000;
  block.fixed.dwFileVersionMS = block.fixed.dwProductVersionMS = ms;
  block.fixed.dwFileVersionLS = block.fixed.dwProductVersionLS = ls;
  block.fixed.dwFileFlagsMask = VS_FFI_FILEFLAGSMASK;
  block.fixed.dwFileOS = VOS_NT_WINDOWS32;
  block.fixed.dwFileType = VFT_APP;
  return true;
}

// The presented executable without version data, as a file without a version resource.
bool RefuseVersionless(const char* path) {
  if (!IsHostExecutable(path)) return false;
  SetLastError(ERROR_RESOURCE_TYPE_NOT_FOUND);
  return true;
}

DWORD WINAPI BoundGetFileVersionInfoSizeA(LPCSTR path, LPDWORD handle) noexcept {
  static const auto real = RealEntry<decltype(&GetFileVersionInfoSizeA)>("version.dll", "GetFileVersionInfoSizeA");
  cVersionBlock block;
  if (HostVersionBlock(path, block)) {
    if (handle != nullptr) *handle = 0;
    return sizeof block;
  }
  if (RefuseVersionless(path)) return 0;
  return real != nullptr ? real(path, handle) : 0;
}

BOOL WINAPI BoundGetFileVersionInfoA(LPCSTR path, DWORD handle, DWORD size, LPVOID data) noexcept {
  static const auto real = RealEntry<decltype(&GetFileVersionInfoA)>("version.dll", "GetFileVersionInfoA");
  cVersionBlock block;
  if (HostVersionBlock(path, block)) {
    if (data == nullptr) {
      SetLastError(ERROR_INVALID_DATA);
      return FALSE;
    }
    std::memcpy(data, &block, size < sizeof block ? size : sizeof block);
    return TRUE;
  }
  if (RefuseVersionless(path)) return FALSE;
  return real != nullptr ? real(path, handle, size, data) : FALSE;
}

// The root of a block made here is answered here; any other query goes to the system's reader,
// which reads the same layout.
BOOL WINAPI BoundVerQueryValueA(LPCVOID data, LPCSTR subBlock, LPVOID* value, PUINT length) noexcept {
  static const auto real = RealEntry<decltype(&VerQueryValueA)>("version.dll", "VerQueryValueA");
  const auto* block = static_cast<const cVersionBlock*>(data);
  if (block != nullptr && subBlock != nullptr && std::strcmp(subBlock, "\\") == 0 && block->length == sizeof *block &&
      std::memcmp(block->key, L"VS_VERSION_INFO", sizeof block->key) == 0 && block->fixed.dwSignature == kFixedSignature) {
    if (value != nullptr) *value = const_cast<VS_FIXEDFILEINFO*>(&block->fixed);
    if (length != nullptr) *length = sizeof block->fixed;
    return TRUE;
  }
  return real != nullptr ? real(data, subBlock, value, length) : FALSE;
}

// --- The import address table ------------------------------------------------------------------

struct cBinding {
  const char* dll;
  const char* function;
  void* replacement;
  bool messageBox;  // stays the system's with its boxes
};

template <typename tFunction>
void* Address(tFunction function) {
  return reinterpret_cast<void*>(function);
}

const cBinding kBindings[] = {
    {"dsound.dll", "DirectSoundCreate", Address(&SoftDirectSoundCreate), false},
    {"user32.dll", "SetTimer", Address(&BoundSetTimer), false},
    {"user32.dll", "KillTimer", Address(&BoundKillTimer), false},
    {"user32.dll", "MessageBoxA", Address(&BoundMessageBoxA), true},
    {"kernel32.dll", "GetTickCount", Address(&BoundGetTickCount), false},
    {"kernel32.dll", "Sleep", Address(&BoundSleep), false},
    {"kernel32.dll", "GetModuleFileNameA", Address(&BoundGetModuleFileNameA), false},
    {"kernel32.dll", "GetModuleFileNameW", Address(&BoundGetModuleFileNameW), false},
    {"kernel32.dll", "K32GetModuleFileNameExA", Address(&BoundK32GetModuleFileNameExA), false},
    {"psapi.dll", "GetModuleFileNameExA", Address(&BoundGetModuleFileNameExA), false},
    {"version.dll", "GetFileVersionInfoSizeA", Address(&BoundGetFileVersionInfoSizeA), false},
    {"version.dll", "GetFileVersionInfoA", Address(&BoundGetFileVersionInfoA), false},
    {"version.dll", "VerQueryValueA", Address(&BoundVerQueryValueA), false},
};

// The import thunks of a 32-bit and of a 64-bit image: the entry's width and its ordinal flag.
struct cThunks32 {
  using tEntry = IMAGE_THUNK_DATA32;
  static bool ByOrdinal(const tEntry& e) { return IMAGE_SNAP_BY_ORDINAL32(e.u1.Ordinal); }
};
struct cThunks64 {
  using tEntry = IMAGE_THUNK_DATA64;
  static bool ByOrdinal(const tEntry& e) { return IMAGE_SNAP_BY_ORDINAL64(e.u1.Ordinal); }
};

// The function an import entry names: by its hint/name entry, or (an image without the name
// table) by the address the loader wrote, compared with the DLL's export.
template <typename tThunks>
bool EntryNames(const uint8_t* base, const typename tThunks::tEntry* names, const typename tThunks::tEntry& bound,
                const char* dll, const char* function) {
  if (names != nullptr) {
    if (tThunks::ByOrdinal(*names)) return false;
    const auto* byName = reinterpret_cast<const IMAGE_IMPORT_BY_NAME*>(base + static_cast<uintptr_t>(names->u1.AddressOfData));
    return std::strcmp(reinterpret_cast<const char*>(byName->Name), function) == 0;
  }
  HMODULE library = GetModuleHandleA(dll);
  FARPROC exported = library != nullptr ? GetProcAddress(library, function) : nullptr;
  return exported != nullptr && bound.u1.Function == reinterpret_cast<uintptr_t>(exported);
}

template <typename tEntry>
bool WriteEntry(tEntry& entry, void* replacement) {
  DWORD previous = 0;
  if (!VirtualProtect(&entry, sizeof entry, PAGE_READWRITE, &previous)) return false;
  entry.u1.Function = reinterpret_cast<uintptr_t>(replacement);
  DWORD ignored = 0;
  VirtualProtect(&entry, sizeof entry, previous, &ignored);
  return true;
}

// Rewrites the bound entries of every import descriptor, with thunks of the image's own width.
template <typename tThunks>
bool BindDescriptors(uint8_t* base, const IMAGE_DATA_DIRECTORY& directory, bool systemBoxes, std::string& error) {
  using tEntry = typename tThunks::tEntry;
  if (directory.VirtualAddress == 0) return true;
  for (auto* d = reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR*>(base + directory.VirtualAddress); d->Name != 0; ++d) {
    const char* dll = reinterpret_cast<const char*>(base + d->Name);
    auto* table = reinterpret_cast<tEntry*>(base + d->FirstThunk);
    const auto* names = d->OriginalFirstThunk != 0 ? reinterpret_cast<const tEntry*>(base + d->OriginalFirstThunk) : nullptr;
    for (size_t i = 0; table[i].u1.Function != 0; ++i) {
      for (const cBinding& b : kBindings) {
        if (lstrcmpiA(dll, b.dll) != 0 || (systemBoxes && b.messageBox)) continue;
        if (!EntryNames<tThunks>(base, names != nullptr ? &names[i] : nullptr, table[i], dll, b.function)) continue;
        if (!WriteEntry(table[i], b.replacement)) {
          char text[160];
          std::snprintf(text, sizeof text, "cannot bind the module's import %s!%s (VirtualProtect error %lu)", dll,
                        b.function, GetLastError());
          error = text;
          return false;
        }
        break;
      }
    }
  }
  return true;
}

}  // namespace

bool BindModuleImports(HMODULE module, bool systemBoxes, std::string& error) {
  error.clear();
  auto* base = reinterpret_cast<uint8_t*>(module);
  const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
  if (base == nullptr || dos->e_magic != IMAGE_DOS_SIGNATURE) {
    error = "the loaded module has no DOS header";
    return false;
  }
  const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS32*>(base + dos->e_lfanew);
  if (nt->Signature != IMAGE_NT_SIGNATURE) {
    error = "the loaded module has no PE header";
    return false;
  }
  // The optional header's magic says the image's width; only an image of the process's own width
  // is mapped for running, and its table holds this process's addresses.
  const WORD magic = nt->OptionalHeader.Magic;
  const WORD own = sizeof(void*) == 8 ? IMAGE_NT_OPTIONAL_HDR64_MAGIC : IMAGE_NT_OPTIONAL_HDR32_MAGIC;
  if (magic != own) {
    error = magic == IMAGE_NT_OPTIONAL_HDR64_MAGIC || magic == IMAGE_NT_OPTIONAL_HDR32_MAGIC
                ? "the loaded module is not of this bench's bitness: its import table cannot be bound"
                : "the loaded module's optional header is neither a 32-bit nor a 64-bit one";
    return false;
  }
  // Which matches the process: the thunks and headers of that width, as the image has them.
  using tThunks = std::conditional_t<sizeof(void*) == 8, cThunks64, cThunks32>;
  using tHeaders = std::conditional_t<sizeof(void*) == 8, IMAGE_NT_HEADERS64, IMAGE_NT_HEADERS32>;
  const auto* headers = reinterpret_cast<const tHeaders*>(nt);
  return BindDescriptors<tThunks>(base, headers->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT],
                                  systemBoxes, error);
}

}  // namespace subst_host::sys
