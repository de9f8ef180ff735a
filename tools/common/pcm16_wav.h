// The 44-byte header of a plain 16-bit PCM WAV file, shared by the tools that write sound files.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>

namespace toolwav {

inline void PutLe(uint8_t* p, uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

// RIFF, a 16-byte "fmt " chunk and the head of the "data" chunk of dataBytes sample bytes.
inline std::array<uint8_t, 44> Pcm16Header(uint32_t rate, uint16_t channels, uint32_t dataBytes) {
  std::array<uint8_t, 44> h{};
  std::memcpy(h.data(), "RIFF", 4);
  PutLe(h.data() + 4, 36 + dataBytes, 4);
  std::memcpy(h.data() + 8, "WAVEfmt ", 8);
  PutLe(h.data() + 16, 16, 4);
  PutLe(h.data() + 20, 1, 2);  // PCM
  PutLe(h.data() + 22, channels, 2);
  PutLe(h.data() + 24, rate, 4);
  PutLe(h.data() + 28, rate * channels * 2, 4);
  PutLe(h.data() + 32, channels * 2u, 2);
  PutLe(h.data() + 34, 16, 2);
  std::memcpy(h.data() + 36, "data", 4);
  PutLe(h.data() + 40, dataBytes, 4);
  return h;
}

}  // namespace toolwav
