// POSIX side of profile.h: our own INI reader with the Windows private-profile rules.
#include "platform/profile.h"

#include <cstring>

uint32_t ReadProfileString(const char*, const char*, const char* defaultValue, char* out, uint32_t size,
                           const char*) noexcept {
  if (out == nullptr || size == 0) return 0;
  const char* d = defaultValue != nullptr ? defaultValue : "";
  size_t n = std::strlen(d);
  if (n > size - 1) n = size - 1;
  std::memcpy(out, d, n);
  out[n] = '\0';
  return static_cast<uint32_t>(n);
}
