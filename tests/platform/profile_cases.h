// The private-profile reader's rules as small INI texts and the value each read gives. The table
// has no test framework in it, so that a run against the Windows functions can check every row:
// the Wine suite runs it on GetPrivateProfileStringA (tests/wine/profile_rules.cpp), and every row
// without posixOnly holds there. Of the rows written before that comparison it confirmed all but
// two, which it corrected (marked "Corrected on Wine"); the rows on quoted values about the
// buffer's size and on the text of files with a byte-order mark come from it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct cProfileCase {
  const char* rule;
  std::string ini;  // the file's bytes
  const char* section;
  const char* key;
  const char* defaultValue;
  uint32_t size;  // the caller's buffer
  std::string expected;
  // Why the system's reader gives another value, when the POSIX side differs from it on purpose;
  // rows without it are checked against GetPrivateProfileStringA by the Wine suite.
  const char* posixOnly = nullptr;
};

inline std::vector<cProfileCase> ProfileCases() {
  using namespace std::string_literals;
  const std::string longValue(100000, 'x');
  return {
      {"plain key", "[Config]\nMaxSounds=3\n", "Config", "MaxSounds", "10", 5, "3"},
      {"names without regard to case", "[config]\nmaxsounds=3\n", "CONFIG", "MAXSOUNDS", "10", 5, "3"},
      {"blanks around names and values", "  [ Config ]  \n  MaxSounds  =   3   \n", "Config", "MaxSounds", "10", 5, "3"},
      {"tabs are blanks", "[Config]\n\tMaxSounds\t=\t3\t\n", "Config", "MaxSounds", "10", 5, "3"},
      {"blanks around the requested names", "[Config]\nMaxSounds=3\n", " Config ", " MaxSounds ", "10", 5, "3"},
      {"blanks inside a name count", "[Config]\nMax Sounds=3\n", "Config", "Max Sounds", "10", 5, "3"},
      {"blanks inside a value stay", "[Config]\nName=a  b\n", "Config", "Name", "", 128, "a  b"},
      {"first key wins", "[Config]\nMaxSounds=3\nMaxSounds=4\n", "Config", "MaxSounds", "10", 5, "3"},
      {"first section wins", "[Config]\nA=1\n[Sounds]\nB=2\n[Config]\nMaxSounds=4\nA=5\n", "Config", "MaxSounds",
       "10", 5, "10"},
      {"first section keeps its keys", "[Config]\nA=1\n[Sounds]\nB=2\n[Config]\nA=5\n", "Config", "A", "", 5, "1"},
      {"key of a later section", "[Config]\nA=1\n[Sounds]\nB=2\n", "Sounds", "B", "", 5, "2"},
      {"line without '=' is a key without value", "[Config]\nMaxSounds\nMaxSounds=4\n", "Config", "MaxSounds", "10",
       5, "10"},
      {"first '=' splits", "[Config]\nName=a=b\n", "Config", "Name", "", 128, "a=b"},
      {"double quotes removed", "[Config]\nName=\"a b\"\n", "Config", "Name", "", 128, "a b"},
      {"single quotes removed", "[Config]\nName='a b'\n", "Config", "Name", "", 128, "a b"},
      {"blanks inside quotes stay", "[Config]\nName=\" a \"\n", "Config", "Name", "", 128, " a "},
      {"unmatched quotes stay", "[Config]\nName=\"a b'\n", "Config", "Name", "", 128, "\"a b'"},
      {"opening quote alone stays", "[Config]\nName=\"a b\n", "Config", "Name", "", 128, "\"a b"},
      {"lone quote stays", "[Config]\nName=\"\n", "Config", "Name", "", 128, "\""},
      {"empty quotes give empty", "[Config]\nName=\"\"\n", "Config", "Name", "dflt", 128, ""},
      {"one pair only", "[Config]\nName=\"\"a\"\"\n", "Config", "Name", "", 128, "\"a\""},
      {"inner quotes stay", "[Config]\nName=a \"b\" c\n", "Config", "Name", "", 128, "a \"b\" c"},
      {"quoted value cut", "[Config]\nName=\"abcdef\"\n", "Config", "Name", "", 4, "abc"},
      {"quoted value that fits with its closing quote", "[Config]\nName=\"abcdef\"\n", "Config", "Name", "", 8,
       "abcdef"},
      // Corrected on Wine (was "abcdef"): the rest after the opening quote fits the size, so the
      // last character copied is dropped, and here that is the 'f'.
      {"quoted value that just fills the buffer loses its last character", "[Config]\nName=\"abcdef\"\n", "Config",
       "Name", "", 7, "abcde"},
      {"quoted value of four in a buffer of five", "[Config]\nMaxSounds=\"1000\"\n", "Config", "MaxSounds", "10", 5,
       "100"},
      {"quoted value longer than the buffer is cut", "[Config]\nName='abcdef'\n", "Config", "Name", "", 6,
       "abcde"},
      {"unmatched quotes are cut as text", "[Config]\nName=\"1234'\n", "Config", "Name", "", 5, "\"123"},
      {"empty quotes in a buffer of one", "[Config]\nName=\"\"\n", "Config", "Name", "dflt", 1, ""},
      {"';' inside a value stays", "[Config]\nName=a.wav ; note\n", "Config", "Name", "", 128, "a.wav ; note"},
      {"';' line is a comment", "[Config]\n;MaxSounds=3\n", "Config", "MaxSounds", "10", 5, "10"},
      {"indented ';' line is a comment", "[Config]\n   ; MaxSounds=3\n", "Config", "MaxSounds", "10", 5, "10"},
      {"'#' starts no comment", "[Config]\n#Name=1\n", "Config", "#Name", "", 5, "1"},
      {"text after ']' ignored", "[Config] ; the main section\nMaxSounds=3\n", "Config", "MaxSounds", "10", 5, "3"},
      {"'[' line without ']' is no section", "[Config\nMaxSounds=3\n", "Config", "MaxSounds", "10", 5, "10"},
      {"empty value is empty, not the default", "[Config]\nMaxSounds=\n", "Config", "MaxSounds", "10", 5, ""},
      {"blank value is empty", "[Config]\nMaxSounds=   \n", "Config", "MaxSounds", "10", 5, ""},
      {"missing key gives the default", "[Config]\nErrorFlag=3\n", "Config", "MaxSounds", "10", 5, "10"},
      {"missing section gives the default", "[Sounds]\nMaxSounds=3\n", "Config", "MaxSounds", "10", 5, "10"},
      {"default loses trailing spaces", "", "Config", "Name", "abc  ", 128, "abc"},
      {"default keeps leading spaces", "", "Config", "Name", "  abc", 128, "  abc"},
      {"default keeps a trailing tab", "", "Config", "Name", "abc\t", 128, "abc\t"},
      {"null default gives empty", "", "Config", "Name", nullptr, 128, ""},
      {"default cut", "", "Config", "Name", "123456", 4, "123"},
      {"CRLF line ends", "[Config]\r\nMaxSounds=3\r\nErrorFlag=5\r\n", "Config", "ErrorFlag", "", 5, "5"},
      {"lone CR line ends", "[Config]\rMaxSounds=3\rErrorFlag=5", "Config", "ErrorFlag", "", 5, "5"},
      {"mixed line ends", "[Config]\rA=1\r\nB=2\nC=3\r", "Config", "B", "", 5, "2"},
      {"no line end at the end", "[Config]\nMaxSounds=3", "Config", "MaxSounds", "10", 5, "3"},
      {"blank lines skipped", "\n\n   \n[Config]\n\n \t \nMaxSounds=3\n\n", "Config", "MaxSounds", "10", 5, "3"},
      {"Ctrl-Z at the end is blank", "[Config]\nMaxSounds=3\x1a", "Config", "MaxSounds", "10", 5, "3"},
      {"value cut to the buffer", "[Config]\nMaxSounds=99999\n", "Config", "MaxSounds", "10", 5, "9999"},
      {"buffer of one", "[Config]\nMaxSounds=3\n", "Config", "MaxSounds", "10", 1, ""},
      {"buffer of none", "[Config]\nMaxSounds=3\n", "Config", "MaxSounds", "10", 0, ""},
      {"empty file", "", "Config", "MaxSounds", "10", 5, "10"},
      {"no sections", "MaxSounds=3\nErrorFlag=5\n", "Config", "MaxSounds", "10", 5, "10"},
      {"zero byte ends a value", "[Config]\nMaxSounds=3\0garbage\nErrorFlag=5\n"s, "Config", "MaxSounds", "10", 5,
       "3"},
      {"binary bytes around a good line", "\x01\x02\xff\xfe[\x80]\n[Config]\nMaxSounds=3\n\x00\x7f\xff"s, "Config",
       "MaxSounds", "10", 5, "3"},
      {"binary junk", "\x89PNG\r\n\x1a\n\x00\x00\x00\x0dIHDR\x00\x01"s, "Config", "MaxSounds", "10", 5, "10"},
      {"line of 100000 characters cut", "[Config]\nName=" + longValue + "\nMaxSounds=3\n", "Config", "Name", "", 128,
       std::string(127, 'x')},
      {"key after a 100000-character line", "[Config]\nName=" + longValue + "\nMaxSounds=3\n", "Config",
       "MaxSounds", "10", 5, "3"},
      {"section name of 100000 characters", "[" + longValue + "]\nA=1\n[Config]\nMaxSounds=3\n", "Config",
       "MaxSounds", "10", 5, "3"},
      {"UTF-8 byte-order mark skipped", "\xEF\xBB\xBF[Config]\nMaxSounds=3\n", "Config", "MaxSounds", "10", 5, "3"},
      {"UTF-8 text read in the ANSI code page", "\xEF\xBB\xBF[Config]\nA=caf\xC3\xA9\n", "Config", "A", "", 128,
       "caf\xE9"},
      {"UTF-8 names read in the ANSI code page", "\xEF\xBB\xBF[Caf\xC3\xA9]\nA=1\n", "Caf\xE9", "A", "", 128, "1"},
      {"UTF-8 without a byte-order mark is read as it is", "[Config]\nA=caf\xC3\xA9\n", "Config", "A", "", 128,
       "caf\xC3\xA9"},
      {"UTF-8 beyond the plane gives one '?' for each half", "\xEF\xBB\xBF[Config]\nA=\xF0\x9F\x98\x80x\n", "Config",
       "A", "", 128, "??x"},
      {"UTF-8 malformed bytes", "\xEF\xBB\xBF[Config]\nA=a\xFF\xC3(b\xC0\xAF\x80\n", "Config", "A", "", 128,
       "a?" "?(b???"},
      {"UTF-8 lead byte with a next byte out of its range", "\xEF\xBB\xBF[Config]\nA=a\xED\xA0\x80" "b\xE0\x80\xAF\n",
       "Config", "A", "", 128, "a??b??"},
      {"UTF-8 sequence cut short", "\xEF\xBB\xBF[Config]\nA=a\xF0\x9F\x98" "b\xE1\x80\n", "Config", "A", "", 128, "a?b?"},
      {"UTF-8 outside Latin-1", "\xEF\xBB\xBF[Config]\nA=\xE2\x82\xAC\xC4\x80\n", "Config", "A", "", 128, "??",
       "the system's ANSI code page (1252) holds the euro sign as 0x80 and maps A-macron to 'A' (best fit); "
       "the POSIX side's is Latin-1, as in its text conversion"},
      // Corrected on Wine (was "?x"): the characters are read in the ANSI code page.
      {"UTF-16 file", "\xFF\xFE[\0C\0o\0n\0f\0i\0g\0]\0\r\0\n\0A\0=\0\xE9\0x\0\r\0\n\0"s, "Config", "A", "", 128,
       "\xE9x"},
      {"UTF-16 big-endian file", "\xFE\xFF\0[\0C\0o\0n\0f\0i\0g\0]\0\n\0A\0=\0\xE9\x4E\x2D\0\n"s, "Config", "A", "",
       128, "\xE9?"},
      {"UTF-16 surrogates give one '?' each", "\xFF\xFE[\0C\0o\0n\0f\0i\0g\0]\0\n\0A\0=\0=\xD8\0\xDE\0\xD8y\0\n\0"s,
       "Config", "A", "", 128, "???y"},
  };
}
