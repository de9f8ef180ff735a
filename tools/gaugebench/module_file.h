// What a file given as the gauge module is, told from its first bytes (ELF or PE header): which
// system and processor it is for, so a bench can say which bench loads a module it cannot.
#pragma once

#include <string>

namespace bench {

enum class eModuleFile { NotAModule, Linux64, Linux32, LinuxDamaged, Windows32, Windows64, WindowsOther };

eModuleFile ClassifyModuleFile(const std::string& path);
// "a Linux module (ELF shared object)", "a 32-bit Windows module (DLL)", ...
const char* ModuleFileWhat(eModuleFile kind);
// "32-bit Windows", "64-bit Linux", ...; empty for a file that is no module.
const char* ModuleFileBitness(eModuleFile kind);
// The kind this bench loads.
eModuleFile OwnModuleFile();
// Empty when this bench can load the file's kind; otherwise one line: what the file is and which
// bench loads it.
std::string ModuleFileProblem(const std::string& path);

}  // namespace bench
