// Windows side of errors.h.
#include "platform/errors.h"

#include <windows.h>

#include <cstring>

namespace {

bool FormatText(DWORD flags, HMODULE library, uint32_t code, char* buffer, uint32_t size) {
  if (buffer == nullptr || size == 0) return false;
  buffer[0] = '\0';
  char* text = nullptr;
  DWORD n = FormatMessageA(flags | FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_IGNORE_INSERTS, library, code,
                           0x400, reinterpret_cast<char*>(&text), 0, nullptr);
  if (n == 0 || text == nullptr) return false;
  size_t len = std::strlen(text);
  if (len > size - 1) len = size - 1;
  std::memcpy(buffer, text, len);
  buffer[len] = '\0';
  LocalFree(text);
  return true;
}

}  // namespace

void SetLastErrorCode(uint32_t code) noexcept { SetLastError(code); }
uint32_t LastErrorCode() noexcept { return GetLastError(); }

bool SystemMessageText(uint32_t code, char* buffer, uint32_t size) noexcept {
  return FormatText(FORMAT_MESSAGE_FROM_SYSTEM, nullptr, code, buffer, size);
}

bool LibraryAndSystemMessageText(LibraryHandle library, uint32_t code, char* buffer, uint32_t size) noexcept {
  if (library == nullptr) return SystemMessageText(code, buffer, size);
  return FormatText(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_FROM_HMODULE, static_cast<HMODULE>(library), code,
                    buffer, size);
}
