// The bench's view of a configuration file against the module's own reading of the same file, in
// one process: every value the bench reports must be what the module made of it.
#include <string>

#include "config_fixture.h"
#include "config_view.h"

namespace {

class ConfigViewAgreement : public ConfigTest {
 protected:
  bench::cConfigView View(const std::string& parameter) const {
    bench::cModuleSetting setting;
    setting.modulePath = frame.modulePath.c_str();
    setting.simulatorFolder = frame.simulatorFolder.c_str();
    setting.hasParameter = true;
    setting.parameter = parameter;
    return bench::ReadConfigView(setting);
  }

  // Loads the file into the module, then reads it as the bench does, and compares everything
  // both hold.
  void ExpectAgreement(const std::string& text, const std::string& parameter = "") {
    NewRun();
    const std::string name = "agree" + std::to_string(row_++) + ".ini";
    WriteConfig(text, name);
    const std::string named = parameter.empty() ? name : parameter;
    Load(named.c_str());
    const bench::cConfigView v = View(named);
    EXPECT_EQ(v.candidate, config.candidatePath.c_str());
    EXPECT_EQ(v.configPath, frame.configPath.c_str());
    EXPECT_EQ(v.maxSounds, config.maxSounds);
    EXPECT_EQ(v.errorFlag, config.errorFlag);
    EXPECT_EQ(v.percentMode, frame.oldVolumeControl != 0);
    const std::pair<const std::string*, const cNamedVar*> names[] = {
        {&v.volumeVarIn, &config.volumeVarIn},   {&v.panVarIn, &config.panVarIn},
        {&v.volumeVarOut, &config.volumeVarOut}, {&v.panVarOut, &config.panVarOut},
        {&v.volumePlayed, &config.volumePlayed}, {&v.panPlayed, &config.panPlayed},
        {&v.loopPlayed, &config.loopPlayed},     {&v.loopOut, &config.loopOut},
    };
    for (const auto& [view, module] : names) EXPECT_EQ(*view, module->name.c_str());
    ASSERT_EQ(v.slots.size(), static_cast<size_t>(slotTable.maxSounds));
    for (int32_t i = 0; i < slotTable.maxSounds; ++i) {
      SCOPED_TRACE("slot " + std::to_string(i));
      const bench::cSlotView& s = v.slots[static_cast<size_t>(i)];
      const cSlotTexts& t = slotTable.texts[i];
      EXPECT_EQ(s.file, t.soundFile.c_str());
      EXPECT_EQ(s.volume, Slot(i).volume);
      EXPECT_EQ(s.commandVar, t.commandName.c_str());
      EXPECT_EQ(s.volumeVar, Slot(i).volumeVar != nullptr ? t.volumeName.c_str() : "");
      EXPECT_EQ(s.panVar, Slot(i).panVar != nullptr ? t.panName.c_str() : "");
      EXPECT_EQ(s.frequencyVar, Slot(i).frequencyVar != nullptr ? t.frequencyName.c_str() : "");
    }
    EXPECT_EQ(v.globalCommands, slotTable.texts[slotTable.maxSounds].commandName.c_str());
  }

  int row_ = 0;
};

TEST_F(ConfigViewAgreement, VolumePartsReadAsTheModuleReadsThem) {
  const std::string volumes[] = {
      "-1e400", "1e400", "nan", "inf", "-inf", "  12abc", "0x10", "+5", "", "-", ".", "1e", "5.", ".5",
      "50", "100", "100.5", "150", "0", "-0", " -600", "-600.9", "\t80", "1e-320", "4.9e-324", "1e-400",
      "2.5e-308", "2147483648", "-2147483649", "99999999999999999999", "-99999999999999999999",
      std::string(120, '9'), "-" + std::string(120, '9'), "0." + std::string(110, '0') + "1",
      "-0." + std::string(110, '0') + "1", "1" + std::string(110, '0') + "e-300", "12,5",
  };
  for (const std::string& volume : volumes) {
    SCOPED_TRACE("volume \"" + volume + "\"");
    ExpectAgreement("[Config]\nMaxSounds=2\n[Sounds]\nSound00=a.wav\nSound01=b.wav," + volume +
                    "\n[Volume_Variables]\nLvar01=v01\n");
  }
}

TEST_F(ConfigViewAgreement, ConfigKeysReadAsTheModuleReadsThem) {
  const std::string configs[] = {
      "",
      "MaxSounds=",
      "MaxSounds=abc",
      "MaxSounds=99999",
      "MaxSounds=0099999",
      "MaxSounds= 7x ",
      "MaxSounds=-3",
      "MaxSounds=1e3",
      "MaxSounds=\"12\"",
      "MaxSounds=0x10",
      "MaxSounds=+5",
      "MaxSounds=1001",
      "ErrorFlag=50\nMaxSounds=1",
      "ErrorFlag=100\nMaxSounds=1",
      "ErrorFlag=12abc\nMaxSounds=1",
      "ErrorFlag=-1e400\nMaxSounds=1",
      "ErrorFlag=99999999999\nMaxSounds=1",
      "ErrorFlag=" + std::string(40, '1') + "\nMaxSounds=1",
      "OldVolumeControl=5\nMaxSounds=1",
      "OldVolumeControl=nan\nMaxSounds=1",
      "OldVolumeControl=\nMaxSounds=1",
      "VolumeVarIn=\nPanVarIn=  \nVolumeVarOut=\"\"\nLoopOut=" + std::string(200, 'l') + "\nMaxSounds=0",
      "GlobalCommands=" + std::string(200, 'g') + "\nMaxSounds=0",
      "GlobalCommands=\nMaxSounds=0",
  };
  for (const std::string& lines : configs) {
    SCOPED_TRACE(lines);
    ExpectAgreement("[Config]\n" + lines + "\n");
  }
}

TEST_F(ConfigViewAgreement, SoundFilesAndVariablesResolveAsTheModuleResolvesThem) {
  const std::string values[] = {
      "a.wav", "\\sub\\a.wav", "/sub/a.wav", ".\\Sound\\a.wav", "..\\a.wav", "C:\\a.wav", "a:b.wav",
      ",50", ",", "", "  a.wav  ", "\"q.wav\"", "a.wav,50,60", std::string(200, 'f') + ".wav",
      "a.wav," + std::string(200, '5'),
  };
  for (const std::string& value : values) {
    SCOPED_TRACE("Sound00=" + value);
    ExpectAgreement("[Config]\nMaxSounds=1\n[Sounds]\nSound00=" + value + "\n[LVars]\nLvar00=" +
                    (value.size() % 2 == 0 ? "" : "cmd") + "\n[Pan_Variables]\nLvar00=p" +
                    "\n[Frequency_Variables]\nLvar00=" + std::string(200, 'r') + "\n");
  }
}

TEST_F(ConfigViewAgreement, LongPathsAreCutAsTheModuleCutsThem) {
  // A configuration deep enough that its sound paths pass the module's 259 characters, and a
  // parameter longer than that.
  const std::string deep = "Sim/" + std::string(100, 'd') + "/" + std::string(100, 'e');
  folder.Write(deep + "/deep.ini", "[Config]\nMaxSounds=2\n[Sounds]\nSound00=" + std::string(100, 's') +
                                       ".wav,50\nSound01=\\" + std::string(100, 't') + ".wav\n");
  std::string parameter = ".\\" + std::string(100, 'd') + "\\" + std::string(100, 'e') + "\\deep.ini";
  ExpectAgreement("[Config]\n", parameter);
  EXPECT_EQ(frame.configPath.c_str(), simFolder + parameter.substr(1));
  EXPECT_EQ(slotTable.texts[0].soundFile.Length(), cPathText::capacity);
  EXPECT_EQ(slotTable.texts[1].soundFile.Length(), cPathText::capacity);
  ExpectAgreement("[Config]\n", ".\\" + std::string(400, 'x') + ".ini");
}

}  // namespace
