// XML gauge files: both schemas, macros, update and element scripts, mouse areas, hostile files.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "test_host.h"

namespace {

using xmlgauge::cDiagnostic;
using xmlgauge::cXmlGauge;
using xmlgauge_test::cTestHost;
using xmlgauge_test::Texts;

const char kOldSchema[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<Gauge Name="Engine sound" Version="1.0">
  <Macro Name="rpm">(A:GENERAL ENG RPM:1, rpm)</Macro>
  <Macro Name="set">@2 (&gt;L:@1, number)</Macro>
  <Update Frequency="6">
    @rpm 500 &gt; if{ @set(eng_loop, 12) } els{ @set(eng_loop, 0) }
    (L:ticks) ++ (&gt;L:ticks)
  </Update>
  <Element>
    <Visible>(L:panel_on, bool)</Visible>
    <Select>
      <Value>@rpm 24 / (&gt;L:eng_pitch, percent)</Value>
    </Select>
    <Element>
      <Rotate><Value>(L:ticks) 2 * (&gt;L:nested)</Value></Rotate>
    </Element>
  </Element>
  <Mouse>
    <Area Left="0" Top="0" Width="10" Height="10">
      <Tooltip ID="TOOLTIPTEXT_STARTER"/>
      <Click>1 (&gt;L:starter, bool)</Click>
      <Click Kind="WheelUp">99 (&gt;L:starter, bool)</Click>
    </Area>
    <Area Left="10">
      <Click Event="TOGGLE_MASTER_BATTERY">(L:clicks) ++ (&gt;L:clicks) (M:Event) 'LeftSingle' scmp 0 == (&gt;L:left)</Click>
    </Area>
  </Mouse>
</Gauge>
)";

const char kNewSchema[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<SimBase.Document Type="AceXML" version="1,0" id="Sound">
  <Descr>AceXML Document</Descr>
  <SimGauge.Gauge id="Gauge" ArtDirectory=".">
    <Macro id="Macro" Name="Gear"><MacroValue>(A:GEAR HANDLE POSITION, bool)</MacroValue></Macro>
    <Update id="Update">
      <Frequency>9</Frequency>
      <Script>@Gear (&gt;L:gear_sound, number)</Script>
    </Update>
    <Element id="Element">
      <Visibility>(L:gear_sound) 1 ==</Visibility>
      <Rotation id="Rotation">
        <Expression id="Expression"><Script>(L:gear_sound) 10 * (&gt;L:rotated)</Script></Expression>
      </Rotation>
    </Element>
    <MouseArea id="MouseArea">
      <TooltipID>TOOLTIPTEXT_GEAR</TooltipID>
      <MouseClick id="MouseClick">
        <ClickType>LeftSingle</ClickType>
        <CallbackCode>(&gt;K:GEAR_TOGGLE)</CallbackCode>
      </MouseClick>
    </MouseArea>
    <MouseArea id="Outer">
      <MouseArea id="Flaps">
        <Tooltip id="Tooltip"><DefaultId>TOOLTIPTEXT_FLAPS</DefaultId></Tooltip>
        <CallbackCode>(L:flaps_clicks) ++ (&gt;L:flaps_clicks)</CallbackCode>
      </MouseArea>
    </MouseArea>
  </SimGauge.Gauge>
</SimBase.Document>
)";

std::unique_ptr<cXmlGauge> Load(const std::string& text, std::vector<cDiagnostic>& diagnostics) {
  return cXmlGauge::LoadText(text, "panel/sound.xml", "Sound", diagnostics);
}

TEST(XmlGaugeFile, OlderSchemaWithMacrosRunsUpdateAndElementScripts) {
  std::vector<cDiagnostic> diagnostics;
  auto gauge = Load(kOldSchema, diagnostics);
  ASSERT_TRUE(gauge) << Texts(diagnostics);
  EXPECT_TRUE(diagnostics.empty()) << Texts(diagnostics);
  EXPECT_EQ(gauge->Name(), "Sound");
  EXPECT_EQ(gauge->UpdateFrequency(), 6);
  cTestHost host;
  host.vars["A:GENERAL ENG RPM:1"] = 2400;
  host.vars["L:panel_on"] = 1;  // the element is shown, so its scripts run
  gauge->Update(host, diagnostics);
  gauge->Update(host, diagnostics);
  EXPECT_EQ(host.vars["L:eng_loop"], 12);
  EXPECT_EQ(host.vars["L:ticks"], 2);
  EXPECT_EQ(host.vars["L:eng_pitch"], 100);
  EXPECT_EQ(host.vars["L:nested"], 4);
  host.vars["A:GENERAL ENG RPM:1"] = 0;
  gauge->Update(host, diagnostics);
  EXPECT_EQ(host.vars["L:eng_loop"], 0);
  // The order of one update: the Update script, then the elements in document order.
  std::vector<std::string> names;
  for (size_t i = host.writes.size() - 4; i < host.writes.size(); ++i) names.push_back(host.writes[i].name);
  EXPECT_EQ(names, (std::vector<std::string>{"eng_loop", "ticks", "eng_pitch", "nested"}));
  // A macro's text carries its own position: the write of @set sits in the macro, the rpm read too.
  EXPECT_EQ(host.writes[0].at.line, 4);
  EXPECT_EQ(host.writes[0].at.column, 24);
  // Hidden, the element runs neither its own scripts nor those of the elements inside it.
  host.vars["L:panel_on"] = 0;
  host.vars["L:eng_pitch"] = -1;
  host.vars["L:nested"] = -1;
  gauge->Update(host, diagnostics);
  EXPECT_EQ(host.vars["L:ticks"], 4);
  EXPECT_EQ(host.vars["L:eng_pitch"], -1);
  EXPECT_EQ(host.vars["L:nested"], -1);
  EXPECT_TRUE(diagnostics.empty()) << Texts(diagnostics);
}

TEST(XmlGaugeFile, OlderSchemaMouseAreasClickByTooltipOrIndex) {
  std::vector<cDiagnostic> diagnostics;
  auto gauge = Load(kOldSchema, diagnostics);
  ASSERT_TRUE(gauge) << Texts(diagnostics);
  ASSERT_EQ(gauge->Areas().size(), 2u);  // the Mouse element holds areas and is none itself
  EXPECT_EQ(gauge->Areas()[0].tooltipId, "TOOLTIPTEXT_STARTER");
  EXPECT_EQ(gauge->Areas()[0].pos.line, 19);
  EXPECT_EQ(gauge->Areas()[1].index, 1u);
  cTestHost host;
  EXPECT_TRUE(gauge->Click("TOOLTIPTEXT_STARTER", host, diagnostics));
  EXPECT_EQ(host.vars["L:starter"], 1);  // the left click, not the wheel
  EXPECT_TRUE(gauge->Click("1", host, diagnostics));
  EXPECT_TRUE(gauge->Click("1", host, diagnostics));
  EXPECT_EQ(host.vars["L:clicks"], 2);
  EXPECT_EQ(host.vars["L:left"], 1);
  EXPECT_EQ(host.keys, (std::vector<std::pair<std::string, double>>{{"TOGGLE_MASTER_BATTERY", 0}, {"TOGGLE_MASTER_BATTERY", 0}}));
  EXPECT_FALSE(gauge->Click("TOOLTIPTEXT_NONE", host, diagnostics));
  EXPECT_FALSE(gauge->Click("2", host, diagnostics));
  EXPECT_FALSE(gauge->Click("", host, diagnostics));
  EXPECT_TRUE(diagnostics.empty()) << Texts(diagnostics);
}

TEST(XmlGaugeFile, NewerSchemaRunsItsScriptsAndMouseAreas) {
  std::vector<cDiagnostic> diagnostics;
  auto gauge = Load(kNewSchema, diagnostics);
  ASSERT_TRUE(gauge) << Texts(diagnostics);
  EXPECT_EQ(gauge->UpdateFrequency(), 9);
  cTestHost host;
  host.vars["A:GEAR HANDLE POSITION"] = 1;
  gauge->Update(host, diagnostics);
  EXPECT_EQ(host.vars["L:gear_sound"], 1);
  EXPECT_EQ(host.vars["L:rotated"], 10);
  ASSERT_EQ(gauge->Areas().size(), 2u);  // the outer MouseArea only holds the flaps area
  EXPECT_EQ(gauge->Areas()[0].tooltipId, "TOOLTIPTEXT_GEAR");
  EXPECT_EQ(gauge->Areas()[1].tooltipId, "TOOLTIPTEXT_FLAPS");
  EXPECT_TRUE(gauge->Click("TOOLTIPTEXT_GEAR", host, diagnostics));
  EXPECT_EQ(host.keys, (std::vector<std::pair<std::string, double>>{{"GEAR_TOGGLE", 0}}));
  EXPECT_TRUE(gauge->Click("1", host, diagnostics));
  EXPECT_TRUE(gauge->Click("tooltiptext_flaps", host, diagnostics));
  EXPECT_EQ(host.vars["L:flaps_clicks"], 2);
  EXPECT_TRUE(diagnostics.empty()) << Texts(diagnostics);
}

// Comments are prose in both schemas; the newer schema's click may hold a <Script>.
TEST(XmlGaugeFile, CommentsNeverRunAndMouseClickScriptsDo) {
  const char* const texts[] = {
      "<Gauge Name=\"c\">\n"
      "  <Comment><Value>0 (&gt;L:counter, number)</Value></Comment>\n"
      "  <Element><Comment><Value>This sets the counter, frob it</Value></Comment>\n"
      "    <Value>(L:counter) ++ (&gt;L:counter)</Value></Element>\n"
      "  <Mouse><Area><Click>1 (&gt;L:clicked)</Click></Area></Mouse>\n"
      "</Gauge>\n",
      "<SimBase.Document Type=\"AceXML\"><SimGauge.Gauge id=\"c\">\n"
      "  <Comment><Value>0 (&gt;L:counter, number)</Value></Comment>\n"
      "  <Element><Comment><Value>This sets the counter, frob it</Value></Comment>\n"
      "    <Select><Value>(L:counter) ++ (&gt;L:counter)</Value></Select></Element>\n"
      "  <MouseArea><MouseClick><Script>1 (&gt;L:clicked)</Script></MouseClick></MouseArea>\n"
      "</SimGauge.Gauge></SimBase.Document>\n",
  };
  for (const char* text : texts) {
    std::vector<cDiagnostic> diagnostics;
    auto gauge = Load(text, diagnostics);
    ASSERT_TRUE(gauge) << Texts(diagnostics);
    EXPECT_TRUE(diagnostics.empty()) << text << Texts(diagnostics);
    cTestHost host;
    for (int i = 0; i < 3; ++i) gauge->Update(host, diagnostics);
    EXPECT_EQ(host.vars["L:counter"], 3) << text;
    ASSERT_EQ(gauge->Areas().size(), 1u) << text;
    EXPECT_TRUE(gauge->Click("0", host, diagnostics));
    EXPECT_EQ(host.vars["L:clicked"], 1) << text;
  }
}

TEST(XmlGaugeFile, KeyHandlersRunOnTheirEventWhileTheirConditionHolds) {
  const char* const texts[] = {
      "<Gauge Name=\"k\">\n"
      "  <Keys>\n"
      "    <On Event=\"TOGGLE_MASTER_BATTERY\">(L:battery_clicks) ++ (&gt;L:battery_clicks)</On>\n"
      "    <On Event=\"sound_toggle\"><Visible>(L:armed, bool)</Visible>1 (&gt;L:heard, number)</On>\n"
      "    <On Key=\"Alphanumeric\">(M:Key) (&gt;L:typed)</On>\n"
      "  </Keys>\n"
      "</Gauge>\n",
      "<SimBase.Document Type=\"AceXML\"><SimGauge.Gauge id=\"k\">\n"
      "  <Keys>\n"
      "    <On Event=\"TOGGLE_MASTER_BATTERY\">(L:battery_clicks) ++ (&gt;L:battery_clicks)</On>\n"
      "    <On Event=\"sound_toggle\"><Visible>(L:armed, bool)</Visible>1 (&gt;L:heard, number)</On>\n"
      "    <On Key=\"Alphanumeric\">(M:Key) (&gt;L:typed)</On>\n"
      "  </Keys>\n"
      "</SimGauge.Gauge></SimBase.Document>\n",
  };
  for (const char* text : texts) {
    std::vector<cDiagnostic> diagnostics;
    auto gauge = Load(text, diagnostics);
    ASSERT_TRUE(gauge) << Texts(diagnostics);
    EXPECT_TRUE(diagnostics.empty()) << Texts(diagnostics);
    EXPECT_TRUE(gauge->HasKeyHandlers());
    cTestHost host;
    EXPECT_TRUE(gauge->KeyEvent("toggle_master_battery", host, diagnostics));
    EXPECT_TRUE(gauge->KeyEvent("TOGGLE_MASTER_BATTERY", host, diagnostics));
    EXPECT_FALSE(gauge->KeyEvent("GEAR_TOGGLE", host, diagnostics));
    EXPECT_EQ(host.vars["L:battery_clicks"], 2);
    EXPECT_TRUE(gauge->KeyEvent("SOUND_TOGGLE", host, diagnostics));
    EXPECT_EQ(host.vars.count("L:heard"), 0u);  // not armed
    host.vars["L:armed"] = 1;
    EXPECT_TRUE(gauge->KeyEvent("SOUND_TOGGLE", host, diagnostics));
    EXPECT_EQ(host.vars["L:heard"], 1);
    gauge->Update(host, diagnostics);  // handlers do not run on an update
    EXPECT_EQ(host.vars["L:battery_clicks"], 2);
    EXPECT_EQ(gauge->NotRun().keyboardKeys, 1u);
    EXPECT_EQ(gauge->NotRun().first.line, 5);
    EXPECT_TRUE(diagnostics.empty()) << Texts(diagnostics);
  }
}

TEST(XmlGaugeFile, TextScriptsRunAtEveryUpdateInDocumentOrder) {
  const char text[] =
      "<Gauge Name=\"t\">\n"
      "  <Element><GaugeText><String>%((L:n) ++ d (&gt;L:n))%!d! ft %{if}(On)%{else}(Off)%{end}</String></GaugeText></Element>\n"
      "  <Element><GaugeText><String>%( (L:n) 'x' scat (&gt;L:after_text) (L:n) 10 * (&gt;L:tens) )%!s!\n"
      "     %('a)b' slen (&gt;L:quoted))% %(frob)%</String></GaugeText></Element>\n"
      "  <Element><Select><Value>(L:tens) (&gt;L:value_after)</Value></Select></Element>\n"
      "</Gauge>\n";
  std::vector<cDiagnostic> diagnostics;
  auto gauge = Load(text, diagnostics);
  ASSERT_TRUE(gauge);
  EXPECT_EQ(Texts(diagnostics), "panel/sound.xml:4:38: error: unknown operator 'frob'\n");
  diagnostics.clear();
  cTestHost host;
  gauge->Update(host, diagnostics);
  gauge->Update(host, diagnostics);
  EXPECT_EQ(host.vars["L:n"], 2);
  EXPECT_EQ(host.vars["L:tens"], 20);
  EXPECT_EQ(host.vars["L:value_after"], 20);
  EXPECT_EQ(host.vars["L:quoted"], 3);
  EXPECT_EQ(gauge->NotRun().failed, 1u);
  EXPECT_EQ(gauge->NotRun().scripts, 4u);
  EXPECT_TRUE(diagnostics.empty()) << Texts(diagnostics);
}

TEST(XmlGaugeFile, ReferencesListEveryVariableOfEveryScript) {
  std::vector<cDiagnostic> diagnostics;
  auto gauge = Load(kOldSchema, diagnostics);
  ASSERT_TRUE(gauge);
  std::vector<std::string> refs;
  for (const auto& r : gauge->References())
    refs.push_back(std::string(1, r.kind) + (r.write ? ">" : "") + ":" + r.name + "," + r.unit + "@" +
                   std::to_string(r.pos.line));
  const std::vector<std::string> expected = {
      "A:GENERAL ENG RPM:1,rpm@3", "L>:eng_loop,number@4", "L>:eng_loop,number@4", "L:ticks,number@7",
      "L>:ticks,number@7", "L:panel_on,bool@10", "A:GENERAL ENG RPM:1,rpm@3", "L>:eng_pitch,percent@12",
      "L:ticks,number@15", "L>:nested,number@15", "L>:starter,bool@21", "L>:starter,bool@22",
      "L:clicks,number@25", "L>:clicks,number@25", "L>:left,number@25", "K>:TOGGLE_MASTER_BATTERY,number@25"};
  EXPECT_EQ(refs, expected);
}

TEST(XmlGaugeFile, ScriptErrorsAreReportedOnceWithTheirPlaceAndTheRestRuns) {
  const char text[] = "<Gauge Name=\"x\">\n"
                      "  <Macro Name=\"bad\">1 frob</Macro>\n"
                      "  <Update>1 (&gt;L:first)</Update>\n"
                      "  <Element><Value>\n"
                      "     2 if{ 3 </Value></Element>\n"
                      "  <Element><Visible>(Q:x)</Visible></Element>\n"
                      "  <Element><Value>&lt; 1 &gt; @bad</Value></Element>\n"
                      "  <Element><Value>@nothing</Value></Element>\n"
                      "  <Element><Value>4 <!-- a comment --> (&gt;L:last)</Value></Element>\n"
                      "  <Element><Value><![CDATA[ 1 2 > if{ 5 } (>L:cdata) ]]>\n"
                      "    <!-- between --> 7 bad</Value></Element>\n"
                      "</Gauge>\n";
  std::vector<cDiagnostic> diagnostics;
  auto gauge = Load(text, diagnostics);
  ASSERT_TRUE(gauge);
  const std::string expected =
      "panel/sound.xml:5:8: error: if{ without its closing '}'\n"
      "panel/sound.xml:6:21: error: unknown variable kind 'Q:' in '(Q:x)' (known: L A E G K P C R)\n"
      "panel/sound.xml:2:23: error: unknown operator 'frob'\n"
      "panel/sound.xml:8:19: error: unknown macro @nothing (no <Macro Name=\"nothing\"> in this gauge)\n"
      "panel/sound.xml:11:24: error: unknown operator 'bad'\n";
  EXPECT_EQ(Texts(diagnostics), expected);
  diagnostics.clear();
  cTestHost host;
  gauge->Update(host, diagnostics);
  gauge->Update(host, diagnostics);
  EXPECT_TRUE(diagnostics.empty()) << Texts(diagnostics);
  EXPECT_EQ(host.vars["L:first"], 1);
  EXPECT_EQ(host.vars["L:last"], 4);
}

TEST(XmlGaugeFile, MalformedAndHostileFilesGiveOneClearError) {
  std::string deep;
  for (int i = 0; i < 300; ++i) deep += "<Element>";
  // The root and 255 elements inside it: 256 deep, as the limit allows; one more is refused.
  std::string deepest = "<Gauge>", tooDeep = "<Gauge>";
  for (int i = 0; i < 255; ++i) deepest += "<Element>";
  for (int i = 0; i < 255; ++i) deepest += "</Element>";
  deepest += "</Gauge>";
  for (int i = 0; i < 256; ++i) tooDeep += "<Element>";
  for (int i = 0; i < 256; ++i) tooDeep += "</Element>";
  tooDeep += "</Gauge>";
  // Two macros that hand each other their arguments repeated: the text grows fourfold a level.
  const std::string feeding = "<Gauge><Macro Name=\"a\">@b(@1@1@1@1,@1)</Macro><Macro Name=\"b\">@a(@1@1@1@1,@1)</Macro>"
                              "<Update>@a(1234567890)</Update></Gauge>";
  const std::string bigText = "<Gauge><Update>'" + std::string(70000, 'x') + "' slen (&gt;L:n)</Update></Gauge>";
  std::string laughs = "<?xml version=\"1.0\"?>\n<!DOCTYPE Gauge [\n <!ENTITY a \"aaaaaaaaaa\">\n";
  for (int i = 1; i < 10; ++i) {
    laughs += " <!ENTITY " + std::string(1, static_cast<char>('a' + i)) + " \"";
    for (int k = 0; k < 10; ++k) laughs += "&" + std::string(1, static_cast<char>('a' + i - 1)) + ";";
    laughs += "\">\n";
  }
  laughs += "]>\n<Gauge><Update>&j;</Update></Gauge>\n";
  std::string macroBomb = "<Gauge><Macro Name=\"m0\">1 </Macro>";
  for (int i = 1; i < 12; ++i)
    macroBomb += "<Macro Name=\"m" + std::to_string(i) + "\">" + std::string(1, '@') + "m" + std::to_string(i - 1) +
                 " @m" + std::to_string(i - 1) + " @m" + std::to_string(i - 1) + " @m" + std::to_string(i - 1) + "</Macro>";
  macroBomb += "<Update>@m11</Update></Gauge>";
  std::string manyElements = "<Gauge>";
  for (int i = 0; i < 100001; ++i) manyElements += "<a/>";
  manyElements += "</Gauge>";
  // Each script within its own bounds, together past the gauge's: 30 scripts of 40000 operations.
  std::string manyBigScripts = "<Gauge><Macro Name=\"m\">";
  for (int i = 0; i < 10000; ++i) manyBigScripts += "1 p ";
  manyBigScripts += "</Macro>";
  for (int i = 0; i < 30; ++i) manyBigScripts += "<Element><Value>@m @m</Value></Element>";
  manyBigScripts += "</Gauge>";
  const struct {
    std::string text;
    bool loads;
    const char* message;
  } cases[] = {
      {"<Gauge><Update>1</Update>", false, "panel/sound.xml:1:26: error: XML: no element found"},
      {"<Gauge><Update>1</Gauge>", false, "panel/sound.xml:1:19: error: XML: mismatched tag"},
      {"", false, "XML: no element found (the file is empty or not XML)"},
      {"<?xml version=\"1.0\" encoding=\"UTF-8\"?><Gauge>\xff\xfe</Gauge>", false, "XML: not well-formed (invalid token) (is the file saved in the encoding"},
      {"<?xml version=\"1.0\" encoding=\"KOI8-R\"?><Gauge/>", false, "XML: unknown encoding"},
      {"<?xml version=\"1.0\" encoding=\"windows-1252\"?><Gauge><Update>'\x80' (&gt;L:x)</Update></Gauge>", true, ""},
      {laughs, false, "the document declares the entity 'a'"},
      {"<!DOCTYPE Gauge [<!ENTITY x SYSTEM \"file:///etc/passwd\">]><Gauge><Update>&x;</Update></Gauge>", false,
       "declares the entity 'x'"},
      {"<Gauge>" + deep, false, "elements nested more than 256 deep"},
      {deepest, true, ""},
      {tooDeep, false, "elements nested more than 256 deep"},
      {feeding, true, "makes the script longer than 1048576 characters"},
      {bigText, true, "text constant longer than 65536 characters"},
      {"<Panel/>", false, "the root element <Panel> is no gauge"},
      {"<SimBase.Document/>", false, "without a <SimGauge.Gauge>"},
      {std::string(cXmlGauge::kMaxFileBytes + 1, ' '), false, "bytes are refused"},
      {macroBomb, true, "makes the script longer than 1048576 characters"},
      {manyElements, false, "more than 100000 elements"},
      {manyBigScripts, true, "pass 1000000 operations in all"},
      {"<Gauge><Macro Name=\"a\">@b</Macro><Macro Name=\"b\">@a</Macro><Update>@a</Update></Gauge>", true,
       "macros nested more than 16 deep"},
      {"<Gauge><Macro Name=\"p\">@1 @2</Macro><Update>\n  1 @p((L:x, bool), 2</Update></Gauge>", true,
       "panel/sound.xml:2:5: error: the parameters of @p have no closing ')'"},
  };
  for (const auto& c : cases) {
    std::vector<cDiagnostic> diagnostics;
    auto gauge = Load(c.text, diagnostics);
    EXPECT_EQ(gauge != nullptr, c.loads) << c.text.substr(0, 60) << Texts(diagnostics);
    if (*c.message == 0) {
      EXPECT_TRUE(diagnostics.empty()) << Texts(diagnostics);
      continue;
    }
    ASSERT_EQ(diagnostics.size(), 1u) << c.text.substr(0, 60) << "\n" << Texts(diagnostics);
    EXPECT_NE(Texts(diagnostics).find(c.message), std::string::npos) << Texts(diagnostics);
  }
}

TEST(XmlGaugeFile, FilesOnDiskAreSizeCheckedBeforeTheyAreRead) {
  const std::filesystem::path dir = std::filesystem::path(KZO_XMLGAUGE_WORK);
  std::filesystem::create_directories(dir);
  const std::filesystem::path big = dir / "big.xml";
  {
    std::ofstream out(big, std::ios::binary);
    out << "<Gauge><Update>";
    const std::string line(1023, ' ');
    for (int i = 0; i < 10 * 1024; ++i) out << line << '\n';
    out << "</Update></Gauge>";
  }
  const std::filesystem::path good = dir / "good.xml";
  std::ofstream(good, std::ios::binary) << "<Gauge><Update Frequency=\"3\">1 (&gt;L:x)</Update></Gauge>";
  std::vector<cDiagnostic> diagnostics;
  EXPECT_EQ(cXmlGauge::Load(big.string(), "big", diagnostics), nullptr);
  EXPECT_EQ(cXmlGauge::Load((dir / "missing.xml").string(), "missing", diagnostics), nullptr);
  auto gauge = cXmlGauge::Load(good.string(), "good", diagnostics);
  ASSERT_EQ(diagnostics.size(), 2u) << Texts(diagnostics);
  EXPECT_NE(diagnostics[0].text.find("the file is 10485792 bytes"), std::string::npos) << diagnostics[0].text;
  EXPECT_NE(diagnostics[1].text.find("cannot read the gauge file"), std::string::npos) << diagnostics[1].text;
  ASSERT_TRUE(gauge);
  EXPECT_EQ(gauge->Path(), good.string());
  EXPECT_EQ(gauge->UpdateFrequency(), 3);
  std::filesystem::remove(big);
}

}  // namespace
