// Windows side of text_convert.h: the system's ANSI code page.
#include "platform/text_convert.h"

#include <windows.h>

uint32_t AnsiToWide(const char* text, char16_t* out, uint32_t size) noexcept {
  if (out == nullptr || size == 0) return 0;
  out[0] = 0;
  if (text == nullptr) return 0;
  int n = MultiByteToWideChar(CP_ACP, 0, text, -1, reinterpret_cast<wchar_t*>(out), static_cast<int>(size));
  if (n <= 0) {
    out[0] = 0;
    return 0;
  }
  return static_cast<uint32_t>(n - 1);
}

uint32_t WideToAnsi(const char16_t* text, char* out, uint32_t size) noexcept {
  if (out == nullptr || size == 0) return 0;
  out[0] = '\0';
  if (text == nullptr) return 0;
  int n = WideCharToMultiByte(CP_ACP, 0, reinterpret_cast<const wchar_t*>(text), -1, out, static_cast<int>(size),
                              nullptr, nullptr);
  if (n <= 0) {
    out[0] = '\0';
    return 0;
  }
  return static_cast<uint32_t>(n - 1);
}
