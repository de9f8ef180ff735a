// What the module's WAV reader says about a sound file, and the levels a sound designer checks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace bench {

struct cWaveFacts {
  int32_t code = 0;  // the reader's result: 0, a multimedia-I/O code, a system code or E_FAIL
  bool opened = false;
  uint16_t formatTag = 0;
  uint16_t channels = 0;
  uint32_t rate = 0;
  uint16_t bits = 0;
  uint16_t blockAlign = 0;
  uint32_t dataBytes = 0;
  double seconds = 0.0;
  std::string damage;  // what is wrong with the file's chunks, where the bench can tell
  std::vector<uint8_t> formatRecord;  // as the buffer is created with it
  std::vector<uint8_t> head;          // the first kWaveHeadBytes of the sample data (all, if fewer)

  // Levels, when the samples are PCM (8, 16, 24 or 32 bits) or 32-bit float: of the first
  // kMaxAnalysedBytes of the data and its last frame.
  bool analysed = false;
  bool partly = false;             // the data is longer than what was measured
  double analysedSeconds = 0.0;
  double peak = 0.0;       // of full scale, 0..1
  double rms = 0.0;        // of full scale
  uint64_t clipped = 0;    // samples at full scale
  double dcOffset = 0.0;   // mean, of full scale
  double loopJump = 0.0;   // largest step from the last frame to the first, of full scale
};

// How many bytes of sample data tell two sounds apart when a buffer is matched to its slots.
inline constexpr size_t kWaveHeadBytes = 512;
inline constexpr uint64_t kMaxAnalysedBytes = 16u << 20;

// Reads the file through the module's WAV reader (path in the module's Windows form), in bounded
// pieces: only what the file holds is read, whatever size its data chunk declares, and of a long
// file only the first kMaxAnalysedBytes and its last frame.
cWaveFacts ReadWaveFacts(const std::string& path);

// The reader's codes in words ("MMIOERR_INVALIDFILE: not a RIFF/WAVE file", ...).
std::string WaveCodeText(int32_t code);
// A format tag by name and number ("IMA ADPCM (17)"); plain PCM is "PCM".
std::string FormatTagName(uint16_t tag);
// PCM samples, plain or in an extensible record.
bool IsPcmSamples(const cWaveFacts& f);

// Decibels of full scale of a level (0..1); -inf is written as "-inf".
std::string DecibelText(double level);

// A loop jump from which a looped sound is heard to click.
inline constexpr double kLoopClickJump = 0.05;

}  // namespace bench
