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

namespace {

// Joins the parts into out when the whole fits; otherwise leaves out empty.
bool JoinFits(char* out, uint32_t size, const char* first, const char* second) {
  size_t a = std::strlen(first);
  size_t b = std::strlen(second);
  if (a + b + 1 > size) return false;
  std::memcpy(out, first, a);
  std::memcpy(out + a, second, b);
  out[a + b] = '\0';
  return true;
}

}  // namespace

bool PerUserConfigFolder(char* out, uint32_t size) noexcept {
  if (out == nullptr || size == 0) return false;
  out[0] = '\0';
  // An empty XDG_CONFIG_HOME counts as unset, as the XDG base directory rules say.
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  if (xdg != nullptr && xdg[0] != '\0') return JoinFits(out, size, xdg, "");
  const char* home = std::getenv("HOME");
  if (home != nullptr && home[0] != '\0') return JoinFits(out, size, home, "/.config");
  return false;
}
