// A fresh audio world for each test: substitute system and DirectSound reset, the simulator
// window present, no device file, message boxes captured.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "audio/gauge_sound.h"
#include "audio_test_support.h"
#include "subst_dsound/subst_dsound_control.h"
#include "winsys/winsys_control.h"

class AudioFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    winsys_reset();
    sds_reset();
    ResetAudioState();
    capture = std::make_unique<cBoxCapture>();
    window = winsys_create_window("FS98MAIN");
    environment.Set("APPDATA", std::nullopt);
    environment.Set("XDG_CONFIG_HOME", folder.Path());
    speakers = static_cast<uint32_t>(sds_find_device(&sds::kSpeakersGuid));
    headset = static_cast<uint32_t>(sds_find_device(&sds::kHeadsetGuid));
  }
  void TearDown() override {
    ResetAudioState();
    capture.reset();
    sds_reset();
    winsys_reset();
  }

  // The device file under the per-user configuration folder.
  void WriteDeviceFile(const std::string& body) { folder.Write("kzo_sound/sound.cfg", body); }

  std::vector<sds::cObjectInfo> Objects() const {
    std::vector<sds::cObjectInfo> objects(sds_object_count());
    for (uint32_t i = 0; i < objects.size(); ++i) sds_object_info(i, &objects[i]);
    return objects;
  }
  std::vector<sds::cBufferInfo> Buffers() const {
    std::vector<sds::cBufferInfo> buffers(sds_buffer_count());
    for (uint32_t i = 0; i < buffers.size(); ++i) sds_buffer_info(i, &buffers[i]);
    return buffers;
  }
  // The located report's text for a code without a system text and with no file.
  static std::string DeviceReport(int32_t code, int location) {
    const bool directSound = ((static_cast<uint32_t>(code) >> 16) & 0x1FFF) == 0x878;
    char text[256];
    std::snprintf(text, sizeof text,
                  directSound ? "DirectSound Error\nMMSystem - Unspecified Error\nFull Error Code 0x%x\nLocation %d\nFile: "
                              : "Error Encountered\nMMSystem - Unspecified Error\nFull Error Code 0x%x\nLocation %d\nFile ",
                  static_cast<unsigned>(code), location);
    return text;
  }
  std::vector<std::string> BoxTexts() const {
    std::vector<std::string> texts;
    for (const cShownBox& box : capture->boxes) texts.push_back(box.text);
    return texts;
  }

  cScratchFolder folder;
  cEnvironmentGuard environment;
  std::unique_ptr<cBoxCapture> capture;
  void* window = nullptr;
  uint32_t speakers = 0;
  uint32_t headset = 0;
};
