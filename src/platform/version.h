// File-version resources.
#pragma once

#include <cstdint>

// The version data block of a file, owned by the caller until FreeFileVersionData.
struct cFileVersionData {
  void* block = nullptr;
  uint32_t size = 0;
};

// Reads the file-version resource of path into data (zero-filled block of the reported size).
// Returns true with the fixed file version's high and low 32 bits; false (ms = ls = 0) when the
// file has no version data or the query fails. The block stays allocated until freed.
bool ReadFileVersion(const char* path, cFileVersionData& data, uint32_t& ms, uint32_t& ls) noexcept;
void FreeFileVersionData(cFileVersionData& data) noexcept;
