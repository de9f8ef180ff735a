// Finding the configuration file from the gauge parameter string, and the not-found message.
#include <unistd.h>

#include <climits>

#include "config_fixture.h"

namespace {

std::string NotFound(const std::string& candidate, const std::string& defaultFile) {
  return "Config File Not Found:\n" + candidate + "\n\nUsing Default:\n" + defaultFile;
}

// Runs with the current folder set to folder, as the simulator process's current folder.
class CurrentFolder {
 public:
  explicit CurrentFolder(const std::string& folder) {
    if (getcwd(saved_, sizeof saved_) == nullptr) saved_[0] = '\0';
    EXPECT_EQ(chdir(folder.c_str()), 0);
  }
  ~CurrentFolder() {
    if (saved_[0] != '\0') {
      EXPECT_EQ(chdir(saved_), 0);
    }
  }

 private:
  char saved_[PATH_MAX];
};

}  // namespace

TEST_F(ConfigTest, ParameterStringTable) {
  folder.Write("Sim/Gauges/x.ini", "[Config]\nMaxSounds=1\n");
  folder.Write("Sim/Gauges/cfg/x.ini", "[Config]\nMaxSounds=2\n");
  folder.Write("Sim/cfg/x.ini", "[Config]\nMaxSounds=3\n");
  CurrentFolder current(moduleFolder + "/cfg");
  const std::string m = moduleFolder;
  const std::string defaultFile = m + "/demo.ini";
  struct Case {
    const char* parameter;
    std::string candidate;
    bool found;
  } cases[] = {
      {"x.ini", m + "\\x.ini", true},
      {"\\cfg\\x.ini", m + "\\cfg\\x.ini", true},
      {"/cfg/x.ini", m + "/cfg/x.ini", true},
      {".\\cfg\\x.ini", simFolder + "\\cfg\\x.ini", true},
      {"..\\x.ini", "..\\x.ini", true},  // from the current folder, Sim/Gauges/cfg
      {"D:\\cfg\\x.ini", "D:\\cfg\\x.ini", false},
      {"missing.ini", m + "\\missing.ini", false},
      {"\\CFG\\X.INI", m + "\\CFG\\X.INI", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.parameter);
    NewRun();
    boxes.clear();
    gauge.parameterString = c.parameter;
    LocateConfiguration(&gauge);
    EXPECT_EQ(frame.configLocated, 1);
    EXPECT_EQ(frame.parameterTaken, 1);
    EXPECT_STREQ(config.candidatePath.c_str(), c.candidate.c_str());
    if (c.found) {
      EXPECT_STREQ(frame.configPath.c_str(), c.candidate.c_str());
      EXPECT_TRUE(boxes.empty());
    } else {
      EXPECT_STREQ(frame.configPath.c_str(), defaultFile.c_str());
      ASSERT_EQ(boxes.size(), 1u);
      EXPECT_EQ(boxes[0].text, NotFound(c.candidate, defaultFile));
      EXPECT_EQ(boxes[0].caption, frame.modulePath.c_str());
      EXPECT_EQ(boxes[0].icon, 1);
    }
  }
}

TEST_F(ConfigTest, ParameterStringTableWithDrivePaths) {
  CurrentFolder current(folder.Path());
  SetModule("C:\\Sim\\Gauges\\demo.gau", "C:\\Sim\\Gauges", "C:\\Sim");
  struct Case {
    const char* parameter;
    const char* candidate;
  } cases[] = {
      {"x.ini", "C:\\Sim\\Gauges\\x.ini"},
      {"\\cfg\\x.ini", "C:\\Sim\\Gauges\\cfg\\x.ini"},
      {".\\cfg\\x.ini", "C:\\Sim\\cfg\\x.ini"},
      {"..\\x.ini", "..\\x.ini"},
      {"D:\\cfg\\x.ini", "D:\\cfg\\x.ini"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.parameter);
    NewRun();
    boxes.clear();
    gauge.parameterString = c.parameter;
    LocateConfiguration(&gauge);
    EXPECT_STREQ(config.candidatePath.c_str(), c.candidate);
    EXPECT_STREQ(frame.configPath.c_str(), "C:\\Sim\\Gauges\\demo.ini");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, NotFound(c.candidate, "C:\\Sim\\Gauges\\demo.ini"));
    EXPECT_EQ(boxes[0].caption, "C:\\Sim\\Gauges\\demo.gau");
  }
}

TEST_F(ConfigTest, EmptyParameterTakesTheDefaultWithoutMessage) {
  Load("");
  EXPECT_STREQ(config.candidatePath.c_str(), (moduleFolder + "\\").c_str());
  EXPECT_STREQ(frame.configPath.c_str(), (moduleFolder + "/demo.ini").c_str());
  EXPECT_TRUE(boxes.empty());
}

TEST_F(ConfigTest, DefaultFileOfAModuleNameWithoutExtension) {
  SetModule(moduleFolder + "/demo", moduleFolder, simFolder);
  Load("");
  EXPECT_STREQ(frame.configPath.c_str(), (moduleFolder + "/demo.ini").c_str());
}

TEST_F(ConfigTest, NullParameterWaitsForTheRereleaseHost) {
  struct Case {
    uint16_t major;
    uint32_t build;
    int draws;
    bool located;
  } cases[] = {
      {10, 62607, 4, true}, {10, 62001, 9, true},  {10, 62607, 3, false}, {10, 62000, 4, false},
      {10, 61637, 9, false}, {9, 62607, 4, false}, {11, 62607, 4, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.major << ".0." << c.build << " after " << c.draws << " draws");
    frame = cFrameState{};
    SetModule(moduleFolder + "/demo.gau", moduleFolder, simFolder);
    ResetConfigurationState();
    hostVersion.hostMajorVersion = c.major;
    hostVersion.hostBuildNumber = c.build;
    gauge.parameterString = nullptr;
    for (int i = 0; i < c.draws; ++i) {
      GaugeCallback(&gauge, ServiceBeforeDraw, 0);
      LocateConfiguration(&gauge);
      // Never before the fourth before-draw service.
      if (i < 3) {
        EXPECT_EQ(frame.configLocated, 0);
      }
    }
    EXPECT_EQ(frame.drawCount, c.draws < 4 ? c.draws : 4);
    EXPECT_EQ(frame.configLocated, c.located ? 1 : 0);
    EXPECT_EQ(frame.parameterTaken, c.located ? 1 : 0);
    EXPECT_STREQ(frame.configPath.c_str(), c.located ? (moduleFolder + "/demo.ini").c_str() : "");
  }
  EXPECT_TRUE(boxes.empty());
}

TEST_F(ConfigTest, NullParameterOnBuild62000ReadsNothingForTheWholeRun) {
  hostVersion.hostMajorVersion = 10;
  hostVersion.hostBuildNumber = 62000;
  WriteConfig("[Config]\nMaxSounds=2\n", "demo.ini");
  frame.versionProbePending = 0;
  frame.startupTimerId = 0;
  gauge.parameterString = nullptr;
  for (int i = 0; i < 50; ++i) {
    GaugeCallback(&gauge, ServiceBeforeDraw, 0);
    GaugeCallback(&gauge, ServiceBeforeUpdate, 0);
  }
  EXPECT_EQ(frame.configLocated, 0);
  EXPECT_EQ(slotTable.slots, nullptr);
  EXPECT_EQ(host->Id("kzo_xml_id_00"), -1);
  EXPECT_EQ(host->Id("kzo_xml_sound_volume_in"), -1);
}

TEST_F(ConfigTest, NamedParameterIsTakenOnce) {
  WriteConfig("[Config]\nMaxSounds=2\n", "a.ini");
  WriteConfig("[Config]\nMaxSounds=3\n", "b.ini");
  gauge.parameterString = "a.ini";
  LocateConfiguration(&gauge);
  gauge.parameterString = "b.ini";
  LocateConfiguration(&gauge);
  EXPECT_STREQ(frame.configPath.c_str(), (moduleFolder + "\\a.ini").c_str());
  EXPECT_STREQ(config.parameterCopy.c_str(), "a.ini");
}

TEST_F(ConfigTest, SavedParameterOfAnEarlierRunDecidesTheMessage) {
  struct Case {
    const char* firstRun;
    bool shownAgain;  // with an empty parameter string in the second run
  } cases[] = {{"\\missing.ini", true}, {".\\missing.ini", true}, {"..\\missing.ini", true},
               {"missing.ini", false}, {"D:\\missing.ini", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.firstRun);
    NewRun();
    boxes.clear();
    Load(c.firstRun);
    EXPECT_EQ(boxes.size(), 1u);
    ModuleDeinit();
    EXPECT_EQ(slotTable.slots, nullptr);
    EXPECT_EQ(frame.configLocated, 0);
    EXPECT_STREQ(config.parameterCopy.c_str(), c.firstRun);
    EXPECT_TRUE(config.candidatePath.Empty());
    SetModule(moduleFolder + "/demo.gau", moduleFolder, simFolder);
    Load("");
    EXPECT_EQ(boxes.size(), c.shownAgain ? 2u : 1u);
  }
}

TEST_F(ConfigTest, LongParameterIsCutAndTheMessageShowsWhatWasTried) {
  const std::string parameter(300, 'p');
  Load(parameter.c_str());
  EXPECT_EQ(config.parameterCopy.Length(), 259u);
  EXPECT_EQ(config.candidatePath.Length(), 259u);
  EXPECT_EQ(std::string(config.candidatePath.c_str()), (moduleFolder + "\\" + parameter).substr(0, 259));
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text.rfind("Config File Not Found:\n" + std::string(config.candidatePath.c_str()), 0), 0u);
  EXPECT_LE(boxes[0].text.size(), 511u);
  EXPECT_EQ(slotTable.maxSounds, 10);
}
