// What the module's WAV reader says about a file (cWaveFile, as the sound loads it) and the levels
// of its samples.
#include "wave_facts.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "common/result_codes.h"
#include "config_view.h"
#include "platform/text_convert.h"
#include "wave/wave_file.h"

namespace bench {

namespace {

constexpr uint16_t kTagPcm = 1;
constexpr uint16_t kTagFloat = 3;
constexpr uint16_t kTagExtensible = 0xFFFE;
constexpr uint32_t kMaxPath = 260;

// The sample format inside an extensible record: its sub-format's first two bytes.
uint16_t EffectiveTag(const cWaveFacts& f) {
  if (f.formatTag != kTagExtensible || f.formatRecord.size() < 18 + 8) return f.formatTag;
  return static_cast<uint16_t>(f.formatRecord[18 + 6] | f.formatRecord[18 + 7] << 8);
}

// One sample as a fraction of full scale, and whether it sits at full scale.
double Sample(const uint8_t* p, uint16_t tag, uint16_t bits, bool& atFullScale) {
  atFullScale = false;
  if (tag == kTagFloat) {
    float x;
    std::memcpy(&x, p, 4);
    double v = std::isfinite(x) ? x : 0.0;
    atFullScale = std::fabs(v) >= 1.0;
    return v;
  }
  switch (bits) {
    case 8:
      atFullScale = p[0] == 0 || p[0] == 255;
      return (p[0] - 128) / 128.0;
    case 16: {
      int16_t x;
      std::memcpy(&x, p, 2);
      atFullScale = x == 32767 || x == -32768;
      return x / 32768.0;
    }
    case 24: {
      int32_t x = static_cast<int32_t>(uint32_t{p[0]} << 8 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 24) >> 8;
      atFullScale = x == 8388607 || x == -8388608;
      return x / 8388608.0;
    }
    default: {
      int32_t x;
      std::memcpy(&x, p, 4);
      atFullScale = x == 2147483647 || x == -2147483647 - 1;
      return x / 2147483648.0;
    }
  }
}

// The levels of the sample data, gathered piece by piece as the data is read.
class cLevels {
 public:
  explicit cLevels(const cWaveFacts& f) : f_(f), tag_(EffectiveTag(f)) {
    const bool pcm = tag_ == kTagPcm && (f.bits == 8 || f.bits == 16 || f.bits == 24 || f.bits == 32);
    const bool floating = tag_ == kTagFloat && f.bits == 32;
    usable_ = (pcm || floating) && f.channels != 0 && f.blockAlign == f.channels * (f.bits / 8);
    if (usable_) {
      first_.resize(f.blockAlign);
      last_.resize(f.blockAlign);
    }
  }

  // Whole frames only: the reader hands out pieces that are multiples of the frame size.
  size_t FrameBytes() const { return usable_ ? f_.blockAlign : 1; }

  void Add(const uint8_t* bytes, size_t size) {
    if (!usable_) return;
    const size_t bytesPerSample = f_.bits / 8;
    for (size_t at = 0; at + f_.blockAlign <= size; at += f_.blockAlign) {
      const uint8_t* frame = bytes + at;
      if (frames_ == 0) std::memcpy(first_.data(), frame, f_.blockAlign);
      std::memcpy(last_.data(), frame, f_.blockAlign);
      ++frames_;
      for (uint16_t c = 0; c < f_.channels; ++c) {
        bool full;
        double v = Sample(frame + c * bytesPerSample, tag_, f_.bits, full);
        peak_ = std::fmax(peak_, std::fabs(v));
        if (full) ++clipped_;
        sum_ += v;
        squares_ += v * v;
        ++count_;
      }
    }
  }

  // The data's last frame, read apart when the rest was not.
  void Last(const uint8_t* frame) {
    if (usable_ && frames_ > 0) std::memcpy(last_.data(), frame, f_.blockAlign);
  }

  void Finish(cWaveFacts& f) const {
    if (!usable_) return;
    f.peak = peak_;
    f.clipped = clipped_;
    if (count_ > 0) {
      f.dcOffset = sum_ / static_cast<double>(count_);
      f.rms = std::sqrt(squares_ / static_cast<double>(count_));
    }
    if (frames_ >= 2) {
      const size_t bytesPerSample = f.bits / 8;
      for (uint16_t c = 0; c < f.channels; ++c) {
        bool full;
        double first = Sample(first_.data() + c * bytesPerSample, tag_, f.bits, full);
        double last = Sample(last_.data() + c * bytesPerSample, tag_, f.bits, full);
        f.loopJump = std::fmax(f.loopJump, std::fabs(last - first));
      }
    }
    f.analysed = true;
  }

 private:
  const cWaveFacts& f_;
  uint16_t tag_;
  bool usable_ = false;
  std::vector<uint8_t> first_, last_;
  uint64_t frames_ = 0;
  uint64_t count_ = 0;
  uint64_t clipped_ = 0;
  double peak_ = 0.0, sum_ = 0.0, squares_ = 0.0;
};

// The size of one read of sample data: the bench never holds more of a file than this and the
// head, whatever size the file declares.
constexpr size_t kPieceBytes = 64 * 1024;

}  // namespace

cWaveFacts ReadWaveFacts(const std::string& path) {
  cWaveFacts f;
  char16_t wide[kMaxPath];
  if (AnsiToWide(path.c_str(), wide, kMaxPath) == 0) {
    f.code = E_FAIL_CODE;
    return f;
  }
  cWaveFile wave;
  f.code = wave.Open(wide);
  if (f.code != 0 || wave.format == nullptr) return f;
  f.opened = true;
  const cWaveFormat& fmt = *wave.format;
  f.formatTag = fmt.wFormatTag;
  f.channels = fmt.nChannels;
  f.rate = fmt.nSamplesPerSec;
  f.bits = fmt.wBitsPerSample;
  f.blockAlign = fmt.nBlockAlign;
  const auto* record = reinterpret_cast<const uint8_t*>(wave.format);
  f.formatRecord.assign(record, record + sizeof(cWaveFormat) + fmt.cbSize);
  f.dataBytes = wave.dataChunk.cksize;
  if (fmt.nAvgBytesPerSec != 0) f.seconds = static_cast<double>(f.dataBytes) / fmt.nAvgBytesPerSec;

  // The file must hold the data chunk it declares, or the sound's load fails as the read does.
  const std::string native = NativeFormOf(path);
  std::error_code ec;
  const uint64_t fileBytes = native.empty() ? 0 : std::filesystem::file_size(native, ec);
  const uint64_t dataEnd = uint64_t{wave.dataChunk.dwDataOffset} + f.dataBytes;
  const bool sized = !ec && wave.dataChunk.dwDataOffset != 0;
  if (sized && fileBytes < dataEnd) {
    f.code = E_FAIL_CODE;
    f.damage = "its data chunk declares " + std::to_string(f.dataBytes) + " bytes, the file holds " +
               std::to_string(fileBytes > wave.dataChunk.dwDataOffset ? fileBytes - wave.dataChunk.dwDataOffset : 0) +
               " of them";
    return f;
  }

  cLevels levels(f);
  const size_t piece = kPieceBytes / levels.FrameBytes() * levels.FrameBytes();
  std::vector<uint8_t> buffer(piece);
  size_t carried = 0;  // the bytes of a frame cut by the end of a short read
  const uint64_t measured = sized ? std::min<uint64_t>(f.dataBytes, kMaxAnalysedBytes) : f.dataBytes;
  uint64_t left = measured;
  while (left > 0) {
    const uint32_t want = static_cast<uint32_t>(std::min<uint64_t>(left, piece - carried));
    uint32_t read = 0;
    const int32_t result = wave.Read(buffer.data() + carried, want, &read);
    if (result != 0) {
      // The file ends inside its data chunk (or cannot be read): as the sound's load fails.
      f.code = result;
      f.head.clear();
      return f;
    }
    if (read == 0) break;
    left -= read;
    const size_t have = carried + read;
    if (f.head.size() < kWaveHeadBytes) {
      const size_t take = std::min(kWaveHeadBytes - f.head.size(), static_cast<size_t>(read));
      f.head.insert(f.head.end(), buffer.data() + carried, buffer.data() + carried + take);
    }
    const size_t whole = have / levels.FrameBytes() * levels.FrameBytes();
    levels.Add(buffer.data(), whole);
    carried = have - whole;
    std::memmove(buffer.data(), buffer.data() + whole, carried);
  }
  if (measured < f.dataBytes) {
    f.partly = true;
    if (fmt.nAvgBytesPerSec != 0) f.analysedSeconds = static_cast<double>(measured) / fmt.nAvgBytesPerSec;
    // The loop jump needs the last frame: read it from its place in the file.
    const uint64_t frame = levels.FrameBytes();
    if (frame > 1 && f.dataBytes >= frame) {
      std::ifstream in(native, std::ios::binary);
      std::vector<uint8_t> last(frame);
      in.seekg(static_cast<std::streamoff>(dataEnd - (f.dataBytes % frame) - frame));
      in.read(reinterpret_cast<char*>(last.data()), static_cast<std::streamsize>(frame));
      if (in.gcount() == static_cast<std::streamsize>(frame)) levels.Last(last.data());
    }
  }
  levels.Finish(f);
  return f;
}

std::string WaveCodeText(int32_t code) {
  switch (code) {
    case 0:
      return "read";
    case 2:
      return "file not found (system code 2)";
    case 3:
      return "folder not found (system code 3)";
    case 4:
      return "no file descriptor left (system code 4)";
    case 5:
      return "access denied (system code 5)";
    case 257:
      return "MMIOERR_FILENOTFOUND: file not found";
    case 259:
      return "MMIOERR_CANNOTOPEN: cannot open";
    case 265:
      return "MMIOERR_CHUNKNOTFOUND: no \"fmt \" or \"data\" chunk";
    case 268:
      return "MMIOERR_ACCESSDENIED: file was protected";
    case 271:
      return "MMIOERR_TOOMANYOPENFILES: no file descriptor left";
    case 272:
      return "MMIOERR_INVALIDFILE: not a RIFF/WAVE file";
    default:
      break;
  }
  char text[48];
  std::snprintf(text, sizeof text, "error 0x%08X", static_cast<uint32_t>(code));
  if (code == E_FAIL_CODE) return std::string(text) + " (E_FAIL: a damaged format or data chunk)";
  return text;
}

std::string FormatTagName(uint16_t tag) {
  if (tag == kTagPcm) return "PCM";
  const char* name = nullptr;
  switch (tag) {
    case 2:
      name = "Microsoft ADPCM";
      break;
    case kTagFloat:
      name = "IEEE float";
      break;
    case 6:
      name = "A-law";
      break;
    case 7:
      name = "mu-law";
      break;
    case 0x11:
      name = "IMA ADPCM";
      break;
    case 0x31:
      name = "GSM 6.10";
      break;
    case 0x50:
      name = "MPEG";
      break;
    case 0x55:
      name = "MPEG layer 3";
      break;
    case kTagExtensible:
      name = "extensible";
      break;
    default:
      name = "format tag";
      break;
  }
  char text[48];
  std::snprintf(text, sizeof text, "%s (%u)", name, tag);
  return text;
}

bool IsPcmSamples(const cWaveFacts& f) { return EffectiveTag(f) == kTagPcm; }

std::string DecibelText(double level) {
  if (level <= 0.0) return "-inf dBFS";
  char text[32];
  std::snprintf(text, sizeof text, "%.1f dBFS", 20.0 * std::log10(level));
  return text;
}

}  // namespace bench
