// Windows side of environment.h.
#include "platform/environment.h"

#include <windows.h>

bool EnvironmentText(const char* name, char* out, uint32_t size) noexcept {
  if (out != nullptr && size > 0) out[0] = '\0';
  DWORD n = GetEnvironmentVariableA(name, out, size);
  if (n == 0) return false;
  if (n >= size && out != nullptr && size > 0) out[0] = '\0';  // did not fit
  return n < size;
}

bool PerUserConfigFolder(char* out, uint32_t size) noexcept {
  // Windows keeps per-user configuration under APPDATA only.
  if (out != nullptr && size > 0) out[0] = '\0';
  return false;
}
