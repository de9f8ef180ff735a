// POSIX side of paths.h: Windows paths on a POSIX file system.
#include "platform/paths.h"

#include <sys/stat.h>

#include <cstring>

void RemoveFileSpec(char* path) noexcept {
  if (path == nullptr) return;
  char* last = std::strrchr(path, '\\');
  char* slash = std::strrchr(path, '/');
  if (slash != nullptr && (last == nullptr || slash > last)) last = slash;
  if (last == nullptr) {
    path[0] = '\0';
    return;
  }
  // Keep the separator after a drive ("C:\") or of the root.
  if (last == path || (last == path + 2 && path[1] == ':')) {
    last[1] = '\0';
  } else {
    *last = '\0';
  }
}

bool NativePath(const char* path, char* out, std::size_t outSize) noexcept {
  if (path == nullptr || out == nullptr || outSize == 0) return false;
  std::size_t n = std::strlen(path);
  if (n + 1 > outSize) return false;
  for (std::size_t i = 0; i <= n; ++i) out[i] = path[i] == '\\' ? '/' : path[i];
  return true;
}

bool FileExists(const char* path) noexcept {
  char native[4096];
  if (!NativePath(path, native, sizeof native)) return false;
  struct stat st{};
  return stat(native, &st) == 0 && S_ISREG(st.st_mode);
}
