// gaugebench check, the probe: runs the module until it has built its slot table, has it load
// each sound on the primary device with the XML gauges held back, and collects what it did.
#include <filesystem>

#include "check.h"
#include "text.h"

namespace bench {

namespace {

constexpr uint32_t kMaxStartUpdates = 90;  // 5 s of host time at 18 per second
constexpr uint32_t kSettleUpdates = 3;
constexpr double kLoadPrimary = 12.0;

}  // namespace

bool KeylessSlot(const cSlotView& s, const cSlotProbe& p) {
  return !s.hasSoundKey && s.defaultCommandVar && s.volumeVar.empty() && s.panVar.empty() && s.frequencyVar.empty() &&
         p.native.empty();
}

size_t KeylessRunEnd(const cCheckFacts& facts, size_t first) {
  size_t last = first;
  while (last + 1 < facts.slots.size() && KeylessSlot(facts.view.slots[last + 1], facts.slots[last + 1])) ++last;
  return last;
}

bool ProbeModule(const cSetup& setup, cCheckFacts& facts, std::string& error) {
  facts.setup = setup;
  // The aircraft's XML gauges would write the command variables on every update and replace the
  // load commands: the module runs without them, and they are read for the lint only.
  cSetup held = setup;
  held.noXml = true;
  held.xmlFiles.clear();
  cBench bench(held, nullptr);
  if (!bench.Start(error)) return false;
  const cConfigView& v = bench.View();
  subst_host::cSubstHost& host = bench.Host();
  facts.view = v;
  facts.waves = bench.SlotFacts();

  // Until the module has built its slot table (every command variable and the global-commands
  // variable exist) and started: the update after the build runs the first slot pass.
  auto tableBuilt = [&]() {
    if (!host.Has(v.globalCommands)) return false;
    for (const cSlotView& s : v.slots) {
      if (!host.Has(s.commandVar)) return false;
    }
    return true;
  };
  while (facts.startUpdates < kMaxStartUpdates && !tableBuilt()) {
    bench.StepUpdates(1);
    ++facts.startUpdates;
  }
  facts.built = tableBuilt();
  bench.StepUpdates(kSettleUpdates);
  facts.startBoxes = host.MessageBoxes();
  // The module publishes its mute state at the end of every update once its audio has started;
  // before that it processes no slot, so no load can be tried.
  const auto muted = host.Calls().byName.find("SoundIsMuted");
  facts.audioStarted = muted != host.Calls().byName.end() && muted->second.sets > 0;
  facts.oldVolumeControl = host.Get("Old Volume Control");

  facts.slots.assign(v.slots.size(), cSlotProbe{});
  for (size_t i = 0; i < v.slots.size(); ++i) {
    facts.slots[i].native = ExistingFile(v.slots[i].file);
    if (facts.slots[i].native.empty()) facts.slots[i].notAFile = WhatIsThere(v.slots[i].file);
  }
  // One slot per update, so that each message box belongs to one slot.
  for (size_t i = 0; i < v.slots.size(); ++i) {
    cSlotProbe& p = facts.slots[i];
    const cSlotView& s = v.slots[i];
    if (!facts.built || KeylessSlot(s, p)) {
      p.skipped = true;
      continue;
    }
    const size_t before = host.MessageBoxes().size();
    host.Set(s.commandVar, kLoadPrimary);
    bench.StepUpdates(1);
    p.answer = host.Get(s.commandVar);
    const auto& boxes = host.MessageBoxes();
    for (size_t b = before; b < boxes.size(); ++b) p.boxes.push_back(boxes[b].text);
    if (!facts.audioStarted || p.answer == kLoadPrimary) {
      p.unanswered = true;
      continue;
    }
    p.loadTried = true;
    p.bufferSeen = bench.SlotNow(i).hasBuffer;
    bool failedBox = false;
    for (const std::string& t : p.boxes) failedBox = failedBox || t.find("Load Sound File Failed") != std::string::npos;
    // A load the module answered with 0, without a failure, and whose buffer the device holds.
    p.loaded = !failedBox && p.answer == 0.0 && p.bufferSeen;
  }

  facts.xml = PlanXmlGauges(setup, v);
  facts.panel = LintPanel(facts.xml, setup);
  cXmlGauges xml;
  xml.Load(facts.xml.sources);
  facts.xmlNames = xml.Names();
  facts.xmlLint = xml.StaticLint(v, host);
  bench.Finish();
  return true;
}

}  // namespace bench
