// The benchmarks' world: fake host, substitute system and DirectSound, module state, scratch files.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "hostlink/host_gauge_interface.h"
#include "support/fake_host.h"

// One world at a time: the module's state and the fake host are process-wide.
class cBenchWorld {
 public:
  cBenchWorld();
  ~cBenchWorld();
  cBenchWorld(const cBenchWorld&) = delete;
  cBenchWorld& operator=(const cBenchWorld&) = delete;

  // The folder holding the module file; the configuration and the WAV files go under it.
  const std::string& ModuleFolder() const { return moduleFolder_; }
  // Writes a file under the module folder (making its folders); returns its POSIX path.
  std::string WriteFile(const std::string& relative, const std::string& bytes) const;
  // A 16-bit PCM WAV under the module folder: a square wave of the given length at 44100 Hz.
  std::string WriteWave(const std::string& relative, uint16_t channels, uint32_t milliseconds) const;

  // The update that settles the configuration: locate the file named by the parameter
  // (relative to the module folder), read it and build the slot table. False when it failed.
  bool LoadConfiguration(const char* parameter);
  // The audio manager started and the frame running, as after the start-up block.
  bool StartAudio();
  // One gauge update as the host's before-update service runs it; the pause probe moves on.
  void Update();

  int32_t BoxesShown() const { return boxes_; }
  cFakeHost& Host() { return *host_; }

 private:
  static void CountBox(void* context, const char*, const char*, int);

  std::string root_;
  std::string moduleFolder_;
  std::optional<std::string> savedAppData_;
  std::unique_ptr<cFakeHost> host_;
  void* mainWindow_ = nullptr;
  int32_t boxes_ = 0;
  cGaugeHeader gauge_{};
  std::string parameter_;
};

// The configuration text of count slots, each with its own command variable and sound file
// "wav\loop_NN.wav" at -600 hundredths of a decibel; with controls, every slot also has a volume,
// pan and frequency variable (all five slot sections filled).
std::string SlotConfigText(int32_t count, bool controls);
// The sound file name of slot index in that configuration, relative to the module folder.
std::string SlotWaveName(int32_t index);
