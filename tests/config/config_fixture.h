// Shared fixture of the configuration tests: a fake host, captured message boxes and a module
// that lives in a scratch folder (Sim/Gauges/demo.gau, simulator folder Sim).
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "config/configuration.h"
#include "config/sound_slot_table.h"
#include "gauge/module_state.h"
#include "platform/scratch_folder.h"
#include "simlink/host_version.h"
#include "support/fake_host.h"
#include "winsys/winsys_control.h"

struct cShownBox {
  std::string text;
  std::string caption;
  int icon;
};

class ConfigTest : public ::testing::Test {
 protected:
  void SetUp() override {
    winsys_reset();
    ResetFrameState();
    ResetConfigurationState();
    hostVersion.hostMajorVersion = 10;
    hostVersion.hostBuildNumber = 61637;
    host = std::make_unique<cFakeHost>();
    winsys_set_dialog_sink(&ConfigTest::Capture, this);
    simFolder = folder.MakeFolder("Sim");
    moduleFolder = folder.MakeFolder("Sim/Gauges");
    SetModule(moduleFolder + "/demo.gau", moduleFolder, simFolder);
    // The start-up binding of the state variables, as after the host's initialise service.
    BindStateVariables();
  }

  void TearDown() override {
    ResetConfigurationState();
    host.reset();
    winsys_reset();
  }

  // A new run of the module for one row of a table: nothing located, taken or read yet.
  void NewRun() {
    ResetConfigurationState();
    frame.configLocated = 0;
    frame.parameterTaken = 0;
  }

  static void Capture(void* context, const char* text, const char* caption, int icon) {
    static_cast<ConfigTest*>(context)->boxes.push_back({text, caption, icon});
  }

  void SetModule(const std::string& modulePath, const std::string& module, const std::string& simulator) {
    frame.modulePath.Set(modulePath.c_str());
    frame.moduleFolder.Set(module.c_str());
    frame.simulatorFolder.Set(simulator.c_str());
  }

  // Writes a configuration file into the module's folder; returns its path.
  std::string WriteConfig(const std::string& text, const std::string& name = "sounds.ini") {
    return folder.Write("Sim/Gauges/" + name, text);
  }

  // The update that locates the file: locate, read, build.
  void Load(const char* parameter) {
    gauge.parameterString = parameter;
    LocateConfiguration(&gauge);
    ASSERT_EQ(frame.configLocated, 1) << (parameter != nullptr ? parameter : "(null)");
    ReadConfiguration();
    BuildSlotTable();
  }

  const cSoundSlot& Slot(int32_t index) const { return slotTable.slots[index]; }

  cScratchFolder folder;
  std::string simFolder;
  std::string moduleFolder;
  std::unique_ptr<cFakeHost> host;
  std::vector<cShownBox> boxes;
  cGaugeHeader gauge{};
};
