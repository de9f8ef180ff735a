// Fixed-capacity text buffers: always terminated, cut at their capacity.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <cstdio>
#include <cstring>

#include "platform/abi.h"

// A text of N bytes: at most N - 1 characters and the terminating zero.
// Every write cuts at the capacity, so no input of any length passes the buffer.
template <std::size_t N>
class cFixedText {
 public:
  static_assert(N > 1);
  static constexpr std::size_t capacity = N - 1;

  constexpr cFixedText() noexcept : data_{} {}
  explicit cFixedText(const char* text) noexcept : cFixedText() { Set(text); }

  const char* c_str() const noexcept { return data_; }
  char* Buffer() noexcept { return data_; }  // for calls that write a C text of at most N bytes
  static constexpr std::size_t Size() noexcept { return N; }
  std::size_t Length() const noexcept { return std::strlen(data_); }
  bool Empty() const noexcept { return data_[0] == '\0'; }

  // Zero-fills the whole buffer, as the module's records expect of an empty text.
  void Clear() noexcept { std::memset(data_, 0, N); }

  void Set(const char* text) noexcept {
    Clear();
    Append(text);
  }

  void Append(const char* text) noexcept {
    if (text == nullptr) return;
    std::size_t used = Length();
    std::size_t room = capacity - used;
    std::size_t add = strnlen(text, room);
    std::memcpy(data_ + used, text, add);
    data_[used + add] = '\0';
  }

  void AppendChar(char c) noexcept {
    std::size_t used = Length();
    if (used < capacity) {
      data_[used] = c;
      data_[used + 1] = '\0';
    }
  }

  // Keeps the first n characters.
  void Truncate(std::size_t n) noexcept {
    if (n < Length()) data_[n] = '\0';
  }

  // Bounded formatting; the format is always a fixed text of ours, never user text.
  void Format(const char* format, ...) noexcept KZO_PRINTF_FORMAT(2, 3) {
    std::va_list args;
    va_start(args, format);
    std::vsnprintf(data_, N, format, args);
    va_end(args);
  }

  void AppendFormat(const char* format, ...) noexcept KZO_PRINTF_FORMAT(2, 3) {
    std::size_t used = Length();
    std::va_list args;
    va_start(args, format);
    std::vsnprintf(data_ + used, N - used, format, args);
    va_end(args);
  }

  bool operator==(const char* other) const noexcept { return other != nullptr && std::strcmp(data_, other) == 0; }

 private:
  char data_[N];
};

// Names and paths: 259 characters and the terminator.
using cPathText = cFixedText<260>;
// Message texts: 511 characters and the terminator.
using cMessageText = cFixedText<512>;
