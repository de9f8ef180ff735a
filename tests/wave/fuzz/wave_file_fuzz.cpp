// libFuzzer target: arbitrary bytes as a WAV file, opened, read to the end, reset and read again.
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "audio/audio_device_interface.h"
#include "wave/wave_file.h"

namespace {

std::string filePath;
std::u16string widePath;

void RemoveFile() { unlink(filePath.c_str()); }

void Check(bool condition) {
  if (!condition) std::abort();
}

bool WriteInput(const uint8_t* data, size_t size) {
  int fd = open(filePath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  size_t done = 0;
  while (done < size) {
    ssize_t n = write(fd, data + done, size - done);
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  return close(fd) == 0 && done == size;
}

// Reads the data chunk to its end in pieces; every piece stays within what was asked and what remained.
void ReadAll(cWaveFile& wave, uint32_t piece) {
  static uint8_t buffer[4096];
  for (;;) {
    const uint32_t remaining = wave.dataChunk.cksize;
    uint32_t n = 0xFFFFFFFF;
    const int32_t code = wave.Read(buffer, piece, &n);
    if (code != 0) {
      Check(n == 0);
      return;
    }
    Check(n <= piece && n <= remaining && wave.dataChunk.cksize == remaining - n);
    if (n == 0) return;
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  const char* folder = std::getenv("TMPDIR");
  filePath = std::string(folder != nullptr && *folder != '\0' ? folder : "/tmp") + "/kzo_wave_fuzz_" +
             std::to_string(getpid()) + ".wav";
  widePath.assign(filePath.begin(), filePath.end());
  std::atexit(RemoveFile);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Check(WriteInput(data, size));
  cWaveFile wave;
  const int32_t code = wave.Open(widePath.c_str());
  if (code == 0) Check(wave.file != nullptr && wave.format != nullptr);
  if (wave.file == nullptr) Check(code != 0 && wave.format == nullptr);
  if (wave.format != nullptr) {
    // Every byte of the record, extra bytes included, must lie inside its allocation.
    const volatile uint8_t* record = reinterpret_cast<const uint8_t*>(wave.format);
    unsigned sum = 0;
    for (uint32_t i = 0; i < sizeof(cWaveFormat) + wave.format->cbSize; ++i) sum += record[i];
    (void)sum;
  }
  if (wave.file == nullptr) return 0;

  const uint32_t dataSize = wave.dataChunk.cksize;
  ReadAll(wave, 4096);
  const int32_t reset = wave.ResetFile();
  Check(reset == code);
  Check(wave.dataChunk.cksize == dataSize);
  ReadAll(wave, 777);
  return 0;
}
