// Prints what the platform's WAV reader gives for each file named: the open code, the format
// record, the RIFF and data chunk records, every read and a read after the reset. Built for both
// sides, so the Wine suite can compare the POSIX reader with the multimedia-I/O one.
//
// usage: wave_dump FOLDER NAME...   (FOLDER ends with its separator)
#include <cstdio>
#include <string>
#include <vector>

#include "wave/wave_file.h"

namespace {

constexpr uint32_t kReadSize = 4096;
constexpr int kMaxReads = 64;

// FNV-1a over the bytes, so that a byte out of place shows without printing the data.
uint32_t Hash(const uint8_t* bytes, uint32_t count) {
  uint32_t h = 2166136261u;
  for (uint32_t i = 0; i < count; ++i) h = (h ^ bytes[i]) * 16777619u;
  return h;
}

std::string FourCc(uint32_t id) {
  std::string s;
  for (int i = 0; i < 4; ++i) {
    char c = static_cast<char>((id >> (8 * i)) & 0xFF);
    s += c >= 0x20 && c < 0x7F ? c : '.';
  }
  return s;
}

// Each line: the file, what was asked, " -> ", the answer (the form the suite's comparison reads).
void PrintChunk(const char* file, const char* name, const cChunkInfo& c) {
  std::printf("%s %s -> id '%s' size %u type '%s' offset %u flags %u\n", file, name, FourCc(c.ckid).c_str(), c.cksize,
              c.fccType != 0 ? FourCc(c.fccType).c_str() : "", c.dwDataOffset, c.dwFlags);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s FOLDER NAME...\n", argv[0]);
    return 2;
  }
  std::vector<uint8_t> buffer(kReadSize);
  for (int f = 2; f < argc; ++f) {
    std::string path = std::string(argv[1]) + argv[f];
    std::u16string widePath(path.begin(), path.end());
    cWaveFile wave;
    int32_t code = wave.Open(widePath.c_str());
    std::printf("%s open -> %d, file %s\n", argv[f], code, wave.file != nullptr ? "open" : "closed");
    if (wave.format != nullptr) {
      const cWaveFormat& w = *wave.format;
      uint16_t extra = w.wFormatTag == 1 ? 0 : w.cbSize;
      std::printf("%s format -> tag %u channels %u rate %u bytes/s %u align %u bits %u cbSize %u extra %08x\n",
                  argv[f], w.wFormatTag, w.nChannels, w.nSamplesPerSec, w.nAvgBytesPerSec, w.nBlockAlign, w.wBitsPerSample,
                  w.cbSize, Hash(reinterpret_cast<const uint8_t*>(wave.format) + sizeof(cWaveFormat), extra));
    } else {
      std::printf("%s format -> none\n", argv[f]);
    }
    PrintChunk(argv[f], "riff", wave.riffChunk);
    PrintChunk(argv[f], "data", wave.dataChunk);
    if (code != 0) continue;
    uint32_t total = 0;
    for (int i = 0; i < kMaxReads; ++i) {
      uint32_t got = 0;
      int32_t r = wave.Read(buffer.data(), kReadSize, &got);
      std::printf("%s read %d of %u -> %d, %u bytes %08x, %u left\n", argv[f], i + 1, kReadSize, r, got, Hash(buffer.data(), got),
                  wave.dataChunk.cksize);
      total += got;
      if (r != 0 || got == 0) break;
    }
    int32_t r = wave.ResetFile();
    uint32_t got = 0;
    int32_t again = wave.Read(buffer.data(), 64, &got);
    std::printf("%s reset, read 64 -> total before %u; reset %d; read %d, %u bytes %08x\n", argv[f], total, r, again, got,
                Hash(buffer.data(), got));
  }
  return 0;
}
