// The bench host's system pieces: its own file and the wall clock, one source per side; the
// inspection, capture and faults of the software DirectSound the module plays into on both sides.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace bench::sys {

std::string SelfPath();  // this program's file
// The module files of each system, by their first bytes, and the bench that loads them.
struct cModuleKind {
  const char* magic;  // "\x7F" "ELF" or "MZ"
  const char* what;   // "a Linux module (ELF shared object)"
  const char* bench;  // the bench that loads it
};
inline constexpr cModuleKind kLinuxModule = {"\x7F" "ELF", "a Linux module (ELF shared object)",
                                             "the Linux bench gaugebench (build/native/tools/gaugebench/gaugebench)"};
inline constexpr cModuleKind kWindowsModule = {
    "MZ", "a Windows module (32-bit DLL)",
    "the Windows bench gaugebench.exe of the 32-bit hosts (the release zip's top folder; under Wine on Linux)"};
inline constexpr cModuleKind kWindows64Module = {
    "MZ", "a Windows module (64-bit DLL)",
    "the 64-bit Windows bench \"64-bit hosts\\gaugebench.exe\" (in the release zip; under Wine64 on Linux)"};
// True on the Windows bench, which loads Windows modules; the Linux bench loads Linux ones.
bool LoadsWindowsModules();
// The module file's version "A.B.C.D" (its version resource on Windows, the version mark in the
// file on Linux); empty when it has none.
std::string ModuleFileVersion(const std::string& path);
uint64_t WallMs();
uint64_t WallUs();
void SleepMs(uint32_t ms);
bool InputIsTerminal();
// Lets the process open as many files as the system allows it (every loaded sound keeps its file
// open, so a large aircraft passes a default soft limit of 1024).
void RaiseFileLimit();

// One secondary buffer of the software DirectSound as inspection shows it.
struct cBufferState {
  uint32_t id = 0;
  uint32_t device = 0;  // 0 primary (speakers), 1 voice (headset)
  bool playing = false;
  bool looping = false;
  int32_t volume = 0;
  int32_t pan = 0;
  uint32_t frequency = 0;
  uint32_t bytes = 0;
  uint32_t plays = 0;
  std::vector<uint8_t> formatRecord;  // the base record (18 bytes)
};

// The software DirectSound's buffers and mix, which the module plays into on both sides (the
// Windows bench binds the module's DirectSoundCreate to it).
// Forgets earlier objects and starts capturing every device's mix.
void AudioReset();
void AudioStop();
uint32_t AudioDeviceCount();
uint32_t AudioDeviceRate(uint32_t device);
// Appends the frames rendered since the last call (interleaved 16-bit stereo); returns frames.
size_t AudioTake(uint32_t device, std::vector<int16_t>& frames);
std::vector<cBufferState> AudioBuffers();
// Up to bytes of a buffer's sample data from offset.
std::vector<uint8_t> AudioBufferData(uint32_t id, uint32_t offset, size_t bytes);

// Whether the module's start-up of the speakers got through (an object with its cooperative level
// and the primary format set); if not, step is the software DirectSound's name of the first step
// not done.
bool AudioStarted(std::string& step);

// Device faults in the software DirectSound.
// The buffers of a device (0 primary, 1 voice, -1 both) are lost and stay lost.
void AudioLoseBuffers(int32_t device);
// Lost buffers can be restored again and no step is refused any more.
void AudioDeviceBack();
// The next `times` calls of the step (-1: every call) are refused with code; the steps are numbered
// as DeviceStepByName numbers them.
void AudioFailStep(uint32_t step, int32_t code, int32_t times);
}  // namespace bench::sys
