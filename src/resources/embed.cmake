# Writes a C++ file holding the bytes of INPUT as kModuleManifest.
file(READ ${INPUT} hex HEX)
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
string(LENGTH "${hex}" hexLength)
math(EXPR size "${hexLength} / 2")
file(WRITE ${OUTPUT} "// Generated from simconnect.manifest.\n#include \"resources/manifest.h\"\n\nconst unsigned char kModuleManifest[] = {${bytes}};\nconst std::size_t kModuleManifestSize = ${size};\n")
