// Helpers of the audio tests: captured message boxes, environment variables, scratch folders, WAV files.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "../platform/scratch_folder.h"
#include "winsys/winsys_control.h"

struct cShownBox {
  std::string text;
  std::string caption;
  int icon;
};

// Collects every message box shown while it lives.
class cBoxCapture {
 public:
  cBoxCapture() { winsys_set_dialog_sink(&Sink, this); }
  ~cBoxCapture() { winsys_set_dialog_sink(nullptr, nullptr); }
  cBoxCapture(const cBoxCapture&) = delete;
  std::vector<cShownBox> boxes;

 private:
  static void Sink(void* context, const char* text, const char* caption, int icon) {
    static_cast<cBoxCapture*>(context)->boxes.push_back({text ? text : "", caption ? caption : "", icon});
  }
};

// Sets or unsets environment variables and puts the old values back.
class cEnvironmentGuard {
 public:
  ~cEnvironmentGuard() {
    for (auto& [name, value] : saved_) {
      if (value) setenv(name.c_str(), value->c_str(), 1);
      else unsetenv(name.c_str());
    }
  }
  void Set(const std::string& name, const std::optional<std::string>& value) {
    if (saved_.find(name) == saved_.end()) {
      const char* old = std::getenv(name.c_str());
      saved_[name] = old ? std::optional<std::string>(old) : std::nullopt;
    }
    if (value) setenv(name.c_str(), value->c_str(), 1);
    else unsetenv(name.c_str());
  }

 private:
  std::map<std::string, std::optional<std::string>> saved_;
};

// Writes a RIFF/WAVE file with a 16-byte "fmt " chunk and the given sample bytes.
bool WriteWaveFile(const std::filesystem::path& path, uint16_t formatTag, uint16_t channels, uint32_t rate,
                   uint16_t bits, const std::vector<uint8_t>& data);
// A 16-bit mono PCM tone of the given number of frames (a square wave, easy to recognise).
std::vector<uint8_t> Pcm16Tone(uint32_t frames);
