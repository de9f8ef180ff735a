// Module files told apart by their headers: ELF's class byte, and PE's machine field (found
// through the DOS header's offset of the PE header). An ELF file whose segments reach past its
// end is refused here: the system's loader maps them and the process dies on the missing pages.
#include "module_file.h"

#include <cstdint>
#include <fstream>
#include <vector>

#include "bench_system.h"

namespace bench {

namespace {

uint32_t Little(const std::vector<unsigned char>& b, size_t at, size_t bytes) {
  uint32_t v = 0;
  for (size_t i = 0; i < bytes; ++i) v |= static_cast<uint32_t>(b[at + i]) << (8 * i);
  return v;
}

uint64_t Little64(const std::vector<unsigned char>& b, size_t at) {
  return Little(b, at, 4) | static_cast<uint64_t>(Little(b, at + 4, 4)) << 32;
}

// Every loaded segment and the section table within the file (64-bit ELF, little-endian).
bool ElfWhole(std::ifstream& file, const std::vector<unsigned char>& head) {
  file.clear();
  file.seekg(0, std::ios::end);
  const uint64_t size = static_cast<uint64_t>(file.tellg());
  if (head.size() < 64 || head[5] != 1) return false;
  const uint64_t phoff = Little64(head, 0x20), shoff = Little64(head, 0x28);
  const uint32_t phentsize = Little(head, 0x36, 2), phnum = Little(head, 0x38, 2);
  const uint32_t shentsize = Little(head, 0x3A, 2), shnum = Little(head, 0x3C, 2);
  if (phentsize < 56 || phoff > size || static_cast<uint64_t>(phentsize) * phnum > size - phoff) return false;
  if (shoff > size || static_cast<uint64_t>(shentsize) * shnum > size - shoff) return false;
  std::vector<unsigned char> ph(56);
  for (uint32_t i = 0; i < phnum; ++i) {
    file.clear();
    file.seekg(static_cast<std::streamoff>(phoff + static_cast<uint64_t>(i) * phentsize));
    file.read(reinterpret_cast<char*>(ph.data()), static_cast<std::streamsize>(ph.size()));
    if (file.gcount() != 56) return false;
    const uint64_t offset = Little64(ph, 8), fileSize = Little64(ph, 32);
    if (Little(ph, 0, 4) == 1 && (offset > size || fileSize > size - offset)) return false;  // PT_LOAD
  }
  return true;
}

constexpr uint32_t kMachineI386 = 0x14C;
constexpr uint32_t kMachineAmd64 = 0x8664;

}  // namespace

eModuleFile ClassifyModuleFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::vector<unsigned char> head(64);
  file.read(reinterpret_cast<char*>(head.data()), static_cast<std::streamsize>(head.size()));
  head.resize(static_cast<size_t>(file.gcount()));
  if (head.size() >= 5 && head[0] == 0x7F && head[1] == 'E' && head[2] == 'L' && head[3] == 'F') {
    if (head[4] == 1) return eModuleFile::Linux32;
    return ElfWhole(file, head) ? eModuleFile::Linux64 : eModuleFile::LinuxDamaged;
  }
  if (head.size() < 2 || head[0] != 'M' || head[1] != 'Z') return eModuleFile::NotAModule;
  if (head.size() < 64) return eModuleFile::WindowsOther;
  const uint32_t peAt = Little(head, 0x3C, 4);
  std::vector<unsigned char> pe(6);
  file.clear();
  file.seekg(peAt);
  file.read(reinterpret_cast<char*>(pe.data()), static_cast<std::streamsize>(pe.size()));
  if (file.gcount() != 6 || pe[0] != 'P' || pe[1] != 'E' || pe[2] != 0 || pe[3] != 0) return eModuleFile::WindowsOther;
  const uint32_t machine = Little(pe, 4, 2);
  return machine == kMachineI386 ? eModuleFile::Windows32 : machine == kMachineAmd64 ? eModuleFile::Windows64
                                                                                     : eModuleFile::WindowsOther;
}

const char* ModuleFileWhat(eModuleFile kind) {
  switch (kind) {
    case eModuleFile::Linux64:
      return "a Linux module (ELF shared object)";
    case eModuleFile::Linux32:
      return "a 32-bit Linux module (ELF shared object)";
    case eModuleFile::LinuxDamaged:
      return "a damaged Linux module (its ELF header names parts beyond the file's end: truncated?)";
    case eModuleFile::Windows32:
      return "a Windows module (32-bit DLL, for the 32-bit hosts)";
    case eModuleFile::Windows64:
      return "a Windows module (64-bit DLL, for the 64-bit hosts)";
    case eModuleFile::WindowsOther:
      return "a Windows file but no DLL for x86 or x64 (damaged, truncated or for another processor)";
    case eModuleFile::NotAModule:
      break;
  }
  return "not a module (neither a Windows DLL nor a Linux shared object)";
}

const char* ModuleFileBitness(eModuleFile kind) {
  switch (kind) {
    case eModuleFile::Linux64:
      return "64-bit Linux";
    case eModuleFile::Linux32:
      return "32-bit Linux";
    case eModuleFile::Windows32:
      return "32-bit Windows";
    case eModuleFile::Windows64:
      return "64-bit Windows";
    default:
      break;
  }
  return "";
}

eModuleFile OwnModuleFile() {
  if (!sys::LoadsWindowsModules()) return sizeof(void*) == 8 ? eModuleFile::Linux64 : eModuleFile::Linux32;
  return sizeof(void*) == 8 ? eModuleFile::Windows64 : eModuleFile::Windows32;
}

std::string ModuleFileProblem(const std::string& path) {
  const eModuleFile kind = ClassifyModuleFile(path);
  const eModuleFile own = OwnModuleFile();
  if (kind == own) return "";
  std::string text = path + " is " + ModuleFileWhat(kind) + ", which this bench cannot load";
  const bool windowsBench = own == eModuleFile::Windows32 || own == eModuleFile::Windows64;
  switch (kind) {
    case eModuleFile::Linux64:
    case eModuleFile::Linux32:
      if (!windowsBench) break;
      return text + ": run it with " + sys::kLinuxModule.bench;
    case eModuleFile::Windows32:
    case eModuleFile::WindowsOther:
      // The Linux bench sends every Windows file to the Windows bench, which tells a damaged one.
      if (windowsBench && kind == eModuleFile::WindowsOther) break;
      return text + ": run it with " + sys::kWindowsModule.bench;
    case eModuleFile::Windows64:
      return text + ": run it with " + sys::kWindows64Module.bench;
    default:
      break;
  }
  return text + ": give --gauge the module file, kzo_fsx_xml_sound.gau, as built for this bench";
}

}  // namespace bench
