// The timeline: an SVG drawing of the run: one row per sound slot with its state and volume over
// time, the mix envelope of each device, and bands and marks for the simulator's pause and sound,
// the module's mutes, the message boxes, the scenario's actions and its failed expectations.
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "outputs.h"
#include "text.h"

namespace bench {

namespace {

constexpr double kWidth = 1280.0;
constexpr double kLabel = 280.0;  // the label column
constexpr double kRight = 24.0;
constexpr double kPlot = kWidth - kLabel - kRight;
constexpr double kSlotHeight = 34.0;
constexpr double kMixHeight = 56.0;
constexpr double kPlotHeight = 48.0;
constexpr double kBandHeight = 14.0;
constexpr double kGap = 6.0;

constexpr const char* kStateColour[] = {"none", "#4e79a7", "#59a14f", "#e15759"};

std::string Escape(const std::string& text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      default:
        // Control characters are not allowed in XML 1.0 text; line breaks read as blanks.
        out += static_cast<unsigned char>(c) < 0x20 ? ' ' : c;
    }
  }
  return out;
}

std::string F(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", v);
  return text;
}

class cSvg {
 public:
  explicit cSvg(double endMs) : endMs_(endMs > 0 ? endMs : 1.0) {}
  double X(double ms) const { return kLabel + ms / endMs_ * kPlot; }
  void Add(const std::string& s) { body_ += s + "\n"; }
  void Rect(double x, double y, double w, double h, const std::string& fill, const std::string& title = "",
            const std::string& extra = "") {
    std::string r = "<rect x=\"" + F(x) + "\" y=\"" + F(y) + "\" width=\"" + F(std::max(w, 0.5)) + "\" height=\"" + F(h) +
                    "\" fill=\"" + fill + "\"" + extra;
    if (title.empty()) {
      Add(r + "/>");
    } else {
      Add(r + "><title>" + Escape(title) + "</title></rect>");
    }
  }
  void Text(double x, double y, const std::string& text, const std::string& extra = "") {
    Add("<text x=\"" + F(x) + "\" y=\"" + F(y) + "\"" + extra + ">" + Escape(text) + "</text>");
  }
  const std::string& Body() const { return body_; }

 private:
  double endMs_;
  std::string body_;
};

// Runs of samples with the same value of key: calls draw(fromMs, toMs, value) for each.
void Runs(const std::vector<cSample>& samples, const std::function<int(const cSample&)>& key,
          const std::function<void(double, double, int)>& draw) {
  double start = 0.0;
  double previousEnd = 0.0;
  int current = samples.empty() ? 0 : key(samples[0]);
  for (const cSample& s : samples) {
    int k = key(s);
    if (k != current) {
      draw(start, previousEnd, current);
      start = previousEnd;
      current = k;
    }
    previousEnd = static_cast<double>(s.ms);
  }
  if (!samples.empty()) draw(start, previousEnd, current);
}

double TickStep(double seconds) {
  for (double step : {0.5, 1.0, 2.0, 5.0, 10.0, 15.0, 30.0, 60.0, 120.0, 300.0, 600.0}) {
    if (seconds / step <= 20.0) return step;
  }
  return 1200.0;
}

std::string SecondsLabel(double ms) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f s", ms / 1000.0);
  return text;
}

}  // namespace

bool WriteTimeline(const cBench& bench, const std::string& path, std::string& error) {
  const std::vector<cSample>& samples = bench.Samples();
  const double endMs = samples.empty() ? 1000.0 : static_cast<double>(samples.back().ms);
  const cConfigView& view = bench.View();
  cSvg svg(endMs);
  double y = 64.0;

  // Time axis.
  const double step = TickStep(endMs / 1000.0);
  svg.Add("<g class=\"axis\">");
  for (double t = 0.0; t <= endMs / 1000.0 + 1e-9; t += step) {
    const double x = svg.X(t * 1000.0);
    svg.Add("<line x1=\"" + F(x) + "\" y1=\"" + F(y - 8) + "\" x2=\"" + F(x) + "\" y2=\"" + F(y) +
            "\" stroke=\"#888\"/>");
    char label[32];
    std::snprintf(label, sizeof label, step < 1.0 ? "%.1f s" : "%.0f s", t);
    svg.Text(x, y - 12, label, " class=\"tick\" text-anchor=\"middle\"");
  }
  svg.Add("</g>");
  const double plotTop = y;

  // One row per plotted simulator variable, above the sounds: its value as a line from the
  // lowest value of the run (bottom) to the highest (top).
  const std::vector<std::string>& plots = bench.Setup().plots;
  for (size_t p = 0; p < plots.size(); ++p) {
    double low = INFINITY, high = -INFINITY;
    for (const cSample& x : samples) {
      if (p < x.plots.size() && std::isfinite(x.plots[p])) {
        low = std::min(low, x.plots[p]);
        high = std::max(high, x.plots[p]);
      }
    }
    svg.Add("<g class=\"plot\" data-var=\"" + Escape(plots[p]) + "\">");
    svg.Rect(kLabel, y, kPlot, kPlotHeight, "#f5f8f3");
    svg.Text(8, y + 14, plots[p], " class=\"label\"");
    if (!std::isfinite(low)) {
      svg.Text(8, y + 28, "never set", " class=\"file\"");
    } else {
      svg.Text(8, y + 28, NumberText(low) + " to " + NumberText(high), " class=\"file\"");
      const double span = high > low ? high - low : 1.0;
      std::string points;
      for (const cSample& x : samples) {
        if (p >= x.plots.size() || !std::isfinite(x.plots[p])) continue;
        const double vy = y + kPlotHeight - 3 - (x.plots[p] - low) / span * (kPlotHeight - 6);
        points += F(svg.X(static_cast<double>(x.ms))) + "," + F(vy) + " ";
      }
      svg.Add("<polyline class=\"value\" fill=\"none\" stroke=\"#2f6f3e\" stroke-width=\"1.5\" points=\"" + points + "\"/>");
    }
    svg.Add("</g>");
    y += kPlotHeight + kGap;
  }

  // One row per sound slot: its state as coloured bars, its volume as a line.
  for (size_t s = 0; s < view.slots.size(); ++s) {
    const cSlotView& slot = view.slots[s];
    svg.Add("<g class=\"slot\" data-slot=\"" + slot.number + "\">");
    svg.Rect(kLabel, y, kPlot, kSlotHeight, "#f3f3f3");
    svg.Text(8, y + 14, slot.number + "  " + slot.commandVar, " class=\"label\"");
    svg.Text(8, y + 28, LastPart(slot.file), " class=\"file\"");
    Runs(
        samples, [s](const cSample& x) { return s < x.slots.size() ? static_cast<int>(x.slots[s].state) : 0; },
        [&](double from, double to, int state) {
          if (state == 0) return;
          svg.Rect(svg.X(from), y + 3, svg.X(to) - svg.X(from), kSlotHeight - 6, kStateColour[state],
                   std::string(SlotStateName(static_cast<eSlotState>(state))) + " " + SecondsLabel(from) + " to " +
                       SecondsLabel(to),
                   " class=\"state\" opacity=\"0.85\"");
        });
    // Volume: full volume at the top of the row, silence (-10000) at its bottom.
    std::string points;
    auto flush = [&]() {
      if (!points.empty()) svg.Add("<polyline class=\"volume\" fill=\"none\" stroke=\"#222\" stroke-width=\"1.5\" points=\"" + points + "\"/>");
      points.clear();
    };
    double previous = 0.0;
    for (const cSample& x : samples) {
      if (s >= x.slots.size() || !x.slots[s].hasBuffer) {
        flush();
      } else {
        const double v = std::clamp(x.slots[s].volume, -10000, 0);
        const double vy = y + 3 + (-v / 10000.0) * (kSlotHeight - 6);
        if (points.empty()) points += F(svg.X(previous)) + "," + F(vy) + " ";
        points += F(svg.X(static_cast<double>(x.ms))) + "," + F(vy) + " ";
      }
      previous = static_cast<double>(x.ms);
    }
    flush();
    // Frequency: the file's own rate at the middle of the row, an octave up at its top and down
    // at its bottom; each stretch of one rate carries it in hertz.
    const double ownRate = s < bench.SlotFacts().size() && bench.SlotFacts()[s].rate > 0 ? bench.SlotFacts()[s].rate : 0.0;
    Runs(
        samples,
        [s](const cSample& x) {
          return s < x.slots.size() && x.slots[s].hasBuffer ? static_cast<int>(x.slots[s].frequency) : -1;
        },
        [&](double from, double to, int hz) {
          if (hz <= 0 || ownRate <= 0.0) return;
          const double octaves = std::clamp(std::log2(hz / ownRate), -1.0, 1.0);
          const double fy = y + kSlotHeight / 2 - octaves * (kSlotHeight / 2 - 3);
          svg.Add("<line class=\"frequency\" x1=\"" + F(svg.X(from)) + "\" y1=\"" + F(fy) + "\" x2=\"" + F(svg.X(to)) +
                  "\" y2=\"" + F(fy) + "\" stroke=\"#e8a33d\" stroke-width=\"2\" stroke-dasharray=\"6 2\"><title>" +
                  Escape("frequency " + std::to_string(hz) + " Hz " + SecondsLabel(from) + " to " + SecondsLabel(to)) +
                  "</title></line>");
        });
    svg.Add("</g>");
    y += kSlotHeight + kGap;
  }

  // The mix envelope of each device: its peak per update on a decibel scale (-60 dBFS at the
  // middle line, full scale at the edge), mirrored around the middle.
  for (uint32_t d = 0; d < 2; ++d) {
    if (d == 1 && !bench.DevicePlayed(1)) continue;
    svg.Add(std::string("<g class=\"mix\" data-device=\"") + (d == 0 ? "primary" : "voice") + "\">");
    svg.Rect(kLabel, y, kPlot, kMixHeight, "#f7f7fb");
    svg.Text(8, y + 20, d == 0 ? "mix, primary device" : "mix, voice device", " class=\"label\"");
    const double mid = y + kMixHeight / 2;
    std::string upper, lower;
    std::vector<std::string> lowerParts;  // the lower edge runs back: joined in reverse
    double previous = 0.0;
    for (const cSample& x : samples) {
      const double db = x.peak[d] > 0.0 ? 20.0 * std::log10(x.peak[d]) : -120.0;
      const double a = std::clamp((db + 60.0) / 60.0, 0.0, 1.0) * (kMixHeight / 2 - 2);
      upper += F(svg.X(previous)) + "," + F(mid - a) + " " + F(svg.X(static_cast<double>(x.ms))) + "," + F(mid - a) + " ";
      lowerParts.push_back(F(svg.X(static_cast<double>(x.ms))) + "," + F(mid + a) + " " + F(svg.X(previous)) + "," + F(mid + a) + " ");
      previous = static_cast<double>(x.ms);
    }
    for (auto part = lowerParts.rbegin(); part != lowerParts.rend(); ++part) lower += *part;
    if (!samples.empty()) {
      svg.Add("<polygon class=\"envelope\" fill=\"#76b7b2\" stroke=\"#3d7f7a\" stroke-width=\"0.5\" points=\"" + upper +
              lower + "\"/>");
    }
    svg.Add("</g>");
    y += kMixHeight + kGap;
  }

  // Bands: the simulator's pause and sound, and the module's mutes.
  struct cBand {
    const char* name;
    const char* cls;
    const char* colour;
    std::function<int(const cSample&)> key;
  };
  const cBand bands[] = {
      {"simulation paused", "paused", "#f28e2b", [](const cSample& x) { return x.paused ? 1 : 0; }},
      {"simulator sound off", "sound-off", "#b07aa1", [](const cSample& x) { return x.soundOff ? 1 : 0; }},
      {"SoundIsMuted", "muted", "#9c755f", [](const cSample& x) { return x.soundIsMuted ? 1 : 0; }},
      {"UserMutedSounds", "user-muted", "#ff9da7", [](const cSample& x) { return x.userMuted ? 1 : 0; }},
  };
  for (const cBand& band : bands) {
    svg.Add(std::string("<g class=\"band ") + band.cls + "\">");
    svg.Rect(kLabel, y, kPlot, kBandHeight, "#fafafa");
    svg.Text(8, y + 11, band.name, " class=\"label small\"");
    Runs(samples, band.key, [&](double from, double to, int on) {
      if (on == 0) return;
      svg.Rect(svg.X(from), y + 1, svg.X(to) - svg.X(from), kBandHeight - 2, band.colour,
               std::string(band.name) + " " + SecondsLabel(from) + " to " + SecondsLabel(to));
      // A pause shades every row above it too: the whole simulator stands still.
      if (std::strcmp(band.cls, "paused") == 0) {
        svg.Rect(svg.X(from), plotTop, svg.X(to) - svg.X(from), y - plotTop, band.colour, "",
                 " class=\"pause-shade\" opacity=\"0.12\"");
      }
    });
    svg.Add("</g>");
    y += kBandHeight + 2;
  }
  y += kGap;

  // Scenario actions as ticks under the bands, message boxes as lines across every row.
  svg.Add("<g class=\"actions\">");
  svg.Text(8, y + 11, "scenario actions", " class=\"label small\"");
  if (bench.MarksLeftOut() > 0) {
    svg.Text(8, y + 24, std::to_string(bench.MarksLeftOut()) + " more not drawn (the first " +
                            std::to_string(cBench::kMaxMarks) + " are)", " class=\"file\"");
  }
  for (const cActionMark& m : bench.Marks()) {
    const double x = svg.X(static_cast<double>(m.ms));
    svg.Add("<line x1=\"" + F(x) + "\" y1=\"" + F(y) + "\" x2=\"" + F(x) + "\" y2=\"" + F(y + kBandHeight) +
            "\" stroke=\"#333\" stroke-width=\"1.5\"><title>" + Escape(SecondsLabel(static_cast<double>(m.ms)) + ": " + m.text) +
            "</title></line>");
  }
  svg.Add("</g>");
  y += kBandHeight + kGap;
  // Failed expectations as crosses in a row of their own and lines across every row.
  svg.Add("<g class=\"failures\">");
  svg.Text(8, y + 11, "failed expectations", " class=\"label small\"");
  for (const cActionMark& m : bench.FailedExpectations()) {
    const double x = svg.X(static_cast<double>(m.ms));
    const double c = y + kBandHeight / 2;
    svg.Add("<g class=\"failed\"><title>" + Escape(SecondsLabel(static_cast<double>(m.ms)) + " FAILED " + m.text) +
            "</title><line x1=\"" + F(x) + "\" y1=\"" + F(plotTop) + "\" x2=\"" + F(x) + "\" y2=\"" + F(y) +
            "\" stroke=\"#c00\" stroke-width=\"0.8\" opacity=\"0.6\"/><path d=\"M" + F(x - 5) + "," + F(c - 5) + " L" +
            F(x + 5) + "," + F(c + 5) + " M" + F(x - 5) + "," + F(c + 5) + " L" + F(x + 5) + "," + F(c - 5) +
            "\" stroke=\"#c00\" stroke-width=\"2.5\"/></g>");
  }
  svg.Add("</g>");
  y += kBandHeight + kGap;
  svg.Add("<g class=\"boxes\">");
  const auto& boxes = bench.Host().MessageBoxes();
  if (boxes.size() > cBench::kMaxMarks) {
    svg.Text(8, y + 11, std::to_string(boxes.size() - cBench::kMaxMarks) + " more message boxes not drawn", " class=\"file\"");
  }
  for (size_t i = 0; i < boxes.size() && i < cBench::kMaxMarks; ++i) {
    const subst_host::cMessageBox& box = boxes[i];
    const double x = svg.X(static_cast<double>(std::min<uint64_t>(box.timeMs, static_cast<uint64_t>(endMs))));
    const std::string title = SecondsLabel(static_cast<double>(box.timeMs)) + " message box \"" + box.caption + "\": " + box.text;
    svg.Add("<g class=\"box\"><title>" + Escape(title) + "</title><line x1=\"" + F(x) + "\" y1=\"" + F(plotTop) +
            "\" x2=\"" + F(x) + "\" y2=\"" + F(y) + "\" stroke=\"#d62728\" stroke-dasharray=\"4 3\"/><path d=\"M" +
            F(x - 5) + "," + F(y) + " L" + F(x + 5) + "," + F(y) + " L" + F(x) + "," + F(y - 8) +
            " Z\" fill=\"#d62728\"/></g>");
  }
  svg.Add("</g>");
  y += 14;

  // Legend.
  struct cKey {
    const char* name;
    const char* colour;
  };
  const cKey legend[] = {{"playing once", kStateColour[1]}, {"looping", kStateColour[2]},
                         {"failed", kStateColour[3]},       {"paused", "#f28e2b"},
                         {"sound off", "#b07aa1"},          {"muted", "#9c755f"},
                         {"user muted", "#ff9da7"},         {"message box", "#d62728"},
                         {"frequency", "#e8a33d"},          {"failed expectation", "#c00"}};
  svg.Add("<g class=\"legend\">");
  double lx = kLabel;
  for (const cKey& k : legend) {
    svg.Rect(lx, y, 12, 12, k.colour);
    svg.Text(lx + 16, y + 10, k.name, " class=\"small\"");
    lx += 16 + 8.0 * static_cast<double>(std::strlen(k.name)) + 18;
  }
  svg.Text(kLabel, y + 28, "The line in a sound's row is its buffer volume (top: full, bottom: silent), the dashed one its frequency (middle: the file's rate, top and bottom: an octave up and down); the mix is drawn in decibels, -60 to 0 dBFS.", " class=\"small\"");
  svg.Add("</g>");
  y += 40;

  FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) {
    error = path + ": cannot write: " + std::strerror(errno);
    return false;
  }
  // A long run is drawn from merged samples: say so.
  const uint32_t stride = bench.SampleLog().Stride();
  const std::string thinned = stride > 1 ? ", drawn as " + std::to_string(samples.size()) + " samples of " +
                                               std::to_string(stride) + " updates each"
                                         : "";
  std::string title = "gaugebench: " + (view.configPath.empty() ? bench.Setup().gauge : view.configPath);
  std::fprintf(file,
               "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
               "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%.0f\" height=\"%.0f\" viewBox=\"0 0 %.0f %.0f\" "
               "font-family=\"sans-serif\" font-size=\"12\">\n"
               "<style>.label{font-size:12px;fill:#222}.file{font-size:10px;fill:#666}.small{font-size:10px;fill:#444}"
               ".tick{font-size:10px;fill:#555}</style>\n"
               "<rect width=\"100%%\" height=\"100%%\" fill=\"white\"/>\n"
               "<text x=\"8\" y=\"22\" font-size=\"15\" font-weight=\"bold\">%s</text>\n"
               "<text x=\"8\" y=\"38\" class=\"small\">%s s of host time, %llu updates at %u per second%s</text>\n",
               kWidth, y, kWidth, y, Escape(title).c_str(), F(endMs / 1000.0).c_str(),
               static_cast<unsigned long long>(bench.Updates()), bench.Setup().rate, thinned.c_str());
  std::fputs(svg.Body().c_str(), file);
  std::fputs("</svg>\n", file);
  const bool ok = std::ferror(file) == 0;
  if (std::fclose(file) != 0 || !ok) {
    error = path + ": write failed";
    return false;
  }
  return true;
}

}  // namespace bench
