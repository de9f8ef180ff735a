// Windows side of paths.h.
#include "platform/paths.h"

#include <windows.h>
#include <shlwapi.h>

#include <cstring>

void RemoveFileSpec(char* path) noexcept {
  if (path != nullptr) PathRemoveFileSpecA(path);
}

bool FileExists(const char* path) noexcept {
  DWORD attributes = GetFileAttributesA(path);
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

bool NativePath(const char* path, char* out, std::size_t outSize) noexcept {
  if (path == nullptr || out == nullptr) return false;
  std::size_t n = std::strlen(path);
  if (n + 1 > outSize) return false;
  std::memcpy(out, path, n + 1);
  return true;
}
