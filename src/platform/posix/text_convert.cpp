// POSIX side of text_convert.h: the ANSI code page is taken as Windows-1252's lower half, Latin-1.
#include "platform/text_convert.h"

uint32_t AnsiToWide(const char* text, char16_t* out, uint32_t size) noexcept {
  if (out == nullptr || size == 0) return 0;
  out[0] = 0;
  if (text == nullptr) return 0;
  uint32_t n = 0;
  while (text[n] != '\0') {
    if (n + 1 >= size) {
      out[0] = 0;  // as MultiByteToWideChar, a text that does not fit is not converted
      return 0;
    }
    out[n] = static_cast<unsigned char>(text[n]);
    ++n;
  }
  out[n] = 0;
  return n;
}

uint32_t WideToAnsi(const char16_t* text, char* out, uint32_t size) noexcept {
  if (out == nullptr || size == 0) return 0;
  out[0] = '\0';
  if (text == nullptr) return 0;
  uint32_t n = 0;
  while (text[n] != 0) {
    if (n + 1 >= size) {
      out[0] = '\0';
      return 0;
    }
    char16_t c = text[n];
    out[n] = c < 0x100 ? static_cast<char>(c) : '?';
    ++n;
  }
  out[n] = '\0';
  return n;
}
