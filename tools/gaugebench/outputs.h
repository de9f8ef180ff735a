// The files a run writes after it: the timeline as SVG (the mix and the trace stream through
// cBench::RenderTo and cBench::TraceTo).
#pragma once

#include <string>

#include "bench.h"

namespace bench {

// One row per sound slot (state and volume over time), the mix envelope and the event markers.
bool WriteTimeline(const cBench& bench, const std::string& path, std::string& error);

// The voice file's name for a mix file name.
std::string VoicePath(const std::string& path);

}  // namespace bench
