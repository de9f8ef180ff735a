// Starting from the aircraft: its panel.cfg gives the sound gauge's parameter and the XML gauges,
// and the gauge lines the simulator would silently skip are named.
#pragma once

#include <string>
#include <vector>

#include "bench.h"

namespace bench {

// --aircraft DIR (relative to the simulator's folder) or --panel FILE: reads the panel.cfg into
// setup.panelCfg and, without --param, takes the sound gauge's parameter from its line. false
// with a one-line error when the folder or the file is not there or cannot be read.
bool ResolveAircraft(const cOptions& options, cSetup& setup, std::string& error);

// Where the XML gauges come from: --xml or "xml" lines, else the panel.cfg.
struct cXmlPlan {
  std::string panelCfg;  // native; empty when none was read
  cPanel panel;
  bool panelRead = false;
  std::vector<cXmlSource> sources;
  std::vector<std::string> notes;  // why none were looked for, or why the panel.cfg was not read
};
cXmlPlan PlanXmlGauges(const cSetup& setup, const cConfigView& view);

// A gauge line the simulator would skip or read otherwise than meant.
struct cPanelFinding {
  std::string where;  // "panel.cfg:LINE" (native path); empty when the text names the file
  std::string text;
};
std::vector<cPanelFinding> LintPanel(const cXmlPlan& plan, const cSetup& setup);
std::string PanelFindingText(const cPanelFinding& finding);

}  // namespace bench
