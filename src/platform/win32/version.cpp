// Windows side of version.h.
#include "platform/version.h"

#include <windows.h>

#include <cstdlib>

bool ReadFileVersion(const char* path, cFileVersionData& data, uint32_t& ms, uint32_t& ls) noexcept {
  ms = 0;
  ls = 0;
  DWORD handle = 0;
  DWORD size = GetFileVersionInfoSizeA(path, &handle);
  if (size == 0) return false;
  data.block = std::calloc(1, size);
  if (data.block == nullptr) return false;
  data.size = size;
  if (!GetFileVersionInfoA(path, 0, size, data.block)) return false;
  VS_FIXEDFILEINFO* info = nullptr;
  UINT length = 0;
  if (!VerQueryValueA(data.block, "\\", reinterpret_cast<void**>(&info), &length) || info == nullptr) return false;
  ms = info->dwFileVersionMS;
  ls = info->dwFileVersionLS;
  return true;
}

void FreeFileVersionData(cFileVersionData& data) noexcept {
  std::free(data.block);
  data.block = nullptr;
  data.size = 0;
}
