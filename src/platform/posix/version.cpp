// POSIX side of version.h: the substitute system presents the host executable's version.
#include "platform/version.h"

#include <cstdlib>
#include <cstring>

#include "winsys/winsys.h"

bool ReadFileVersion(const char* path, cFileVersionData& data, uint32_t& ms, uint32_t& ls) noexcept {
  ms = 0;
  ls = 0;
  uint32_t m = 0, l = 0;
  if (winsys_file_version(path, &m, &l) == 0) return false;
  // A block that stands for the resource: the two version words, kept until freed.
  data.size = 2 * sizeof(uint32_t);
  data.block = std::calloc(1, data.size);
  if (data.block == nullptr) {
    data.size = 0;
    return false;
  }
  std::memcpy(data.block, &m, sizeof m);
  std::memcpy(static_cast<char*>(data.block) + sizeof m, &l, sizeof l);
  ms = m;
  ls = l;
  return true;
}

void FreeFileVersionData(cFileVersionData& data) noexcept {
  std::free(data.block);
  data.block = nullptr;
  data.size = 0;
}
