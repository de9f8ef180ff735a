// Audio error reports: texts, facility and error id, captions, and the multimedia error table.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "audio/audio_report.h"
#include "audio/gauge_sound.h"
#include "audio_test_support.h"
#include "config/sound_slot_table.h"
#include "gauge/module_state.h"
#include "playback/slot_commands.h"
#include "simlink/host_version.h"

namespace {

// This build's system table holds the common Windows codes only: other codes take the multimedia
// table's text.
struct cReportCase {
  const char* name;
  int32_t code;
  std::string slotText;     // ReportSlotAudioError for slot 1 ("Sound\\engine.wav", command 3)
  std::string locatedText;  // ReportError(code, eReportLocation::PrimaryBuffer, u"C:\\snd\\a.wav")
};

const cReportCase kReportCases[] = {
    {"DirectSound code", static_cast<int32_t>(0x88780078u),
     "DirectSound Error\nFacility 2168\nError ID 120\nMMSystem - Unspecified Error\nFull Error Code 0x88780078\n\n"
     "Sound Sound\\engine.wav\nAction 3",
     "DirectSound Error\nMMSystem - Unspecified Error\nFull Error Code 0x88780078\nLocation 12\nFile: C:\\snd\\a.wav"},
    {"out of memory", static_cast<int32_t>(0x8007000Eu),
     "Error Encountered\nFacility 7\nError ID 14\nMMSystem - Unspecified Error\nFull Error Code 0x8007000e\n\n"
     "Sound Sound\\engine.wav\nAction 3",
     "Error Encountered\nMMSystem - Unspecified Error\nFull Error Code 0x8007000e\nLocation 12\nFile C:\\snd\\a.wav"},
    {"status value 1: the system's text comes first", 1,
     "Error Encountered\nFacility 0\nError ID 1\nIncorrect function.\r\n\nFull Error Code 0x1\n\n"
     "Sound Sound\\engine.wav\nAction 3",
     "Error Encountered\nIncorrect function.\r\n\nFull Error Code 0x1\nLocation 12\nFile C:\\snd\\a.wav"},
    {"missing file", 2,
     "Error Encountered\nFacility 0\nError ID 2\nThe system cannot find the file specified.\r\n\nFull Error Code 0x2\n\n"
     "Sound Sound\\engine.wav\nAction 3",
     "Error Encountered\nThe system cannot find the file specified.\r\n\nFull Error Code 0x2\nLocation 12\nFile "
     "C:\\snd\\a.wav"},
    {"chunk not found", 265,
     "Error Encountered\nFacility 0\nError ID 265\nMMIOERR_CHUNKNOTFOUND: chunk not found\nFull Error Code 0x109\n\n"
     "Sound Sound\\engine.wav\nAction 3",
     "Error Encountered\nMMIOERR_CHUNKNOTFOUND: chunk not found\nFull Error Code 0x109\nLocation 12\nFile C:\\snd\\a.wav"},
    {"facility bits 16 to 28 only", static_cast<int32_t>(0xE8780096u),
     "DirectSound Error\nFacility 2168\nError ID 150\nMMSystem - Unspecified Error\nFull Error Code 0xe8780096\n\n"
     "Sound Sound\\engine.wav\nAction 3",
     "DirectSound Error\nMMSystem - Unspecified Error\nFull Error Code 0xe8780096\nLocation 12\nFile: C:\\snd\\a.wav"},
    {"unknown code", 0x1234,
     "Error Encountered\nFacility 0\nError ID 4660\nMMSystem - Unspecified Error\nFull Error Code 0x1234\n\n"
     "Sound Sound\\engine.wav\nAction 3",
     "Error Encountered\nMMSystem - Unspecified Error\nFull Error Code 0x1234\nLocation 12\nFile C:\\snd\\a.wav"},
};

class AudioReport : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetFrameState();
    BindSlotTexts(slots, texts, 2);
    slots[1].soundFile->Set("Sound\\engine.wav");
    slots[1].lastCommand = 3;
    slotTable.slots = slots;
    slotTable.maxSounds = 1;
    frame.currentSlot = 1;
    frame.modulePath.Set("C:\\Sim\\Gauges\\kzo_fsx_xml_sound.gau");
    hostVersion.reportCaption.Set("C:\\Sim\\Gauges\\kzo_fsx_xml_sound.gau");
  }
  void TearDown() override {
    slotTable.slots = nullptr;
    slotTable.maxSounds = 0;
    hostVersion.reportCaption.Clear();
    ResetFrameState();
  }
  cSoundSlot slots[2]{};
  cSlotTexts texts[2]{};
  cBoxCapture capture;
};

}  // namespace

TEST_F(AudioReport, TextsByCode) {
  for (const cReportCase& c : kReportCases) {
    SCOPED_TRACE(c.name);
    capture.boxes.clear();
    frame.lastResult = c.code;
    ReportSlotAudioError(c.code, slots[1].soundFile->c_str(), slots[1].lastCommand);
    cGaugeSoundClass::ReportError(c.code, eReportLocation::PrimaryBuffer, u"C:\\snd\\a.wav");
    ASSERT_EQ(capture.boxes.size(), 2u);
    EXPECT_EQ(capture.boxes[0].text, c.slotText);
    EXPECT_EQ(capture.boxes[0].caption, "C:\\Sim\\Gauges\\kzo_fsx_xml_sound.gau");
    EXPECT_EQ(capture.boxes[1].text, c.locatedText);
    for (const cShownBox& box : capture.boxes) EXPECT_EQ(box.icon, 1);
  }
}

TEST_F(AudioReport, LocatedReportWithoutFileOrCaption) {
  hostVersion.reportCaption.Clear();
  cGaugeSoundClass::ReportError(265, eReportLocation::ReadSamples, u"");
  cGaugeSoundClass::ReportError(265, eReportLocation::ReadSamples, nullptr);
  ASSERT_EQ(capture.boxes.size(), 2u);
  for (const cShownBox& box : capture.boxes) {
    EXPECT_EQ(box.text, "Error Encountered\nMMIOERR_CHUNKNOTFOUND: chunk not found\nFull Error Code 0x109\nLocation 8\nFile ");
    EXPECT_EQ(box.caption, "cGaugeSoundClass");
  }
}

TEST_F(AudioReport, SlotReportWithoutTableShowsNoSound) {
  slotTable.slots = nullptr;
  frame.lastResult = 1;
  ReportCurrentSlotError();
  frame.lastResult = 1;
  slotTable.slots = slots;
  frame.currentSlot = 7;  // past the table
  ReportCurrentSlotError();
  ASSERT_EQ(capture.boxes.size(), 2u);
  for (const cShownBox& box : capture.boxes) {
    EXPECT_EQ(box.text, "Error Encountered\nFacility 0\nError ID 1\nIncorrect function.\r\n\nFull Error Code 0x1\n\n"
                        "Sound \nAction 0");
  }
}

TEST(MultimediaErrorTable, TextsByCode) {
  const std::pair<int32_t, const char*> cases[] = {
      {1, "MMSYSERR_ERROR: unspecified error"},
      {12, "MMSYSERR_HANDLEBUSY: handle being used simultaneously on another thread eg callback"},
      {21, "MMSYSERR_MOREDATA: more data to be returned"},
      {33, "WAVERR_STILLPLAYING: still something playing"},
      {35, "WAVERR_SYNC: device is synchronous"},
      {64, "MIDIERR_UNPREPARED: header not prepared"},
      {71, "MIDIERR_DONT_CONTINUE: thru device 'eating' a message"},
      {97, "TIMERR_NOCANDO: request not completed"},
      {129, "TIMERR_STRUCT: time struct size"},
      {165, "JOYERR_PARMS: bad parameters"},
      {167, "JOYERR_UNPLUGGED: joystick is unplugged"},
      {257, "MMIOERR_FILENOTFOUND: file not found"},
      {265, "MMIOERR_CHUNKNOTFOUND: chunk not found"},
      {266, "MMIOERR_UNBUFFERED"},
      {272, "MMIOERR_INVALIDFILE: default file error"},
      {1024, "MIXERR_INVALLINE"},
      {1026, "MIXERR_INVALVALUE"},
      {0, "MMSystem - Unspecified Error"},
      {22, "MMSystem - Unspecified Error"},
      {36, "MMSystem - Unspecified Error"},
      {96, "MMSystem - Unspecified Error"},
      {273, "MMSystem - Unspecified Error"},
      {1027, "MMSystem - Unspecified Error"},
      {-1, "MMSystem - Unspecified Error"},
  };
  for (const auto& [code, text] : cases) EXPECT_STREQ(MultimediaErrorText(code), text) << code;
}

TEST(MultimediaErrorTable, HoldsFiftySixCodes) {
  int known = 0;
  for (int32_t code = -100; code < 5000; ++code) {
    if (std::string(MultimediaErrorText(code)) != "MMSystem - Unspecified Error") ++known;
  }
  EXPECT_EQ(known, 56);
}

TEST(ErrorCode, FacilityAndId) {
  const struct {
    uint32_t code, facility, id;
  } cases[] = {{0x88780078u, 2168, 120}, {0x8007000Eu, 7, 14}, {1, 0, 1}, {0xFFFFFFFFu, 0x1FFF, 0xFFFF}, {0x0878000Au, 2168, 10}};
  for (const auto& c : cases) {
    EXPECT_EQ(ErrorFacility(static_cast<int32_t>(c.code)), c.facility) << std::hex << c.code;
    EXPECT_EQ(ErrorId(static_cast<int32_t>(c.code)), c.id) << std::hex << c.code;
  }
}

// The locations the module reports are the ones docs/troubleshooting.md explains, no more, no fewer.
TEST(ReportLocation, TroubleshootingTableListsEveryLocation) {
  const struct {
    eReportLocation location;
    int number;
  } kLocations[] = {
      {eReportLocation::OpenWave, 5},
      {eReportLocation::CreateSoundBuffer, 6},
      {eReportLocation::WorkArea, 7},
      {eReportLocation::ReadSamples, 8},
      {eReportLocation::LockBuffer, 9},
      {eReportLocation::CreatePrimaryDevice, 10},
      {eReportLocation::PrimaryCooperativeLevel, 11},
      {eReportLocation::PrimaryBuffer, 12},
      {eReportLocation::CreateVoiceDevice, 13},
      {eReportLocation::PrimaryFormat, 120},
      {eReportLocation::VoiceFormat, 130},
  };
  std::set<int> numbers;
  for (const auto& l : kLocations) {
    EXPECT_EQ(static_cast<int>(l.location), l.number);
    numbers.insert(l.number);
  }

  std::ifstream file(KZO_SOURCE_DIR "/docs/troubleshooting.md");
  ASSERT_TRUE(file) << "cannot read docs/troubleshooting.md";
  std::set<int> documented;
  std::string line;
  bool inSection = false;
  while (std::getline(file, line)) {
    if (line.rfind("## ", 0) == 0) inSection = line == "## Location numbers";
    if (!inSection || line.rfind("| ", 0) != 0) continue;
    std::istringstream cell(line.substr(2));
    int number = 0;
    if (cell >> number) {
      EXPECT_TRUE(documented.insert(number).second) << "listed twice: " << number;
    }
  }
  EXPECT_EQ(documented, numbers);
}
