// cWaveFile over WAV files no one here wrote: Debian's alsa-utils sounds and files made by sox,
// checked against what soxi reports of them and, for PCM, against the samples sox decodes.
#include <glob.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "audio/audio_device_interface.h"
#include "wave/wave_file.h"
#include "wave_test_files.h"

using namespace wavetest;

namespace {

struct cSoxInfo {
  uint32_t rate = 0;
  uint32_t channels = 0;
  uint32_t bits = 0;
  uint64_t samples = 0;  // per channel
  std::string encoding;
};

std::string Quoted(const std::string& path) { return "'" + path + "'"; }

bool Soxi(const std::string& path, cSoxInfo* info) {
  std::string out[5];
  const char* options[5] = {"-r", "-c", "-b", "-s", "-e"};
  for (int i = 0; i < 5; ++i) {
    if (!RunCommand(std::string("soxi ") + options[i] + " " + Quoted(path), &out[i]) || out[i].empty()) return false;
  }
  info->rate = static_cast<uint32_t>(std::stoul(out[0]));
  info->channels = static_cast<uint32_t>(std::stoul(out[1]));
  info->bits = static_cast<uint32_t>(std::stoul(out[2]));
  info->samples = std::stoull(out[3]);
  info->encoding = out[4].substr(0, out[4].find('\n'));
  return true;
}

// Opens the file and compares what cWaveFile reads with soxi and, for PCM, with sox's raw samples.
void ExpectMatchesSox(const std::string& path, const std::filesystem::path& scratch) {
  SCOPED_TRACE(path);
  cSoxInfo info;
  ASSERT_TRUE(Soxi(path, &info)) << "soxi failed; scripts/setup-deps.sh installs sox";

  cWaveFile wave;
  const std::u16string wide = Wide(path);
  ASSERT_EQ(wave.Open(wide.c_str()), 0);
  ASSERT_NE(wave.format, nullptr);
  EXPECT_EQ(wave.format->nSamplesPerSec, info.rate);
  EXPECT_EQ(wave.format->nChannels, info.channels);
  EXPECT_EQ(wave.format->wBitsPerSample, info.bits);

  const bool adpcm = info.encoding.find("ADPCM") != std::string::npos;
  uint64_t expectedSize;
  if (adpcm) {
    // Whole blocks; the samples per block lead the extra bytes of both ADPCM records.
    ASSERT_GE(wave.format->cbSize, 2);
    const uint8_t* extra = reinterpret_cast<const uint8_t*>(wave.format) + sizeof(cWaveFormat);
    const uint64_t perBlock = extra[0] | extra[1] << 8;
    ASSERT_GT(perBlock, 0u);
    expectedSize = (info.samples + perBlock - 1) / perBlock * wave.format->nBlockAlign;
  } else {
    expectedSize = info.samples * info.channels * (info.bits / 8);
  }
  ASSERT_EQ(wave.dataChunk.cksize, expectedSize);

  Bytes data(wave.dataChunk.cksize);
  uint32_t n = 0;
  ASSERT_EQ(wave.Read(data.data(), static_cast<uint32_t>(data.size()), &n), 0);
  ASSERT_EQ(n, data.size());
  if (adpcm) return;

  const std::string raw = (scratch / "samples.raw").string();
  std::string ignored;
  ASSERT_TRUE(RunCommand("sox " + Quoted(path) + " -t raw " + Quoted(raw), &ignored));
  std::ifstream in(raw, std::ios::binary);
  const Bytes decoded((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_TRUE(data == decoded) << "data differs from sox's samples (" << data.size() << " and " << decoded.size()
                               << " bytes)";
}

TEST(WaveFileRealFiles, AlsaUtilsSoundsMatchSoxi) {
  glob_t found{};
  const int result = glob("/usr/share/sounds/alsa/*.wav", 0, nullptr, &found);
  std::vector<std::string> files(found.gl_pathv, found.gl_pathv + found.gl_pathc);
  globfree(&found);
  ASSERT_EQ(result, 0) << "no WAV files under /usr/share/sounds/alsa; scripts/setup-deps.sh installs alsa-utils";
  const std::filesystem::path scratch = WorkFolder("alsa");
  for (const std::string& file : files) ExpectMatchesSox(file, scratch);
}

struct cSoxCase {
  const char* name;
  const char* options;  // sox output options
  uint16_t formatTag;
  uint16_t cbSize;
};

void PrintTo(const cSoxCase& c, std::ostream* os) { *os << c.name; }

class WaveFileSox : public ::testing::TestWithParam<cSoxCase> {};

TEST_P(WaveFileSox, MatchesSoxi) {
  const cSoxCase& c = GetParam();
  const std::filesystem::path scratch = WorkFolder(std::string("sox_") + c.name);
  const std::string path = (scratch / "sound.wav").string();
  std::string ignored;
  ASSERT_TRUE(RunCommand(std::string("sox -n ") + c.options + " " + Quoted(path) + " synth 0.3 sine 300-900 vol 0.8",
                         &ignored))
      << "sox failed; scripts/setup-deps.sh installs sox";
  ExpectMatchesSox(path, scratch);

  cWaveFile wave;
  const std::u16string wide = Wide(path);
  ASSERT_EQ(wave.Open(wide.c_str()), 0);
  EXPECT_EQ(wave.format->wFormatTag, c.formatTag);
  EXPECT_EQ(wave.format->cbSize, c.cbSize);
}

INSTANTIATE_TEST_SUITE_P(
    Formats, WaveFileSox,
    ::testing::Values(cSoxCase{"Unsigned8Bit", "-r 22050 -c 1 -b 8 -e unsigned-integer", 1, 0},
                      cSoxCase{"Signed16BitStereo", "-r 44100 -c 2 -b 16 -e signed-integer", 1, 0},
                      cSoxCase{"Signed24BitExtensible", "-r 44100 -c 1 -b 24 -e signed-integer", 0xFFFE, 22},
                      cSoxCase{"Signed24BitPlain", "-t wavpcm -r 44100 -c 1 -b 24 -e signed-integer", 1, 0},
                      cSoxCase{"Float32Bit", "-r 22050 -c 1 -b 32 -e floating-point", 3, 0},
                      cSoxCase{"ImaAdpcm", "-r 22050 -c 1 -e ima-adpcm", 0x11, 2},
                      cSoxCase{"MsAdpcmStereo", "-r 22050 -c 2 -e ms-adpcm", 2, 32},
                      cSoxCase{"Rate48kHz", "-r 48000 -c 2 -b 16", 1, 0},
                      cSoxCase{"SixChannelsExtensible", "-r 48000 -c 6 -b 16", 0xFFFE, 22}),
    [](const ::testing::TestParamInfo<cSoxCase>& info) { return std::string(info.param.name); });

}  // namespace
