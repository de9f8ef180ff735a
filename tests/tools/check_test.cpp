// gaugebench check as a user runs it: which WAV formats play, against run and docs/units.md; the
// aircraft's panel.cfg as the starting point and its typos; what makes the exit status 1; bad input.
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstring>

#include "bench_test_support.h"

namespace {

using namespace bench_test;

constexpr const char* kExampleAircraft = "SimObjects/Airplanes/KZO Example";

// --- WAV files of any format ------------------------------------------------------------------------

std::string Le16(uint32_t v) { return std::string{static_cast<char>(v), static_cast<char>(v >> 8)}; }
std::string Le32(uint32_t v) { return Le16(v) + Le16(v >> 16); }

struct cFormat {
  uint16_t tag = 1;
  uint16_t channels = 1;
  uint32_t rate = 22050;
  uint16_t bits = 16;
  uint16_t blockAlign = 0;  // 0: channels * bits / 8
  std::string extra;        // the bytes after cbSize (tags other than PCM)
};

// A RIFF/WAVE file with dataBytes of a pattern no two files share by chance.
std::string Wave(const cFormat& f, uint32_t dataBytes) {
  const uint16_t align = f.blockAlign != 0 ? f.blockAlign : static_cast<uint16_t>(f.channels * f.bits / 8);
  std::string fmt = Le16(f.tag) + Le16(f.channels) + Le32(f.rate) + Le32(f.rate * align) + Le16(align) + Le16(f.bits);
  if (f.tag != 1) fmt += Le16(static_cast<uint32_t>(f.extra.size())) + f.extra;
  std::string data(dataBytes, '\0');
  for (uint32_t i = 0; i < dataBytes; ++i) data[i] = static_cast<char>((i * 37 + f.tag * 11 + f.bits) & 0x3F);
  const std::string body = "WAVEfmt " + Le32(static_cast<uint32_t>(fmt.size())) + fmt + "data" + Le32(dataBytes) + data;
  return "RIFF" + Le32(static_cast<uint32_t>(body.size())) + body;
}

// The extensible record's tail: valid bits, channel mask and the sub-format GUID of tag sub.
std::string ExtensibleExtra(uint16_t validBits, uint32_t mask, uint16_t sub) {
  return Le16(validBits) + Le32(mask) + Le16(sub) +
         std::string("\x00\x00\x00\x00\x10\x00\x80\x00\x00\xAA\x00\x38\x9B\x71", 14);
}

// Microsoft ADPCM's extra bytes: samples per block and its seven coefficient pairs.
std::string MsAdpcmExtra() {
  std::string e = Le16(500) + Le16(7);
  const int16_t coef[7][2] = {{256, 0}, {512, -256}, {0, 0}, {192, 64}, {240, 0}, {460, -208}, {392, -232}};
  for (const auto& c : coef) e += Le16(static_cast<uint16_t>(c[0])) + Le16(static_cast<uint16_t>(c[1]));
  return e;
}

// The cells of the docs/units.md WAV table row whose first cell is name.
std::vector<std::string> UnitsRow(const std::string& name) {
  std::istringstream in(ReadText(KZO_UNITS_DOC));
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("| " + name + " |", 0) != 0) continue;
    std::vector<std::string> cells;
    std::string cell;
    for (size_t i = 1; i < line.size(); ++i) {
      if (line[i] == '|') {
        const size_t b = cell.find_first_not_of(' ');
        const size_t e = cell.find_last_not_of(' ');
        cells.push_back(b == std::string::npos ? "" : cell.substr(b, e - b + 1));
        cell.clear();
      } else {
        cell += line[i];
      }
    }
    return cells;
  }
  return {};
}

struct cFormatCase {
  const char* name;
  const char* docRow;  // the first cell of its row in docs/units.md
  cFormat format;
  uint32_t dataBytes;
};

void PrintTo(const cFormatCase& c, std::ostream* os) { *os << c.name; }

class Formats : public ::testing::TestWithParam<cFormatCase> {};

// check and run agree on every format, and both do what docs/units.md says of the bench.
TEST_P(Formats, CheckRunAndTheDocAgree) {
  const cFormatCase& c = GetParam();
  const std::vector<std::string> row = UnitsRow(c.docRow);
  ASSERT_EQ(row.size(), 3u) << "docs/units.md has no row \"| " << c.docRow << " | bench | simulator |\"";
  const std::string& bench = row[1];
  ASSERT_TRUE(bench == "plays" || bench == "plays, `check` warns" || bench == "refused") << bench;
  const bool plays = bench != "refused";
  const fs::path dir = WorkFolder();
  WriteText(dir / "f.wav", Wave(c.format, c.dataBytes));
  WriteText(dir / "a.ini", "[Config]\nMaxSounds=1\n[Sounds]\nSound00=f.wav\n[LVars]\nLvar00=fmt_sound\n");
  WriteText(dir / "t.scenario",
            "param .\\a.ini\nat 0.5 set fmt_sound 2\nat 1.0 expect-sound 00 looping\nat 1.2 expect fmt_sound 2\nat 1.5 end\n");

  const cResult check = Bench({"check", "--sim-root", dir.string(), "--param", ".\\a.ini"});
  const cResult run = Bench({"run", (dir / "t.scenario").string(), "--sim-root", dir.string(), "--no-xml"});
  EXPECT_EQ(check.exitCode, plays ? 0 : 1) << check.output;
  EXPECT_EQ(run.exitCode, plays ? 0 : 1) << run.output;
  EXPECT_EQ(check.Says("loads it on the primary device"), plays) << check.output;
  EXPECT_EQ(check.Says("slot 00: the audio device refuses the format of "), !plays) << check.output;
  EXPECT_EQ(check.Says("which the simulator's DirectSound may refuse"), bench == "plays, `check` warns") << check.output;
}

const cFormat kPcm16{1, 1, 22050, 16};

INSTANTIATE_TEST_SUITE_P(
    Check, Formats,
    ::testing::Values(
        cFormatCase{"Pcm8Mono", "PCM, 8 or 16 bits, 1 or 2 channels, 100 to 200000 Hz", {1, 1, 8000, 8}, 4000},
        cFormatCase{"Pcm8Stereo", "PCM, 8 or 16 bits, 1 or 2 channels, 100 to 200000 Hz", {1, 2, 11025, 8}, 4000},
        cFormatCase{"Pcm16Mono", "PCM, 8 or 16 bits, 1 or 2 channels, 100 to 200000 Hz", kPcm16, 4000},
        cFormatCase{"Pcm16Stereo", "PCM, 8 or 16 bits, 1 or 2 channels, 100 to 200000 Hz", {1, 2, 44100, 16}, 4000},
        cFormatCase{"Pcm16OddRate", "PCM, 8 or 16 bits, 1 or 2 channels, 100 to 200000 Hz", {1, 1, 12345, 16}, 4000},
        cFormatCase{"Pcm16At192k", "PCM, 8 or 16 bits, 1 or 2 channels, 100 to 200000 Hz", {1, 2, 192000, 16}, 8000},
        cFormatCase{"Pcm16At100Hz", "PCM, 8 or 16 bits, 1 or 2 channels, 100 to 200000 Hz", {1, 1, 100, 16}, 400},
        cFormatCase{"Pcm24Stereo", "PCM, 24 or 32 bits", {1, 2, 48000, 24}, 6000},
        cFormatCase{"Pcm32Mono", "PCM, 24 or 32 bits", {1, 1, 22050, 32}, 4000},
        cFormatCase{"Float32Stereo", "IEEE float, 32 bits", {3, 2, 44100, 32, 0, ""}, 8000},
        cFormatCase{"ExtensiblePcm16", "the extensible format (PCM or float inside)",
                    {0xFFFE, 2, 44100, 16, 0, ExtensibleExtra(16, 3, 1)}, 4000},
        cFormatCase{"Pcm16SixChannels", "more than 2 channels", {1, 6, 48000, 16}, 6000},
        cFormatCase{"Pcm24SixChannels", "more than 2 channels", {1, 6, 48000, 24}, 9000},
        cFormatCase{"Pcm16At50Hz", "a rate below 100 Hz or above 200000 Hz", {1, 1, 50, 16}, 400},
        cFormatCase{"Pcm16At250k", "a rate below 100 Hz or above 200000 Hz", {1, 1, 250000, 16}, 8000},
        cFormatCase{"MsAdpcm", "compressed: ADPCM (Microsoft, IMA), A-law, mu-law, GSM, MP3",
                    {2, 1, 22050, 4, 256, MsAdpcmExtra()}, 512},
        cFormatCase{"ImaAdpcm", "compressed: ADPCM (Microsoft, IMA), A-law, mu-law, GSM, MP3",
                    {0x11, 1, 8000, 4, 256, Le16(505)}, 512},
        cFormatCase{"MuLaw", "compressed: ADPCM (Microsoft, IMA), A-law, mu-law, GSM, MP3", {7, 1, 8000, 8, 1, ""}, 4000},
        cFormatCase{"ALaw", "compressed: ADPCM (Microsoft, IMA), A-law, mu-law, GSM, MP3", {6, 2, 8000, 8, 2, ""}, 4000}),
    [](const ::testing::TestParamInfo<cFormatCase>& info) { return std::string(info.param.name); });

// --- The aircraft's panel.cfg --------------------------------------------------------------------------

// The example aircraft in dir/sim, its panel.cfg line 10 (the sound gauge) and 11 (the XML gauge)
// changed by the edit.
fs::path ExampleSim(const fs::path& dir, const std::string& from = "", const std::string& to = "") {
  const fs::path root = dir / "sim";
  fs::copy(KZO_EXAMPLE_SIM, root, fs::copy_options::recursive);
  if (!from.empty()) {
    const fs::path cfg = root / kExampleAircraft / "panel" / "panel.cfg";
    std::string text = ReadText(cfg);
    const size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    WriteText(cfg, text);
  }
  return root;
}

TEST(CheckAircraft, TheExampleAircraftPassesFromItsFolderWithEitherSlash) {
  const fs::path sim = ExampleSim(WorkFolder());
  for (const char* aircraft : {"SimObjects/Airplanes/KZO Example", "SimObjects\\Airplanes\\KZO Example",
                               "simobjects/airplanes/kzo example/"}) {
    const cResult r = Bench({"check", "--sim-root", sim.string(), "--aircraft", aircraft});
    EXPECT_EQ(r.exitCode, 0) << aircraft << ":\n" << r.output;
    EXPECT_TRUE(r.Says("parameter  \".\\SimObjects\\Airplanes\\KZO Example\\panel\\kzo_sound.ini\" (panel.cfg line 10)"))
        << r.output;
    EXPECT_TRUE(r.Says("XML gauges: kzo_sound_panel\n")) << r.output;
    EXPECT_TRUE(r.Says("warnings: 0\nresult: 4 slots, every slot can play\n")) << r.output;
  }
  const cResult panel = Bench({"check", "--sim-root", sim.string(), "--panel",
                               (sim / kExampleAircraft / "panel" / "panel.cfg").string()});
  EXPECT_EQ(panel.exitCode, 0) << panel.output;
  // The example scenario, started from the aircraft, runs its XML gauge as before.
  const cResult run = Bench({"run", KZO_EXAMPLE_SCENARIO, "--sim-root", sim.string(), "--aircraft", kExampleAircraft});
  EXPECT_EQ(run.exitCode, 0) << run.output;
  EXPECT_FALSE(run.Says("warning:")) << run.output;
}

TEST(CheckAircraft, ParamGivenWinsOverThePanels) {
  const fs::path dir = WorkFolder();
  const fs::path sim = ExampleSim(dir);
  WriteText(sim / "other.ini", "[Config]\nMaxSounds=1\n[Sounds]\nSound00=SimObjects\\Airplanes\\KZO "
                               "Example\\panel\\sound\\starter.wav\n[LVars]\nLvar00=example_starter\n");
  const cResult r = Bench({"check", "--sim-root", sim.string(), "--aircraft", kExampleAircraft, "--param", ".\\other.ini"});
  EXPECT_TRUE(r.Says("parameter  \".\\other.ini\"\n")) << r.output;
  EXPECT_TRUE(r.Says("result: 1 slot, every slot can play")) << r.output;
  EXPECT_EQ(r.exitCode, 0) << r.output;
}

struct cPanelCase {
  const char* name;
  std::string from, to;  // the edit of the example's panel.cfg
  std::vector<std::string> said;  // by check, as errors; run says each as a warning
};

void PrintTo(const cPanelCase& c, std::ostream* os) { *os << c.name; }

class PanelTypos : public ::testing::TestWithParam<cPanelCase> {};

// Each typo leaves the simulator silent without a word: check fails on it with its line, run
// warns of it.
TEST_P(PanelTypos, CheckFailsWithTheLineRunWarns) {
  const cPanelCase& c = GetParam();
  const fs::path sim = ExampleSim(WorkFolder(), c.from, c.to);
  const std::string cfg = (sim / kExampleAircraft / "panel" / "panel.cfg").string();
  const cResult check = Bench({"check", "--sim-root", sim.string(), "--aircraft", kExampleAircraft});
  EXPECT_EQ(check.exitCode, 1) << check.output;
  const size_t errors = check.output.find("\nerrors: ");
  const size_t warnings = check.output.find("\nwarnings: ");
  ASSERT_NE(errors, std::string::npos) << check.output;
  const std::string errorList = check.output.substr(errors, warnings - errors);
  for (const std::string& text : c.said) {
    EXPECT_NE(errorList.find(text), std::string::npos) << "missing \"" << text << "\" in:\n" << check.output;
  }
  EXPECT_NE(errorList.find(cfg), std::string::npos) << check.output;
  const fs::path scenario = sim / "t.scenario";
  WriteText(scenario, "at 1 end\n");
  const cResult run = Bench({"run", scenario.string(), "--sim-root", sim.string(), "--aircraft", kExampleAircraft});
  EXPECT_EQ(run.exitCode, 0) << run.output;
  EXPECT_TRUE(run.Says("warning: " + cfg + ":")) << run.output;
  EXPECT_TRUE(run.Says(c.said.front())) << run.output;
}

INSTANTIATE_TEST_SUITE_P(
    Check, PanelTypos,
    ::testing::Values(
        cPanelCase{"MisspeltModuleFile", "kzo_fsx_xml_sound!Sound,", "kzo_fsx_xml_sond!Sound,",
                   {"panel.cfg:10: gauge00=kzo_fsx_xml_sond!Sound: no kzo_fsx_xml_sond/Sound.xml",
                    "the simulator skips the line; did you mean kzo_fsx_xml_sound?",
                    "the module built no sound slot table: it got no parameter string from panel.cfg"}},
        cPanelCase{"MisspeltGaugeName", "kzo_fsx_xml_sound!Sound,", "kzo_fsx_xml_sound!Sounds,",
                   {"panel.cfg:10: gauge00=kzo_fsx_xml_sound!Sounds: the sound module has no gauge \"Sounds\" (its one "
                    "gauge is Sound): the simulator skips the line; did you mean Sound?"}},
        cPanelCase{"MissingCommaBeforeTheParameter", "0,0,1,1, .\\", "0,0,1,1 .\\",
                   {"panel.cfg:10: gauge00=kzo_fsx_xml_sound!Sound: \".\\SimObjects\\Airplanes\\KZO "
                    "Example\\panel\\kzo_sound.ini\" follows the height without a comma, so the module gets no parameter"}},
        cPanelCase{"NoParameter", ", .\\SimObjects\\Airplanes\\KZO Example\\panel\\kzo_sound.ini", "",
                   {"panel.cfg:10: gauge00=kzo_fsx_xml_sound!Sound has no parameter after x, y, width and height"}},
        cPanelCase{"ParameterFileMissing", "panel\\kzo_sound.ini", "panel\\kzo_sund.ini",
                   {"panel.cfg:10: the sound gauge's parameter \".\\SimObjects\\Airplanes\\KZO Example\\panel\\kzo_sund.ini\" "
                    "names ", "kzo_sund.ini, which does not exist: the module shows \"Config File Not Found\""}},
        cPanelCase{"MisspeltXmlGauge", "kzo_example!kzo_sound_panel", "kzo_example!kzo_sond_panel",
                   {"panel.cfg:11: gauge01=kzo_example!kzo_sond_panel: no kzo_sond_panel.xml in ",
                    "did you mean kzo_sound_panel?", "panel.cfg: no XML gauge found"}},
        cPanelCase{"MisspeltXmlFolder", "kzo_example!kzo_sound_panel", "kzo_exmple!kzo_sound_panel",
                   {"panel.cfg:11: gauge01=kzo_exmple!kzo_sound_panel: no kzo_exmple/kzo_sound_panel.xml",
                    "did you mean kzo_example?"}},
        cPanelCase{"NoSoundGauge", "gauge00=kzo_fsx_xml_sound!Sound", "//gauge00=kzo_fsx_xml_sound!Sound",
                   {"panel.cfg: no gauge line places kzo_fsx_xml_sound!Sound: the simulator never loads the sound module"}}),
    [](const ::testing::TestParamInfo<cPanelCase>& info) { return std::string(info.param.name); });

// A panel.cfg found beside the configuration that cannot be read hides the XML gauges: an error.
TEST(CheckAircraft, UnreadablePanelBesideTheConfigurationIsAnError) {
  const fs::path dir = WorkFolder();
  WriteText(dir / "one.wav", Wave(kPcm16, 4000));
  WriteText(dir / "a.ini", "[Config]\nMaxSounds=1\n[Sounds]\nSound00=one.wav\n[LVars]\nLvar00=engine\n");
  WriteText(dir / "panel.cfg", std::string("[Window00]\0\x01\x02", 13));
  const cResult r = Bench({"check", "--sim-root", dir.string(), "--param", ".\\a.ini"});
  EXPECT_EQ(r.exitCode, 1) << r.output;
  EXPECT_TRUE(r.Says("errors: 1\n  " + (dir / "panel.cfg").string() + " is not text (a zero byte at offset 10)"))
      << r.output;
  EXPECT_TRUE(r.Says("result: 1 slot, every slot can play; 1 error in the panel.cfg and the XML gauges")) << r.output;
}

// The simulator runs gauges of cabinets and C gauge modules, which the bench does not: they may be
// what writes the commands, so a sound no XML gauge writes is then a warning, not an error.
TEST(CheckAircraft, CabinetGaugesMayDriveTheSounds) {
  const fs::path sim = ExampleSim(WorkFolder(), "kzo_example!kzo_sound_panel", "SoundLogic!Panel");
  WriteText(sim / kExampleAircraft / "panel" / "SoundLogic.cab", "MSCF");
  const cResult r = Bench({"check", "--sim-root", sim.string(), "--aircraft", kExampleAircraft});
  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_TRUE(r.Says("gauge01=SoundLogic!Panel (line 11): in the cabinet file ")) << r.output;
  EXPECT_TRUE(r.Says("warnings: 1\n  the panel.cfg's gauges are in cabinet files or C gauge modules, which the bench "
                     "does not run: which slots they play is not checked"))
      << r.output;
  EXPECT_FALSE(r.Says("no XML gauge found")) << r.output;
  // Beside an XML gauge that writes one of the commands, the others are warned of.
  const fs::path xml = sim / kExampleAircraft / "panel" / "one" / "starter.xml";
  fs::create_directories(xml.parent_path());
  WriteText(xml, "<Gauge Name=\"starter\"><Update>0 (&gt;L:example_starter, number)</Update></Gauge>\n");
  const fs::path cfg = sim / kExampleAircraft / "panel" / "panel.cfg";
  WriteText(cfg, ReadText(cfg) + "gauge02=one!starter, 0,0,1,1\n");
  const cResult both = Bench({"check", "--sim-root", sim.string(), "--aircraft", kExampleAircraft});
  EXPECT_EQ(both.exitCode, 0) << both.output;
  EXPECT_TRUE(both.Says("warning: slot 03: no XML gauge writes its command variable example_callout, so it never plays "
                        "(unless a cabinet or C gauge of the panel.cfg, which the bench does not run, writes it)"))
      << both.output;
  EXPECT_FALSE(both.Says("slot 00: no XML gauge writes")) << both.output;
}

// Whatever the panel.cfg or the folder holds: one line naming the fix, or a lint that ends.
TEST(CheckAircraft, BadAircraftFoldersAndPanelFiles) {
  const fs::path dir = WorkFolder();
  const fs::path sim = ExampleSim(dir);
  const fs::path plane = sim / "SimObjects/Airplanes/Odd";
  fs::create_directories(plane / "panel");
  std::string junk(70000, '\0');
  for (size_t i = 0; i < junk.size(); ++i) junk[i] = static_cast<char>((i * 7919) >> 3);
  WriteText(dir / "junk.cfg", junk);
  std::string manyLines = "[Vcockpit01]\n";
  for (int i = 0; i < 100000; ++i) manyLines += "// line " + std::to_string(i) + "\n";
  manyLines += "gauge00=kzo_fsx_xml_sound!Sound, 0,0,1,1, .\\SimObjects\\Airplanes\\KZO Example\\panel\\kzo_sound.ini\n"
               "gauge01=kzo_example!kzo_sound_panel, 0,0,1,1\n";
  WriteText(sim / kExampleAircraft / "panel" / "many.cfg", manyLines);
  std::string manyGauges;
  for (int i = 0; i < 100000; ++i) manyGauges += "gauge" + std::to_string(i) + "=nowhere" + std::to_string(i % 7) + "!g, 0,0\n";
  WriteText(dir / "gauges.cfg", manyGauges);
  const std::string longLine = "gauge00=kzo_fsx_xml_sound!Sound, 0,0,1,1, " + std::string(1 << 20, 'x');
  WriteText(dir / "long.cfg", longLine + "\n" + std::string(1 << 20, ';') + "\n");
  std::string utf16 = "\xFF\xFE";
  for (char c : std::string("[Vcockpit01]\r\ngauge00=kzo_fsx_xml_sound!Sound, 0,0,1,1, .\\x.ini\r\n")) utf16 += {c, '\0'};
  WriteText(dir / "utf16.cfg", utf16);
  std::string huge;
  while (huge.size() <= (17u << 20)) huge += "// a comment line of a panel.cfg that goes on and on and on\n";
  WriteText(dir / "huge.cfg", huge);
  struct {
    std::vector<std::string> args;
    int exitCode;
    std::string said;
  } cases[] = {
      {{"--aircraft", "SimObjects/Airplanes/Nope"}, 2,
       "the aircraft folder \"SimObjects/Airplanes/Nope\" is not in " + sim.string() +
           ": give --aircraft relative to --sim-root (for example \"SimObjects\\Airplanes\\My Plane\")"},
      {{"--aircraft", "SimObjects/Airplanes/Odd"}, 2, "has no panel\\panel.cfg: name the aircraft's panel.cfg with --panel FILE"},
      {{"--aircraft", "SimObjects/Airplanes/KZO Example/panel/panel.cfg"}, 2, "panel.cfg\" is a file in "},
      {{"--panel", (dir / "nope.cfg").string()}, 2, "nope.cfg does not exist: give the aircraft's panel.cfg with --panel FILE"},
      {{"--panel", plane.string()}, 2, "/Odd is a folder: give the aircraft's panel.cfg with --panel FILE"},
      {{"--panel", (dir / "junk.cfg").string()}, 2, "junk.cfg is not text (a zero byte at offset 0): name the aircraft's own panel.cfg"},
      {{"--panel", (dir / "huge.cfg").string()}, 2, "huge.cfg is larger than 16 MB, which no panel.cfg is"},
      {{"--panel", (dir / "utf16.cfg").string()}, 2, "utf16.cfg is UTF-16 text, which the simulator does not read: save it as ANSI"},
      {{"--panel", (sim / kExampleAircraft / "panel" / "many.cfg").string()}, 0, "result: 4 slots, every slot can play"},
      {{"--panel", (dir / "gauges.cfg").string()}, 1, "more than 1000 gauge lines: this one and those after it are not read"},
      {{"--panel", (dir / "long.cfg").string()}, 1,
       "long.cfg:1: the line is " + std::to_string(longLine.size()) + " characters long"},
      {{"--aircraft", "A", "--panel", "B"}, 2, "give --aircraft or --panel, not both"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args = {"check", "--sim-root", sim.string()};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const auto start = std::chrono::steady_clock::now();
    const cResult r = Bench(args);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_EQ(r.exitCode, c.exitCode) << c.args.back() << ":\n" << r.output.substr(0, 4000);
    EXPECT_TRUE(r.Says(c.said)) << "missing \"" << c.said << "\" in:\n" << r.output.substr(0, 4000);
    if (c.exitCode == 2) {
      EXPECT_EQ(std::count(r.output.begin(), r.output.end(), '\n'), 1) << r.output;
    }
    EXPECT_LT(seconds, 20.0) << c.args.back();
  }
}

// --- What the exit status says ------------------------------------------------------------------------

// The cookbook's "loop while" gauge writes its command variable on every update.
constexpr const char* kLoopWhile =
    "<Gauge Name=\"Loop While\" Version=\"1.0\">\n  <Update Frequency=\"18\"/>\n  <Element>\n    <Select>\n"
    "      <Value>(A:GENERAL ENG COMBUSTION:1, bool) if{ 2 } els{ 0 } (&gt;L:engine, number)</Value>\n"
    "    </Select>\n  </Element>\n</Gauge>\n";

struct cExitCase {
  const char* name;
  std::string ini;
  std::string xml;  // given with --xml when not empty
  int exitCode;
  std::vector<std::string> said;
  std::vector<std::string> notSaid;
};

void PrintTo(const cExitCase& c, std::ostream* os) { *os << c.name; }

class CheckExit : public ::testing::TestWithParam<cExitCase> {};

TEST_P(CheckExit, ExitStatusAndWhy) {
  const cExitCase& c = GetParam();
  const fs::path dir = WorkFolder();
  WriteText(dir / "one.wav", Wave(kPcm16, 4000));
  WriteText(dir / "ima.wav", Wave({0x11, 1, 8000, 4, 256, Le16(505)}, 512));
  WriteText(dir / "bad.wav", Wave({1, 2, 22050, 16, 3, ""}, 3000));
  WriteText(dir / "a.ini", c.ini);
  std::vector<std::string> args = {"check", "--sim-root", dir.string(), "--param", ".\\a.ini"};
  if (!c.xml.empty()) {
    WriteText(dir / "g.xml", c.xml);
    args.insert(args.end(), {"--xml", (dir / "g.xml").string()});
  }
  const cResult r = Bench(args);
  EXPECT_EQ(r.exitCode, c.exitCode) << r.output;
  for (const std::string& text : c.said) EXPECT_TRUE(r.Says(text)) << "missing \"" << text << "\" in:\n" << r.output;
  for (const std::string& text : c.notSaid) EXPECT_FALSE(r.Says(text)) << "\"" << text << "\" in:\n" << r.output;
}

const std::string kOne = "[Config]\nMaxSounds=1\n[Sounds]\nSound00=one.wav\n[LVars]\nLvar00=engine\n";
const std::string kIma = "[Config]\nMaxSounds=1\n[Sounds]\nSound00=ima.wav\n[LVars]\nLvar00=engine\n";
const std::string kMissing = "[Config]\nMaxSounds=1\n[Sounds]\nSound00=gone.wav\n[LVars]\nLvar00=engine\n";

INSTANTIATE_TEST_SUITE_P(
    Check, CheckExit,
    ::testing::Values(
        cExitCase{"PlayedByTheGaugePasses", kOne, kLoopWhile, 0, {"loads it on the primary device", "warnings: 0\n"}, {}},
        // The gauge's write of 0 on every update must not pass for the module's answer to the load.
        cExitCase{"RefusedFormatUnderAGaugeThatWritesEveryUpdate", kIma, kLoopWhile, 1,
                  {"slot 00: the audio device refuses the format of ", "IMA ADPCM (17) samples are compressed"},
                  {"loads it"}},
        cExitCase{"MissingFileUnderAGaugeThatWritesEveryUpdate", kMissing, kLoopWhile, 1,
                  {"slot 00: the file ", "gone.wav does not exist", "LSF - Load Sound File Failed"}, {"loads it"}},
        cExitCase{"SlotNoGaugePlays", kOne + "", "<Gauge Name=\"x\"><Update>1 (&gt;L:other, number)</Update></Gauge>\n", 1,
                  {"a.ini:6: error: slot 00: no XML gauge writes its command variable engine, so it never plays"}, {}},
        cExitCase{"ScriptThatDoesNotCompile", kOne,
                  "<Gauge Name=\"x\">\n<Update>0 (&gt;L:engine, number)</Update>\n<Element><Select><Value>\n"
                  "1 frobnicate</Value></Select></Element>\n</Gauge>\n",
                  1, {"g.xml:4:3: error: unknown operator 'frobnicate'", "errors: 1\n"}, {}},
        cExitCase{"KeyBeyondMaxSounds",
                  "[Config]\nMaxSounds=1\n[Sounds]\nSound00=one.wav\nSound01=one.wav\n[LVars]\nLvar00=engine\nLvar01=e2\n",
                  "", 1,
                  {"[Sounds] Sound01 (line 5) is beyond MaxSounds 1: never read; raise MaxSounds to 2 or more",
                   "[LVars] Lvar01 (line 8) is beyond MaxSounds 1"},
                  {}},
        cExitCase{"MaxSoundsNoNumber", "[Config]\nMaxSounds=abc\n[Sounds]\nSound00=one.wav\n", "", 1,
                  {"MaxSounds \"abc\" reads as 0 (it holds no number): the module keeps no sound, so nothing can ever play",
                   "result: 0 slots, nothing can ever play"},
                  {"every slot can play"}},
        cExitCase{"MaxSoundsEmpty", "[Config]\nMaxSounds=\n[Sounds]\nSound00=one.wav\n", "", 1,
                  {"MaxSounds is empty: the module keeps no sound, so nothing can ever play"}, {"every slot can play"}},
        cExitCase{"DamagedHeaderOfA16BitFile",
                  "[Config]\nMaxSounds=1\n[Sounds]\nSound00=bad.wav\n[LVars]\nLvar00=engine\n", "", 1,
                  {"its header is damaged: block align 3 where 2 channels of 16 bits take 4"}, {"sox"}}),
    [](const ::testing::TestParamInfo<cExitCase>& info) { return std::string(info.param.name); });

// A scenario given to check supplies its header, and what its "set" actions write is played.
TEST(CheckExitStatus, AScenarioThatSetsTheCommandPlaysTheSlot) {
  const fs::path dir = WorkFolder();
  WriteText(dir / "one.wav", Wave(kPcm16, 4000));
  WriteText(dir / "a.ini", "[Config]\nMaxSounds=2\n[Sounds]\nSound00=one.wav\nSound01=one.wav\n[LVars]\nLvar00=engine\n"
                           "Lvar01=gear\n");
  WriteText(dir / "g.xml", "<Gauge Name=\"g\"><Update>0 (&gt;L:other, number)</Update></Gauge>\n");
  WriteText(dir / "t.scenario", "param .\\a.ini\nsim-root .\nxml g.xml\nat 1 set ENGINE 2\nat 2 end\n");
  const cResult r = Bench({"check", (dir / "t.scenario").string()});
  EXPECT_EQ(r.exitCode, 1) << r.output;
  EXPECT_TRUE(r.Says("parameter  \".\\a.ini\"")) << r.output;
  EXPECT_TRUE(r.Says("a.ini:8: error: slot 01: no XML gauge writes its command variable gear")) << r.output;
  EXPECT_FALSE(r.Says("command variable engine")) << r.output;
  EXPECT_TRUE(r.Says("errors: 1\n")) << r.output;
}

TEST(CheckExitStatus, NoParameterMeansNoSlotTableAndSaysWhy) {
  const fs::path dir = WorkFolder();
  const cResult r = Bench({"check", "--sim-root", dir.string()});
  EXPECT_EQ(r.exitCode, 1) << r.output;
  EXPECT_TRUE(r.Says("the module built no sound slot table: it got no parameter string, and without one this host "
                     "(version 10.0.61637.0) reads no configuration"))
      << r.output;
  EXPECT_TRUE(r.Says("result: no slot table, nothing can play")) << r.output;
}

// --- Bad input ---------------------------------------------------------------------------------------------

// What is under a sound's name when it is not a file, and files the bench must not read whole.
TEST(CheckBadInput, SoundNamesThatAreNoFilesAndHugeFiles) {
  const fs::path dir = WorkFolder();
  fs::create_directories(dir / "folder.wav");
  ASSERT_EQ(mkfifo((dir / "pipe.wav").c_str(), 0644), 0);
  // 3 GB declared and present (sparse): far beyond what a DirectSound buffer holds.
  {
    const uint32_t bytes = 3u << 30;
    std::string head = Wave({1, 2, 44100, 16}, 0);
    head.replace(4, 4, Le32(bytes - 8));
    head.replace(40, 4, Le32(bytes - 44));
    WriteText(dir / "huge.wav", head);
    fs::resize_file(dir / "huge.wav", bytes);
  }
  // 40 MB of silence: loads, and is measured in part.
  {
    const uint32_t bytes = 40u << 20;
    std::string head = Wave({1, 2, 44100, 16}, 0);
    head.replace(4, 4, Le32(bytes + 36));
    head.replace(40, 4, Le32(bytes));
    WriteText(dir / "long.wav", head);
    fs::resize_file(dir / "long.wav", bytes + 44);
  }
  WriteText(dir / "a.ini", "[Config]\nMaxSounds=4\n[Sounds]\nSound00=folder.wav\nSound01=pipe.wav\nSound02=huge.wav\n"
                           "Sound03=long.wav\n[LVars]\nLvar00=a\nLvar01=b\nLvar02=c\nLvar03=d\n");
  const auto start = std::chrono::steady_clock::now();
  const cResult r = Bench({"check", "--sim-root", dir.string(), "--param", ".\\a.ini"});
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  EXPECT_EQ(r.exitCode, 1) << r.output;
  for (const std::string& text :
       {std::string("folder.wav is a folder, not a sound file"), std::string("pipe.wav is a FIFO (named pipe), not a sound file"),
        std::string("huge.wav (PCM, 2 channels, 16 bits, 44100 Hz): its data is 3071 MB, more than the 256 MB a "
                    "DirectSound buffer holds"),
        std::string("(of its first 95.1 s and its last frame)"), std::string("3 cannot play (slots 00, 01, 02)")}) {
    EXPECT_TRUE(r.Says(text)) << "missing \"" << text << "\" in:\n" << r.output;
  }
  EXPECT_FALSE(r.Says("does not exist")) << r.output;
  // Reading the 3 GB whole took 13 s and more; the bench reads a bounded part.
  EXPECT_LT(seconds, 8.0);
}

// Without the right to read, as the simulator's user would be: the bench runs as "nobody".
TEST(CheckBadInput, UnreadableConfigurationAndFolderSayWhy) {
  const fs::path dir = WorkFolder();
  std::vector<std::string> prefix;
  if (geteuid() == 0) {
    if (std::system("command -v setpriv > /dev/null") != 0) GTEST_SKIP() << "running as root without setpriv";
    prefix = {"--reuid=65534", "--regid=65534", "--clear-groups"};
  }
  fs::permissions(dir, fs::perms::all);
  fs::create_directories(dir / "locked");
  WriteText(dir / "locked" / "one.wav", Wave(kPcm16, 4000));
  WriteText(dir / "secret.ini", kOne);
  WriteText(dir / "a.ini", "[Config]\nMaxSounds=1\n[Sounds]\nSound00=locked\\one.wav\n[LVars]\nLvar00=engine\n");
  fs::permissions(dir / "secret.ini", fs::perms::none);
  fs::permissions(dir / "locked", fs::perms::none);
  auto check = [&](const std::string& ini) {
    std::string command;
    if (!prefix.empty()) {
      command = "setpriv";
      for (const std::string& p : prefix) command += " " + p;
      command += " ";
    }
    command += Quote(KZO_GAUGEBENCH) + " check --sim-root " + Quote(dir.string()) + " --param " + Quote(".\\" + ini) +
               " < /dev/null 2>&1";
    cResult r;
    FILE* pipe = popen(command.c_str(), "r");
    char buffer[4096];
    size_t n;
    while (pipe != nullptr && (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) r.output.append(buffer, n);
    const int status = pipe != nullptr ? pclose(pipe) : -1;
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
  };
  const cResult secret = check("secret.ini");
  const cResult locked = check("a.ini");
  fs::permissions(dir / "secret.ini", fs::perms::owner_all);
  fs::permissions(dir / "locked", fs::perms::owner_all);
  EXPECT_EQ(secret.exitCode, 1) << secret.output;
  EXPECT_TRUE(secret.Says("secret.ini cannot be read (Permission denied)")) << secret.output;
  EXPECT_FALSE(secret.Says("is empty")) << secret.output;
  EXPECT_EQ(locked.exitCode, 1) << locked.output;
  EXPECT_TRUE(locked.Says("one.wav is out of reach: a folder on its way cannot be read (Permission denied)"))
      << locked.output;
}

}  // namespace
