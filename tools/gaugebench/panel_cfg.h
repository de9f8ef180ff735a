// The aircraft's panel.cfg as the bench reads it: the gauges it places, the sound gauge's
// parameter, and which of them are XML gauges the bench can run.
#pragma once

#include <string>
#include <vector>

namespace bench {

// Missing: nothing of the folder's name is found (no folder, cabinet or module file);
// UnknownGauge: the folder or module is there but has no gauge of that name.
enum class ePanelGaugeKind { Xml, Cabinet, SoundModule, OtherModule, UnknownGauge, Missing };

struct cPanelGauge {
  std::string entry;  // "gauge00" as written
  int line = 0;       // in panel.cfg
  std::string folder, name;  // "Folder!Name"
  ePanelGaugeKind kind = ePanelGaugeKind::Missing;
  std::string file;     // the native path of what was found (XML file, cabinet, module or folder)
  std::string closest;  // for UnknownGauge and Missing: the name likely meant ("" when none is close)
  // The text after the last comma, when the line has the name, x, y, width, height and more.
  bool hasParam = false;
  std::string param;
  // A parameter glued to the last number without its comma ("1 .\x.ini"): the text after the number.
  std::string gluedParam;
};

struct cPanel {
  std::string cfgPath;  // native
  std::vector<cPanelGauge> gauges;  // in the file's order
  std::vector<std::pair<int, std::string>> problems;  // lines the simulator cannot read as meant
};

// panel.cfg beside the configuration file, else in a "panel" folder beside it; "" when none.
// configFile: the configuration file's host path (Windows form).
std::string FindPanelCfg(const std::string& configFile);

// Reads every gaugeNN= line; each gauge is looked for as Folder/Name.xml in the panel.cfg's
// folder, then in the simulator's Gauges folder, then as a cabinet or a module file. Names are
// matched without regard to case. false with error when the file cannot be read or is not text.
// Bounded: a file of at most kPanelCfgMaxBytes, lines of at most kPanelLineMaxBytes, and at most
// kPanelMaxGauges gauge lines are read.
bool ReadPanelCfg(const std::string& cfgPath, const std::string& simRoot, cPanel& panel, std::string& error);

inline constexpr size_t kPanelCfgMaxBytes = 16u << 20;
inline constexpr size_t kPanelLineMaxBytes = 4096;
inline constexpr size_t kPanelMaxGauges = 1000;

// The module's one gauge, as panel.cfg names it.
inline constexpr const char* kSoundModuleFolder = "kzo_fsx_xml_sound";
inline constexpr const char* kSoundGaugeName = "Sound";

// What the run header says about one gauge line.
std::string PanelGaugeText(const cPanelGauge& gauge, bool withLine = true);

}  // namespace bench
