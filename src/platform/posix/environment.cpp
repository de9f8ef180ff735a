// POSIX side of environment.h.
#include "platform/environment.h"

#include <cstdlib>
#include <cstring>

bool EnvironmentText(const char* name, char* out, uint32_t size) noexcept {
  if (out != nullptr && size > 0) out[0] = '\0';
  const char* value = name != nullptr ? std::getenv(name) : nullptr;
  if (value == nullptr) return false;
  if (out != nullptr && size > 0) {
    size_t n = std::strlen(value);
    if (n > size - 1) n = size - 1;
    std::memcpy(out, value, n);
    out[n] = '\0';
  }
  return true;
}
