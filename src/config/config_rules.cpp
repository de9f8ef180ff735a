// The configuration file's reading rules that need no module state.
#include "config/config_rules.h"

#include <charconv>
#include <cstring>
#include <limits>

#include "common/numbers.h"
#include "platform/paths.h"

namespace {

bool IsNumberBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

int32_t ReadInteger(const char* text) noexcept {
  if (text == nullptr) return 0;
  const char* p = text;
  while (IsNumberBlank(*p)) ++p;
  bool negative = *p == '-';
  if (*p == '-' || *p == '+') ++p;
  // Accumulate the magnitude up to just past the int32 range; further digits only keep it there.
  constexpr int64_t kBeyond = int64_t{std::numeric_limits<int32_t>::max()} + 2;
  int64_t magnitude = 0;
  for (; IsDigit(*p); ++p) {
    magnitude = magnitude * 10 + (*p - '0');
    if (magnitude > kBeyond) magnitude = kBeyond;
  }
  int64_t value = negative ? -magnitude : magnitude;
  if (value > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  if (value < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(value);
}

double ReadDecimal(const char* text) noexcept {
  if (text == nullptr) return 0.0;
  const char* p = text;
  while (IsNumberBlank(*p)) ++p;
  bool negative = *p == '-';
  if (*p == '-' || *p == '+') ++p;
  const char* start = p;
  // Decimal exponent of the leading digit, to tell an overflow from an underflow.
  int64_t magnitude = 0;
  bool seenNonZero = false;
  std::size_t digits = 0;
  for (; IsDigit(*p); ++p, ++digits) {
    if (*p != '0') seenNonZero = true;
    if (seenNonZero) ++magnitude;
  }
  if (*p == '.') {
    ++p;
    for (; IsDigit(*p); ++p, ++digits) {
      if (!seenNonZero) {
        if (*p != '0') seenNonZero = true;
        else --magnitude;
      }
    }
  }
  if (digits == 0) return 0.0;
  const char* end = p;
  if (*p == 'e' || *p == 'E') {
    const char* e = p + 1;
    bool expNegative = *e == '-';
    if (*e == '-' || *e == '+') ++e;
    if (IsDigit(*e)) {
      int64_t exponent = 0;
      for (; IsDigit(*e); ++e) {
        if (exponent < 100000) exponent = exponent * 10 + (*e - '0');
      }
      magnitude += expNegative ? -exponent : exponent;
      end = e;
    }
  }
  double value = 0.0;
  auto result = std::from_chars(start, end, value, std::chars_format::general);
  if (result.ec == std::errc::result_out_of_range) {
    value = magnitude > 0 ? std::numeric_limits<double>::infinity() : 0.0;
  } else if (result.ec != std::errc()) {
    value = 0.0;
  }
  return negative ? -value : value;
}

int32_t LimitMaxSounds(int32_t read) noexcept {
  if (read > kMaxSoundsLimit) return kMaxSoundsLimit;
  if (read < 0) return 1;
  return read;
}

int32_t KeptErrorFlag(int32_t read) noexcept { return read >= 1 && read <= 99 ? kDefaultErrorFlag : read; }

cSlotVolume ReadSlotVolume(const char* text) noexcept {
  double decimal = ReadDecimal(text);
  if (decimal > 0.0) return {PercentToVolume(decimal), true};
  return {ReadInteger(text), false};
}

bool ConfigCandidatePath(const char* parameter, const char* simulatorFolder, const char* moduleFolder,
                         cPathText& out) noexcept {
  const char* q = parameter != nullptr ? parameter : "";
  if (q[0] == '.' && q[1] == '.') {
    out.Set(q);
  } else if (q[0] == '.') {
    out.Set(simulatorFolder);
    out.Append(q + 1);
  } else if (IsPathSeparator(q[0])) {
    out.Set(moduleFolder);
    out.Append(q);
  } else if (std::strchr(q, ':') != nullptr) {
    out.Set(q);
    return false;
  } else {
    out.Set(moduleFolder);
    out.Append("\\");
    out.Append(q);
    return false;
  }
  return true;
}

void DefaultConfigurationPath(const char* modulePath, cPathText& out) noexcept {
  out.Set(modulePath);
  if (const char* dot = std::strrchr(out.c_str(), '.')) out.Truncate(static_cast<std::size_t>(dot - out.c_str()));
  out.Append(".ini");
}

char* SplitSoundValue(char* value) noexcept {
  char* comma = std::strchr(value, ',');
  if (comma == nullptr) return nullptr;
  *comma = '\0';
  return comma + 1;
}

bool ResolveSoundFile(const char* part, const char* number, const char* configFolder, cPathText& out) noexcept {
  if (part[0] == '\0') {
    out.Set("./Sound/kzo/kzo_xml_");
    out.Append(number);
    out.Append(".wav");
    return false;
  }
  if (IsPathSeparator(part[0])) {
    out.Set(configFolder);
    out.Append(part);
  } else if (part[0] == '.' || std::strchr(part, ':') != nullptr) {
    out.Set(part);
  } else {
    out.Set(configFolder);
    out.Append("\\");
    out.Append(part);
  }
  return true;
}

void DefaultCommandName(const char* number, cPathText& out) noexcept {
  out.Set("kzo_xml_id_");
  out.Append(number);
}

void SlotNumberText(int32_t index, char* out, unsigned size) noexcept {
  if (out == nullptr || size == 0) return;
  // As "%d", with a leading 0 under 10; cut to size - 1 characters.
  char digits[16];
  char* end = digits + sizeof digits;
  char* p = end;
  uint32_t magnitude = index < 0 ? 0u - static_cast<uint32_t>(index) : static_cast<uint32_t>(index);
  do {
    *--p = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  if (index >= 0 && index < 10) *--p = '0';
  if (index < 0) *--p = '-';
  std::size_t length = static_cast<std::size_t>(end - p);
  if (length > size - 1) length = size - 1;
  std::memcpy(out, p, length);
  out[length] = '\0';
}
