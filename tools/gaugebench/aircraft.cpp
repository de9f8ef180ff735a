// Starting from the aircraft: --aircraft and --panel, the XML gauges its panel.cfg names, and the
// lint of the gauge lines the simulator skips without a word.
#include "aircraft.h"

#include <filesystem>
#include <system_error>

#include "text.h"

namespace bench {

namespace {

namespace fs = std::filesystem;

std::string FirstFile(const std::vector<std::string>& candidates) {
  for (const std::string& c : candidates) {
    std::string found = ExistingFile(c);
    if (!found.empty()) return found;
  }
  return "";
}

const cPanelGauge* SoundGauge(const cPanel& panel) {
  for (const cPanelGauge& g : panel.gauges) {
    if (g.kind == ePanelGaugeKind::SoundModule) return &g;
  }
  return nullptr;
}

// A line that names the sound module by a near miss (its folder or its gauge misspelt).
bool NearSoundGauge(const cPanelGauge& g) {
  return (g.kind == ePanelGaugeKind::UnknownGauge && Lowered(g.folder) == kSoundModuleFolder) ||
         (g.kind == ePanelGaugeKind::Missing && g.closest == kSoundModuleFolder);
}

}  // namespace

bool ResolveAircraft(const cOptions& options, cSetup& setup, std::string& error) {
  if (!options.aircraft && !options.panel) return true;
  std::string cfg;
  if (options.aircraft) {
    const std::string& given = *options.aircraft;
    const bool absolute = !given.empty() && (given[0] == '/' || given[0] == '\\' || given.find(':') != std::string::npos);
    const std::string path = absolute ? given : setup.simRoot + "\\" + given;
    const std::string folder = NativeFormOf(path);
    std::error_code ec;
    if (given.empty() || folder.empty() || !fs::is_directory(folder, ec)) {
      const std::string what = WhatIsThere(path);
      error = "the aircraft folder \"" + given + "\" " + (what.empty() ? "is not in " : "is " + what + " in ") +
              setup.simRoot + ": give --aircraft relative to --sim-root (for example \"SimObjects\\Airplanes\\My Plane\"), "
              "or the panel.cfg with --panel FILE";
      return false;
    }
    cfg = FirstFile({path + "\\panel\\panel.cfg", path + "\\panel.cfg"});
    if (cfg.empty()) {
      error = "the aircraft folder " + folder + " has no panel\\panel.cfg: name the aircraft's panel.cfg with --panel FILE";
      return false;
    }
  } else {
    std::error_code ec;
    const fs::path p = fs::absolute(*options.panel, ec);
    cfg = ec ? *options.panel : p.lexically_normal().string();
    if (!fs::is_regular_file(cfg, ec)) {
      const std::string what = WhatIsThere(cfg);
      error = "the panel.cfg " + cfg + (what.empty() ? " does not exist" : " is " + what) +
              ": give the aircraft's panel.cfg with --panel FILE, or its folder with --aircraft DIR";
      return false;
    }
  }
  cPanel panel;
  if (!ReadPanelCfg(cfg, setup.simRoot, panel, error)) return false;
  setup.panelCfg = cfg;
  if (options.param) return true;
  // The simulator hands the module the text after the last comma of its line, or nothing.
  setup.hasParam = false;
  setup.param.clear();
  if (const cPanelGauge* g = SoundGauge(panel); g != nullptr && g->hasParam) {
    setup.hasParam = true;
    setup.param = g->param;
    setup.paramLine = g->line;
  }
  return true;
}

cXmlPlan PlanXmlGauges(const cSetup& setup, const cConfigView& view) {
  cXmlPlan plan;
  const bool fromPanel = !setup.noXml && setup.xmlFiles.empty();
  if (setup.noXml) {
    plan.notes.push_back("no XML gauges (--no-xml or \"xml none\")");
  } else if (!setup.xmlFiles.empty()) {
    for (const std::string& f : setup.xmlFiles) plan.sources.push_back({f, fs::path(f).stem().string()});
  }
  plan.panelCfg = setup.panelCfg;
  if (plan.panelCfg.empty() && fromPanel) {
    if (!view.located || view.configPath.empty()) {
      plan.notes.push_back("no configuration file: no panel.cfg to find XML gauges from");
    } else {
      plan.panelCfg = FindPanelCfg(view.configPath);
      if (plan.panelCfg.empty()) {
        plan.notes.push_back("no panel.cfg beside " + view.configPath +
                             " or in a panel folder there: no XML gauges (give --aircraft DIR, --panel FILE or --xml FILE)");
      }
    }
  }
  if (plan.panelCfg.empty()) return plan;
  std::string error;
  if (!ReadPanelCfg(plan.panelCfg, setup.simRoot, plan.panel, error)) {
    plan.notes.push_back(error);
    return plan;
  }
  plan.panelRead = true;
  if (!fromPanel) return plan;
  for (const cPanelGauge& g : plan.panel.gauges) {
    if (g.kind == ePanelGaugeKind::Xml) plan.sources.push_back({g.file, g.name});
  }
  return plan;
}

std::vector<cPanelFinding> LintPanel(const cXmlPlan& plan, const cSetup& setup) {
  std::vector<cPanelFinding> out;
  if (!plan.panelRead) {
    // A panel.cfg found beside the configuration that cannot be read hides the XML gauges.
    if (!plan.panelCfg.empty()) {
      for (const std::string& n : plan.notes) out.push_back({"", n});  // each names the file
    }
    return out;
  }
  const std::string& cfg = plan.panelCfg;
  auto at = [&](int line) { return cfg + ":" + std::to_string(line); };
  for (const auto& [line, text] : plan.panel.problems) out.push_back({at(line), text});
  bool nearMiss = false;
  bool anyXml = false;
  for (const cPanelGauge& g : plan.panel.gauges) {
    // Gauges the bench cannot run may drive the sounds as well.
    anyXml = anyXml || g.kind == ePanelGaugeKind::Xml || g.kind == ePanelGaugeKind::Cabinet ||
             g.kind == ePanelGaugeKind::OtherModule;
    if (g.kind == ePanelGaugeKind::UnknownGauge || g.kind == ePanelGaugeKind::Missing) {
      nearMiss = nearMiss || NearSoundGauge(g);
      out.push_back({at(g.line), PanelGaugeText(g, false)});
    }
  }
  const cPanelGauge* sound = SoundGauge(plan.panel);
  if (sound == nullptr) {
    if (!nearMiss) {
      out.push_back({cfg, std::string("no gauge line places ") + kSoundModuleFolder + "!" + kSoundGaugeName +
                              ": the simulator never loads the sound module for this aircraft; add one such as "
                              "gauge00=kzo_fsx_xml_sound!Sound, 0,0,1,1, .\\SimObjects\\Airplanes\\My Plane\\panel\\sound.ini"});
    }
  } else if (!sound->hasParam) {
    const std::string id = sound->entry + "=" + sound->folder + "!" + sound->name;
    if (!sound->gluedParam.empty()) {
      out.push_back({at(sound->line), id + ": \"" + sound->gluedParam +
                                          "\" follows the height without a comma, so the module gets no parameter and "
                                          "reads no configuration: put a comma before it"});
    } else {
      out.push_back({at(sound->line), id + " has no parameter after x, y, width and height: the module reads no "
                                          "configuration and plays nothing; add \", \" and the configuration file"});
    }
  } else {
    cModuleSetting module;
    module.modulePath = setup.gauge;
    module.simulatorFolder = WithoutLastPart(setup.host.executablePath);
    module.hasParameter = true;
    module.parameter = sound->param;
    const std::string candidate = ConfigCandidate(module);
    if (ExistingFile(candidate).empty()) {
      const std::string what = WhatIsThere(candidate);
      out.push_back({at(sound->line), "the sound gauge's parameter \"" + sound->param + "\" names " + candidate +
                                          (what.empty() ? ", which does not exist" : ", which is " + what) +
                                          ": the module shows \"Config File Not Found\" and falls back to its default "
                                          "file; correct the path (\".\\\" is the simulator's folder)"});
    }
  }
  const bool xmlFromPanel = !setup.noXml && setup.xmlFiles.empty();
  if (xmlFromPanel && !anyXml) {
    out.push_back({cfg, "no XML gauge found: no gauge line names a Folder!Name whose Folder/Name.xml is in the panel "
                        "folder or the simulator's Gauges folder, so nothing writes the sounds' command variables"});
  }
  return out;
}

std::string PanelFindingText(const cPanelFinding& f) { return f.where.empty() ? f.text : f.where + ": " + f.text; }

}  // namespace bench
