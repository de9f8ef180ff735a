// What the Wine checks look up on the Windows side: the loaded image's exports and file name,
// and the running host program's own file version.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace wine_probe {

// The names in the loaded image's export directory; entries exported by ordinal only count as
// "#ordinal".
std::vector<std::string> ExportedNames(void* module);
// The module's file name as the loader reports it (GetModuleFileNameA).
std::string ModuleFileName(void* module);
// The loaded module of that file name (GetModuleHandleA); null when it is not loaded.
void* LoadedModule(const std::string& path);
// The file version of the running program's VERSIONINFO resource; false without one.
bool OwnFileVersion(uint16_t version[4]);

// SetEnvironmentVariableA: the process environment the module reads.
void SetEnvironment(const char* name, const char* value);
// MessageBoxA with no owner and an OK button, with or without the warning icon.
void ShowBox(const char* text, const char* caption, bool warning);

}  // namespace wine_probe
