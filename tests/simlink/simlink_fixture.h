// Common set-up of the simulator-link tests: a fresh module state under the fake host, the
// module's manifest registered for the test's own file, the substitute SimConnect driven by path,
// the simulator window present for the audio start (no device file), and the message boxes
// captured.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "audio/gauge_sound.h"
#include "config/sound_slot_table.h"
#include "gauge/module_state.h"
#include "kzo_facts.h"
#include "platform/modules.h"
#include "resources/manifest.h"
#include "simlink/host_version.h"
#include "simlink/sim_state.h"
#include "simlink/simconnect_link.h"
#include "subst_dsound/subst_dsound_control.h"
#include "substitutes/simconnect/simconnect_driver.h"
#include "support/fake_host.h"
#include "winsys/winsys_control.h"

inline constexpr const char* kSimConnectAssembly = KZO_SIMCONNECT_NAME;
inline constexpr const char* kSimConnectVersion = KZO_SIMCONNECT_VERSION;
inline constexpr const char* kSimConnectToken = KZO_SIMCONNECT_TOKEN;

struct cBox {
  std::string text;
  std::string caption;
  int icon;
  bool operator==(const cBox&) const = default;
};

// A table that is only there (the sound slot table exists): the link's start event checks that.
struct cStandInSlotTable {
  cSoundSlot slots[1]{};
  cStandInSlotTable() { slotTable.slots = slots; }
  ~cStandInSlotTable() { slotTable = cSlotTableState{}; }
  cStandInSlotTable(const cStandInSlotTable&) = delete;
};

class SimLinkTest : public ::testing::Test {
 protected:
  cFakeHost host;
  cSimConnectDriver sc{KZO_SIMCONNECT_DIR};
  std::vector<cBox> boxes;
  std::string modulePath;
  void* window = nullptr;

  void SetUp() override {
    ASSERT_TRUE(sc.Ready()) << sc.path;
    winsys_reset();
    sds_reset();
    ResetFrameState();
    ResetSimState();
    ResetAudioState();
    // The per-user device file is looked for under the configuration folder: an empty one.
    unsetenv("APPDATA");
    setenv("XDG_CONFIG_HOME", KZO_EMPTY_DIR, 1);
    window = winsys_create_window("FS98MAIN");
    // What the module's entry does when the loader maps it: keep the instance, carry the manifest.
    frame.moduleInstance = OwnModuleHandle();
    char path[260] = {};
    ASSERT_NE(ModuleFileName(frame.moduleInstance, path, sizeof path), 0u);
    modulePath = path;
    winsys_register_resource(path, 24, 101, kModuleManifest, kModuleManifestSize);
    winsys_set_dialog_sink(
        [](void* context, const char* text, const char* caption, int icon) {
          static_cast<SimLinkTest*>(context)->boxes.push_back({text, caption, icon});
        },
        this);
  }

  void TearDown() override {
    StopSimLink();
    gaugeSound.ShutdownAudio();
    ResetAudioState();
    sds_reset();
    winsys_unregister_resources(modulePath.c_str());
    winsys_reset();
    frame.moduleInstance = nullptr;
  }

  static void InstallSimConnect(const char* folder = KZO_SIMCONNECT_DIR) {
    winsys_install_assembly(kSimConnectAssembly, kSimConnectVersion, kSimConnectToken, folder);
  }

  // The host executable with this major version, as the version probe reads it at module init.
  static void PresentHost(uint16_t major, bool hasVersion = true) {
    winsys_set_host_executable("C:\\Sim\\sim.exe", hasVersion ? 1 : 0, major, 0, 61637, 0);
    ProbeHostVersion();
  }

  // A link brought up as the start-up sequence does it on a host of major version 10.
  void StartLink() {
    InstallSimConnect();
    PresentHost(10);
    RunReadingPrelude();
    RunStartupBlock();
    ASSERT_EQ(simState.simLinkActive, 1);
    ASSERT_EQ(frame.startupState, StartupRunning);
    sc.pump();  // the connection's open message
  }

  void Deliver(uint32_t eventId, uint32_t data) {
    sc.postEvent(eventId, data);
    EXPECT_EQ(sc.pump(), 1u);
  }

  std::vector<uint32_t> KeysSent() const {
    std::vector<uint32_t> keys;
    for (const auto& [key, parameter] : host.sentKeys) {
      EXPECT_EQ(parameter, 0u);
      keys.push_back(key);
    }
    return keys;
  }
};
