// The files a run writes: the variable changes as CSV, the timeline as SVG (the mix streams
// through cBench::RenderTo).
#pragma once

#include <string>

#include "bench.h"

namespace bench {

// Every named-variable change: time, name, old and new value, and who wrote it.
bool WriteTrace(const cBench& bench, const std::string& path, std::string& error);

// One row per sound slot (state and volume over time), the mix envelope and the event markers.
bool WriteTimeline(const cBench& bench, const std::string& path, std::string& error);

// The voice file's name for a mix file name.
std::string VoicePath(const std::string& path);

}  // namespace bench
