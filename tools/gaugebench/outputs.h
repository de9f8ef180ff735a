// The files a run writes: the mix as WAV, the variable changes as CSV, the timeline as SVG.
#pragma once

#include <string>

#include "bench.h"

namespace bench {

// Writes the primary device's mix to path and, when the voice device played anything, the voice
// mix to the same name with "-voice" before the extension. Returns the files written, or an error.
bool WriteMix(const cBench& bench, const std::string& path, std::string& written, std::string& error);

// Every named-variable change: time, name, old and new value, and who wrote it.
bool WriteTrace(const cBench& bench, const std::string& path, std::string& error);

// One row per sound slot (state and volume over time), the mix envelope and the event markers.
bool WriteTimeline(const cBench& bench, const std::string& path, std::string& error);

// The voice file's name for a mix file name.
std::string VoicePath(const std::string& path);

}  // namespace bench
