// The module's embedded SimConnect manifest (the bytes of resource 24/101).
#pragma once

#include <cstddef>

extern const unsigned char kModuleManifest[];
extern const std::size_t kModuleManifestSize;
