// POSIX side of errors.h: a per-thread last error; there is no system message table.
#include "platform/errors.h"

namespace {
thread_local uint32_t lastError = 0;
}

void SetLastErrorCode(uint32_t code) noexcept { lastError = code; }
uint32_t LastErrorCode() noexcept { return lastError; }

bool SystemMessageText(uint32_t, char* buffer, uint32_t size) noexcept {
  if (buffer != nullptr && size > 0) buffer[0] = '\0';
  return false;
}

bool LibraryAndSystemMessageText(LibraryHandle, uint32_t code, char* buffer, uint32_t size) noexcept {
  return SystemMessageText(code, buffer, size);
}
