// gaugebench check: probes the module with the parameter (or the aircraft's panel.cfg), judges
// what it did and prints each slot with what the WAV reader and the device make of it, the levels
// of each sound, the XML gauges and panel.cfg as read, then the errors and the warnings.
#include "check.h"

#include "commands.h"
#include "text.h"

namespace bench {

namespace {

void PrintLevels(const cWaveFacts& f) {
  if (!f.analysed) {
    std::printf("  levels    not measured (%s samples)\n", FormatTagName(f.formatTag).c_str());
    return;
  }
  std::string of;
  if (f.partly) {
    char text[64];
    std::snprintf(text, sizeof text, " (of its first %.1f s and its last frame)", f.analysedSeconds);
    of = text;
  }
  std::printf("  levels    peak %s, RMS %s, %llu clipped sample%s, DC offset %+.4f, loop jump %.4f%s%s\n",
              DecibelText(f.peak).c_str(), DecibelText(f.rms).c_str(), static_cast<unsigned long long>(f.clipped),
              f.clipped == 1 ? "" : "s", f.dcOffset, f.loopJump,
              f.loopJump >= kLoopClickJump ? " (clicks when looped)" : " (loops without a click)", of.c_str());
}

void PrintHeader(const cCheckFacts& facts) {
  const cSetup& setup = facts.setup;
  const cConfigView& v = facts.view;
  std::printf("gaugebench check\n");
  std::printf("  bench      %s\n", BenchVersionText().c_str());
  std::printf("  module     %s\n", ModuleText(setup.gauge).c_str());
  std::string origin;
  if (setup.paramLine > 0) origin = " (panel.cfg line " + std::to_string(setup.paramLine) + ")";
  std::printf("  parameter  %s%s\n", setup.hasParam ? ("\"" + setup.param + "\"").c_str() : "(none)", origin.c_str());
  std::printf("  simulator  %s\\fsx.exe\n", setup.simRoot.c_str());
  if (!setup.panelCfg.empty()) std::printf("  panel.cfg  %s\n", setup.panelCfg.c_str());
  if (!v.located) {
    std::printf("  config     none: without a parameter string this host (version %u.%u.%u.%u) never reads a configuration\n",
                setup.host.version[0], setup.host.version[1], setup.host.version[2], setup.host.version[3]);
  } else {
    std::printf("  config     %s%s\n", v.configPath.c_str(),
                v.configExists ? "" : " (does not exist: every key takes its default)");
    if (v.text == eFileText::kUtf16WithMark) {
      std::printf("  text       UTF-16 with a byte-order mark: read in the ANSI code page, other characters "
                  "become \"?\"\n");
    }
  }
  for (const subst_host::cMessageBox& box : facts.startBoxes) {
    if (box.icon == 0) continue;  // the module's first-tick notice names itself only
    std::printf("  module said: ");
    PrintIndented(stdout, box.text, "               ");
  }
  std::printf("  MaxSounds %d, ErrorFlag %d, GlobalCommands %s\n", v.maxSounds, v.errorFlag, v.globalCommands.c_str());
  std::printf("  variables VolumeVarIn %s, PanVarIn %s, VolumeVarOut %s, PanVarOut %s,\n", v.volumeVarIn.c_str(),
              v.panVarIn.c_str(), v.volumeVarOut.c_str(), v.panVarOut.c_str());
  std::printf("            VolumePlayed %s, PanPlayed %s, LoopPlayed %s, LoopOut %s\n", v.volumePlayed.c_str(),
              v.panPlayed.c_str(), v.loopPlayed.c_str(), v.loopOut.c_str());
  std::printf("  volume unit in the variables: %s (Old Volume Control %s)\n",
              v.percentMode ? "percent, 0 to 100" : "hundredths of a decibel, 0 full to -10000 silent",
              NumberText(facts.oldVolumeControl).c_str());
}

void PrintSlot(const cCheckFacts& facts, const cCheckReport& report, size_t i) {
  const cSlotView& s = facts.view.slots[i];
  const cSlotProbe& p = facts.slots[i];
  const cWaveFacts& f = facts.waves[i];
  std::printf("slot %s  command %s%s\n", s.number.c_str(), s.commandVar.c_str(), s.defaultCommandVar ? " (default name)" : "");
  std::printf("  file      %s%s\n", s.file.c_str(), s.defaultFile ? " (default file)" : "");
  const bool readable = !p.native.empty() && f.opened && f.code == 0;
  if (p.native.empty()) {
    std::printf("            %s\n", p.notAFile.empty() ? "does not exist" : ("is " + p.notAFile).c_str());
  } else {
    if (p.native != s.file) std::printf("            found as %s\n", p.native.c_str());
    if (!readable) {
      std::printf("  reader    %s%s\n", WaveCodeText(f.code).c_str(), f.damage.empty() ? "" : (": " + f.damage).c_str());
    } else {
      std::printf("  reader    read (code 0): %s, %u Hz, %s, %u bits, %.3f s (%u bytes)\n", FormatTagName(f.formatTag).c_str(),
                  f.rate, ChannelText(f.channels).c_str(), f.bits, f.seconds, f.dataBytes);
    }
  }
  if (s.volumeText.empty()) {
    std::printf("  volume    0 hundredths of a decibel (full)\n");
  } else if (s.volumePercent) {
    std::printf("  volume    \"%s\" is a percentage: %d hundredths of a decibel\n", s.volumeText.c_str(), s.volume);
  } else {
    std::printf("  volume    %d hundredths of a decibel\n", s.volume);
  }
  if (!s.volumeVar.empty() || !s.panVar.empty() || !s.frequencyVar.empty()) {
    std::printf("  controls  volume %s, pan %s, frequency %s\n", s.volumeVar.empty() ? "-" : s.volumeVar.c_str(),
                s.panVar.empty() ? "-" : s.panVar.c_str(), s.frequencyVar.empty() ? "-" : s.frequencyVar.c_str());
  }
  switch (report.verdicts[i]) {
    case eSlotVerdict::Unanswered:
      std::printf("  module    gave no answer to the load (its audio has not started): cannot tell whether it plays\n");
      break;
    case eSlotVerdict::NotLoaded:
      break;
    case eSlotVerdict::Plays:
      std::printf("  module    loads it on the primary device\n");
      break;
    case eSlotVerdict::CannotPlay:
      std::printf("  module    cannot load it\n");
      break;
  }
  for (const std::string& box : p.boxes) {
    std::printf("  module said: ");
    PrintIndented(stdout, box, "               ");
  }
  if (readable) PrintLevels(f);
  std::printf("\n");
}

void PrintXml(const cCheckFacts& facts) {
  std::printf("XML gauges\n");
  const cXmlPlan& plan = facts.xml;
  if (plan.panelRead) std::printf("  panel.cfg  %s\n", plan.panelCfg.c_str());
  for (const cPanelGauge& g : plan.panel.gauges) std::printf("    %s\n", PanelGaugeText(g).c_str());
  for (const std::string& n : plan.notes) std::printf("  %s\n", n.c_str());
  if (facts.xmlNames.empty()) {
    std::printf("  XML gauges: none loaded%s\n",
                plan.sources.empty() && !plan.panelRead ? " (so which slots they play is not checked)" : "");
  } else {
    std::printf("  XML gauges: ");
    for (size_t i = 0; i < facts.xmlNames.size(); ++i) std::printf("%s%s", i == 0 ? "" : ", ", facts.xmlNames[i].c_str());
    std::printf("\n");
  }
  std::printf("\n");
}

void PrintFindings(const cCheckReport& report) {
  const size_t errors = report.Count(eSeverity::Error);
  if (errors > 0) {
    std::printf("errors: %zu\n", errors);
    for (const cCheckFinding& f : report.findings) {
      if (f.severity == eSeverity::Error) std::printf("  %s\n", f.text.c_str());
    }
  }
  std::printf("warnings: %zu\n", report.Count(eSeverity::Warning));
  for (const cCheckFinding& f : report.findings) {
    if (f.severity == eSeverity::Warning) std::printf("  %s\n", f.text.c_str());
  }
}

void PrintResult(const cCheckFacts& facts, const cCheckReport& report) {
  const size_t slots = facts.view.slots.size();
  if (!facts.built) {
    std::printf("result: no slot table, nothing can play");
  } else if (std::printf("result: %zu slot%s, ", slots, slots == 1 ? "" : "s"); slots == 0) {
    std::printf("nothing can ever play");
  } else {
    if (report.unanswered > 0) {
      std::printf("cannot tell for %zu (the module gave no answer: its audio has not started, no audio device?)",
                  report.unanswered);
      if (!report.cannotPlay.empty()) std::printf(", ");
    }
    if (report.cannotPlay.empty()) {
      if (report.unanswered == 0) std::printf("every slot can play");
    } else {
      std::string list;
      for (size_t i = 0; i < report.cannotPlay.size(); ++i) list += (i == 0 ? "" : ", ") + report.cannotPlay[i];
      std::printf("%zu cannot play (%s %s)", report.cannotPlayCount, report.cannotPlayCount == 1 ? "slot" : "slots",
                  list.c_str());
    }
  }
  const size_t others = report.Count(eSeverity::Error) - report.cannotPlay.size() - report.aircraftErrors;
  if (others > 0) std::printf("; %zu error%s in the configuration", others, others == 1 ? "" : "s");
  if (report.aircraftErrors > 0) {
    std::printf("; %zu error%s in the panel.cfg and the XML gauges", report.aircraftErrors,
                report.aircraftErrors == 1 ? "" : "s");
  }
  std::printf("\n");
}

}  // namespace

void PrintCheck(const cCheckFacts& facts, const cCheckReport& report) {
  PrintHeader(facts);
  std::printf("\n");
  if (!facts.built) std::printf("slots     none: the module built no slot table\n\n");
  for (size_t i = 0; facts.built && i < facts.view.slots.size(); ++i) {
    const size_t last = KeylessRunEnd(facts, i);
    if (KeylessSlot(facts.view.slots[i], facts.slots[i]) && last > i) {
      std::printf("slots %s to %s  no keys in any section: default command variables kzo_xml_id_NN, default files\n"
                  "  ./Sound/kzo/kzo_xml_NN.wav, none of which exists\n\n",
                  facts.view.slots[i].number.c_str(), facts.view.slots[last].number.c_str());
      i = last;
      continue;
    }
    PrintSlot(facts, report, i);
  }
  PrintXml(facts);
  PrintFindings(report);
  PrintResult(facts, report);
}

int CheckCommand(const cOptions& options) {
  std::string error;
  cScenario scenario;
  if (!options.scenario.empty() && !LoadScenario(options.scenario, scenario, error)) {
    std::fprintf(stderr, "gaugebench: %s\n", error.c_str());
    return kExitUsage;
  }
  cSetup setup;
  if (!ResolveSetup(options, options.scenario.empty() ? nullptr : &scenario.header, setup, error)) {
    std::fprintf(stderr, "gaugebench: %s\n", error.c_str());
    return kExitUsage;
  }
  cCheckFacts facts;
  if (!ProbeModule(setup, facts, error)) {
    std::fprintf(stderr, "gaugebench: %s\n", error.c_str());
    return kExitUsage;
  }
  for (const cAction& a : scenario.actions) {
    if (a.kind == eActionKind::Set) facts.scenarioWrites.insert(Lowered(a.name));
  }
  const cCheckReport report = JudgeCheck(facts);
  PrintCheck(facts, report);
  const bool failed = report.Count(eSeverity::Error) > 0 || report.unanswered > 0 || !facts.built;
  return failed ? kExitFailed : kExitOk;
}

}  // namespace bench
