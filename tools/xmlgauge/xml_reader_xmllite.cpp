// The XML reader over XmlLite, the XML reader Windows ships (xmllite.dll). It gives the same tree,
// positions and, where it can, the same diagnostics as the reader over expat: DTDs are refused,
// element depth, element count and text length are bounded the same way. The bytes are decoded
// here (UTF-8, UTF-16, ISO-8859-1, US-ASCII, Windows-1252) for the places and the checks; XmlLite
// gets the file's own bytes when it is UTF-8, and the text as UTF-8 otherwise (the declaration's
// encoding blanked in place, so no line or column moves): Wine's XmlLite reads UTF-16 input only up
// to its first buffer. What Wine's XmlLite does not refuse as expat does (a NUL character, a
// reference to character 0) ends the input there and is told as expat tells it.
#include <windows.h>
#include <shlwapi.h>
#include <xmllite.h>

#include <algorithm>
#include <cstdio>
#include <cwchar>
#include <cwctype>

#include "xml_reader.h"

namespace xmlgauge {

namespace {

const char kEncodingHint[] =
    " (is the file saved in the encoding its XML declaration names? UTF-8, UTF-16, ISO-8859-1 and "
    "Windows-1252 are read)";

bool SameText(const std::string& a, const char* b) {
  size_t i = 0;
  for (; i < a.size() && b[i]; ++i)
    if ((a[i] | 0x20) != (b[i] | 0x20)) return false;
  return i == a.size() && b[i] == 0;
}

std::string Utf8(const wchar_t* s, size_t n) {
  std::string out;
  out.reserve(n);
  for (size_t i = 0; i < n; ++i) {
    uint32_t c = static_cast<uint16_t>(s[i]);
    if (c >= 0xD800 && c < 0xDC00 && i + 1 < n && s[i + 1] >= 0xDC00 && s[i + 1] < 0xE000) {
      c = 0x10000 + ((c - 0xD800) << 10) + (static_cast<uint16_t>(s[i + 1]) - 0xDC00);
      ++i;
    } else if (c >= 0xD800 && c < 0xE000) {
      c = 0xFFFD;
    }
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      out += static_cast<char>(0xE0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (c >> 18));
      out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

void PutUnit(std::wstring& out, uint32_t c) {
  if (c >= 0x10000) {
    c -= 0x10000;
    out += static_cast<wchar_t>(0xD800 + (c >> 10));
    out += static_cast<wchar_t>(0xDC00 + (c & 0x3FF));
  } else {
    out += static_cast<wchar_t>(c);
  }
}

// Line and column (1-based, in characters, any of CR LF, CR, LF a line break) after text[0, end).
void PositionAfter(const std::wstring& text, size_t end, int& line, int& column) {
  line = column = 1;
  for (size_t i = 0; i < end && i < text.size(); ++i) {
    if (text[i] == L'\r' || text[i] == L'\n') {
      if (text[i] == L'\r' && i + 1 < end && text[i + 1] == L'\n') ++i;
      ++line;
      column = 1;
    } else if (text[i] < 0xDC00 || text[i] >= 0xE000) {
      ++column;
    }
  }
}

// Where the XML declaration names its encoding: [start, end) of the name, and [attr, end + 1) of
// the whole pseudo-attribute; false when there is none.
template <typename C>
bool FindEncoding(const C* s, size_t n, size_t& attr, size_t& start, size_t& end) {
  const char head[] = "<?xml";
  if (n < 6) return false;
  for (size_t i = 0; i < 5; ++i)
    if (s[i] != static_cast<C>(head[i])) return false;
  size_t close = 5;
  while (close + 1 < n && !(s[close] == '?' && s[close + 1] == '>')) ++close;
  const char key[] = "encoding";
  for (size_t i = 5; i + 8 <= close; ++i) {
    size_t k = 0;
    while (k < 8 && s[i + k] == static_cast<C>(key[k])) ++k;
    if (k < 8) continue;
    size_t p = i + 8;
    while (p < close && (s[p] == ' ' || s[p] == '\t' || s[p] == '\r' || s[p] == '\n')) ++p;
    if (p >= close || s[p] != '=') continue;
    ++p;
    while (p < close && (s[p] == ' ' || s[p] == '\t' || s[p] == '\r' || s[p] == '\n')) ++p;
    if (p >= close || (s[p] != '"' && s[p] != '\'')) return false;
    const C quote = s[p];
    size_t q = p + 1;
    while (q < close && s[q] != quote) ++q;
    if (q >= close) return false;
    attr = i;
    start = p + 1;
    end = q;
    return true;
  }
  return false;
}

enum class cEncoding { kUtf8, kUtf16Le, kUtf16Be, kLatin1, kCp1252, kAscii };

struct cDecoded {
  std::wstring text;
  bool utf8 = true;  // the bytes were UTF-8 (with or without a byte-order mark)
  std::string failure;  // empty: decoded
  int line = 1;
  int column = 1;
};

// The 8-bit encodings into d.text; false where a byte is no character of the encoding.
bool Decode8(const unsigned char* b, size_t n, size_t at, cEncoding encoding, cDecoded& d) {
  while (at < n) {
    const unsigned c = b[at];
    if (c < 0x80) {
      d.text += static_cast<wchar_t>(c);
      ++at;
    } else if (encoding == cEncoding::kLatin1) {
      d.text += static_cast<wchar_t>(c);
      ++at;
    } else if (encoding == cEncoding::kCp1252) {
      const int u = c < 0xA0 ? kCp1252High[c - 0x80] : static_cast<int>(c);
      if (u < 0) return false;
      d.text += static_cast<wchar_t>(u);
      ++at;
    } else if (encoding == cEncoding::kAscii) {
      return false;
    } else {
      const size_t length = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC2 ? 2 : 0;
      if (length == 0 || c > 0xF4 || at + length > n) return false;
      uint32_t u = c & (0x3F >> (length - 1));
      for (size_t k = 1; k < length; ++k) {
        if ((b[at + k] & 0xC0) != 0x80) return false;
        u = (u << 6) | (b[at + k] & 0x3F);
      }
      const uint32_t least[5] = {0, 0, 0x80, 0x800, 0x10000};
      if (u < least[length] || u > 0x10FFFF || (u >= 0xD800 && u < 0xE000)) return false;
      PutUnit(d.text, u);
      at += length;
    }
  }
  return true;
}

// The document as UTF-16, as expat would read its bytes.
cDecoded Decode(const std::string& bytes) {
  cDecoded d;
  const auto* b = reinterpret_cast<const unsigned char*>(bytes.data());
  const size_t n = bytes.size();
  size_t at = 0;
  cEncoding encoding = cEncoding::kUtf8;
  if (n >= 3 && b[0] == 0xEF && b[1] == 0xBB && b[2] == 0xBF) {
    at = 3;
  } else if (n >= 2 && ((b[0] == 0xFF && b[1] == 0xFE) || (b[0] == 0xFE && b[1] == 0xFF))) {
    encoding = b[0] == 0xFF ? cEncoding::kUtf16Le : cEncoding::kUtf16Be;
    at = 2;
  } else if (n >= 4 && b[0] == '<' && b[1] == 0 && b[2] == '?' && b[3] == 0) {
    encoding = cEncoding::kUtf16Le;
  } else if (n >= 4 && b[0] == 0 && b[1] == '<' && b[2] == 0 && b[3] == '?') {
    encoding = cEncoding::kUtf16Be;
  } else {
    size_t attr = 0, start = 0, end = 0;
    if (FindEncoding(bytes.data(), n, attr, start, end)) {
      const std::string name = bytes.substr(start, end - start);
      if (SameText(name, "UTF-8")) {
        encoding = cEncoding::kUtf8;
      } else if (SameText(name, "ISO-8859-1")) {
        encoding = cEncoding::kLatin1;
      } else if (SameText(name, "US-ASCII")) {
        encoding = cEncoding::kAscii;
      } else if (SameText(name, "windows-1252") || SameText(name, "cp1252")) {
        encoding = cEncoding::kCp1252;
      } else {
        d.failure = "XML: unknown encoding";
        d.column = static_cast<int>(start) + 1;
        return d;
      }
    }
  }
  d.text.reserve(n - at);
  auto invalid = [&](size_t units) {
    d.failure = std::string("XML: not well-formed (invalid token)") + kEncodingHint;
    PositionAfter(d.text, units, d.line, d.column);
  };
  if (encoding == cEncoding::kUtf16Le || encoding == cEncoding::kUtf16Be) {
    const int hi = encoding == cEncoding::kUtf16Le ? 1 : 0;
    for (; at + 1 < n; at += 2) d.text += static_cast<wchar_t>(b[at + hi] << 8 | b[at + 1 - hi]);
    if (at < n) invalid(d.text.size());
    d.utf8 = false;
  } else {
    d.utf8 = encoding == cEncoding::kUtf8;
    if (!Decode8(b, n, at, encoding, d)) return invalid(d.text.size()), d;
  }
  // The text goes to XmlLite as UTF-8 now, whatever the declaration said: blank its encoding,
  // keeping positions.
  size_t attr = 0, start = 0, end = 0;
  if (FindEncoding(d.text.data(), d.text.size(), attr, start, end))
    for (size_t i = attr; i <= end; ++i) d.text[i] = L' ';
  return d;
}

// Where the input handed to XmlLite ends early: the first character expat refuses that Wine's
// XmlLite takes (a NUL anywhere, a reference to a character XML does not allow outside comments,
// CDATA sections and processing instructions), with expat's words for it.
struct cCut {
  size_t at = std::wstring::npos;
  std::string why;
};

bool AllowedCharacter(unsigned long c) {
  return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c < 0xD800) || (c >= 0xE000 && c < 0xFFFE) ||
         (c >= 0x10000 && c <= 0x10FFFF);
}

cCut FindCut(const std::wstring& text) {
  cCut cut;
  const size_t nul = text.find(L'\0');
  for (size_t i = 0; i < text.size() && i < nul; ++i) {
    if (text[i] == L'<') {
      const wchar_t* end = text.compare(i, 4, L"<!--") == 0        ? L"-->"
                           : text.compare(i, 9, L"<![CDATA[") == 0 ? L"]]>"
                           : text.compare(i, 2, L"<?") == 0        ? L"?>"
                                                                    : nullptr;
      if (end != nullptr) {
        const size_t close = text.find(end, i + 2);
        if (close == std::wstring::npos) break;
        i = close;
      }
      continue;
    }
    if (text[i] != L'&' || i + 2 >= text.size()) continue;
    if (text[i + 1] != L'#') {
      // Without a DTD only the five predefined entities are defined.
      const size_t semi = text.find(L';', i + 1);
      if (semi == std::wstring::npos || semi > i + 64) continue;
      const std::wstring name = text.substr(i + 1, semi - i - 1);
      bool plain = !name.empty();
      for (wchar_t c : name) plain = plain && (std::iswalnum(c) || c == L'_' || c == L'-' || c == L'.' || c == L':');
      if (plain && name != L"amp" && name != L"lt" && name != L"gt" && name != L"quot" && name != L"apos" &&
          text.find(L"<!DOCTYPE") == std::wstring::npos) {
        cut.at = i;
        cut.why = "XML: undefined entity";
        return cut;
      }
      continue;
    }
    const bool hex = text[i + 2] == L'x';
    size_t k = i + (hex ? 3 : 2);
    unsigned long c = 0;
    bool digits = false;
    for (; k < text.size() && k < i + 16; ++k) {
      const wchar_t d = text[k];
      const int v = d >= L'0' && d <= L'9' ? d - L'0' : hex && d >= L'a' && d <= L'f' ? d - L'a' + 10 : hex && d >= L'A' && d <= L'F' ? d - L'A' + 10 : -1;
      if (v < 0) break;
      c = std::min<unsigned long>(c * (hex ? 16 : 10) + static_cast<unsigned long>(v), 0x7FFFFFFF);
      digits = true;
    }
    if (digits && k < text.size() && text[k] == L';' && !AllowedCharacter(c)) {
      cut.at = i;
      cut.why = "XML: reference to invalid character number";
      return cut;
    }
  }
  if (nul != std::wstring::npos) {
    cut.at = nul;
    cut.why = std::string("XML: not well-formed (invalid token)") + kEncodingHint;
  }
  return cut;
}

// A document type declaration without an internal subset says nothing a gauge needs; expat reads
// past it and so does the bench: blanked in place (line breaks kept). true when one was.
bool BlankPlainDoctype(std::wstring& text) {
  const size_t at = text.find(L"<!DOCTYPE");
  if (at == std::wstring::npos) return false;
  for (size_t i = 0; i < at; ++i)
    if (text[i] == L'<' && text.compare(i, 2, L"<?") != 0 && text.compare(i, 4, L"<!--") != 0) return false;
  const size_t close = text.find(L'>', at);
  if (close == std::wstring::npos) return false;
  const size_t subset = text.find(L'[', at);
  if (subset != std::wstring::npos && subset < close) return false;
  for (size_t i = at; i <= close; ++i)
    if (text[i] != L'\r' && text[i] != L'\n') text[i] = L' ';
  return true;
}

using tCreateXmlReader = HRESULT(WINAPI*)(REFIID, void**, IMalloc*);
using tCreateInputWithCodePage = HRESULT(WINAPI*)(IUnknown*, IMalloc*, UINT, BOOL, LPCWSTR, IUnknown**);

// XmlLite's entry points, bound once; null when the system has no xmllite.dll.
struct cXmlLite {
  tCreateXmlReader createReader = nullptr;
  tCreateInputWithCodePage createInput = nullptr;  // to name the input's encoding
};
const cXmlLite& XmlLite() {
  static const cXmlLite lite = [] {
    cXmlLite l;
    HMODULE library = LoadLibraryA("xmllite.dll");
    if (library == nullptr) return l;
    l.createReader = reinterpret_cast<tCreateXmlReader>(reinterpret_cast<void*>(GetProcAddress(library, "CreateXmlReader")));
    l.createInput = reinterpret_cast<tCreateInputWithCodePage>(
        reinterpret_cast<void*>(GetProcAddress(library, "CreateXmlReaderInputWithEncodingCodePage")));
    return l;
  }();
  return lite;
}

template <typename T>
struct cComPtr {
  T* p = nullptr;
  ~cComPtr() {
    if (p != nullptr) p->Release();
  }
  T* operator->() const { return p; }
};

// expat's wording for XmlLite's errors, so both builds tell a broken file alike.
std::string ErrorText(HRESULT hr) {
  switch (static_cast<uint32_t>(hr)) {
    case MX_E_INPUTEND:
      return "XML: no element found (the file is empty or not XML)";
    case WC_E_ELEMENTMATCH:
      return "XML: mismatched tag";
    case WC_E_UNIQUEATTRIBUTE:
      return "XML: duplicate attribute";
    case WC_E_ROOTELEMENT:
      return "XML: junk after document element";
    case MX_E_ENCODING:
    case MX_E_ENCODINGSWITCH:
    case MX_E_ENCODINGSIGNATURE:
      return std::string("XML: not well-formed (invalid token)") + kEncodingHint;
    default: {
      char code[64];
      std::snprintf(code, sizeof code, "XML: not well-formed (XmlLite error 0x%08lX)", static_cast<unsigned long>(hr));
      return code;
    }
  }
}

struct cReader {
  const std::string& path;
  const std::wstring& text;
  std::vector<size_t> lineStarts;  // index of each line's first character in text
  IXmlReader* xml = nullptr;
  std::vector<cXmlNode*> open;
  size_t elements = 0;
  size_t cursor = 0;  // in text, after the last node read
  int lineOneShift = 0;  // characters put in front of the text on line 1
  std::string failure;
  cSourcePos failurePos;

  cReader(const std::string& p, const std::wstring& t) : path(p), text(t) {
    lineStarts.push_back(0);
    for (size_t i = 0; i < text.size(); ++i)
      if (text[i] == L'\n' || (text[i] == L'\r' && (i + 1 >= text.size() || text[i + 1] != L'\n')))
        lineStarts.push_back(i + 1);
  }

  cSourcePos Here() const {
    UINT line = 0, column = 0;
    xml->GetLineNumber(&line);
    xml->GetLinePosition(&column);
    cSourcePos pos;
    pos.file = path;
    pos.line = static_cast<int>(line);
    pos.column = static_cast<int>(column) - (line == 1 ? lineOneShift : 0);
    if (pos.column < 1) pos.column = 1;
    return pos;
  }

  // Line and column of an index into text.
  void PositionOf(size_t i, int& line, int& column) const {
    const auto after = std::upper_bound(lineStarts.begin(), lineStarts.end(), i);
    const size_t start = *(after - 1);
    line = static_cast<int>(after - lineStarts.begin());
    column = 1;
    for (size_t k = start; k < i && k < text.size(); ++k)
      if (text[k] < 0xDC00 || text[k] >= 0xE000) ++column;
  }

  bool StartsWith(size_t i, const wchar_t* s) const { return text.compare(i, std::wcslen(s), s) == 0; }

  // The index after the markup (tag, comment, processing instruction, CDATA section) at i.
  size_t SkipMarkup(size_t i) const {
    auto past = [&](const wchar_t* end, size_t from) {
      const size_t at = text.find(end, from);
      return at == std::wstring::npos ? text.size() : at + std::wcslen(end);
    };
    if (StartsWith(i, L"<!--")) return past(L"-->", i + 4);
    if (StartsWith(i, L"<![CDATA[")) return past(L"]]>", i + 9);
    if (StartsWith(i, L"<?")) return past(L"?>", i + 2);
    wchar_t quote = 0;
    for (++i; i < text.size(); ++i) {
      if (quote != 0) {
        if (text[i] == quote) quote = 0;
      } else if (text[i] == L'"' || text[i] == L'\'') {
        quote = text[i];
      } else if (text[i] == L'>') {
        return i + 1;
      }
    }
    return i;
  }

  // XmlLite tells where a node is in its own way (Wine's, for text, where it ends), so the places
  // come from the source: from the end of the last node read, past the markup XmlLite reported
  // apart (end tags, comments, processing instructions), to the next node of the kind read.
  enum class cSeek { kElement, kText, kCdata };
  size_t Seek(cSeek kind) const {
    size_t i = cursor;
    while (i < text.size()) {
      if (text[i] != L'<') {
        if (kind == cSeek::kText) return i;
        ++i;
        continue;
      }
      if (kind == cSeek::kCdata && StartsWith(i, L"<![CDATA[")) return i;
      if (kind == cSeek::kElement && i + 1 < text.size() && text[i + 1] != L'/' && text[i + 1] != L'!' &&
          text[i + 1] != L'?')
        return i;
      i = SkipMarkup(i);
    }
    return i;
  }

  bool Stop(const cSourcePos& at, const std::string& why) {
    failure = why;
    failurePos = at;
    return false;
  }

  bool Element() {
    const size_t i = Seek(cSeek::kElement);
    cursor = SkipMarkup(i);
    cSourcePos pos;
    pos.file = path;
    PositionOf(i, pos.line, pos.column);
    if (open.size() > static_cast<size_t>(cXmlGauge::kMaxDepth))
      return Stop(pos, "elements nested more than " + std::to_string(cXmlGauge::kMaxDepth) + " deep");
    if (++elements > cXmlGauge::kMaxElements)
      return Stop(pos, "more than " + std::to_string(cXmlGauge::kMaxElements) + " elements: too many for a gauge file");
    const bool empty = xml->IsEmptyElement() != FALSE;
    auto node = std::make_unique<cXmlNode>();
    const wchar_t* s = nullptr;
    UINT n = 0;
    if (FAILED(xml->GetQualifiedName(&s, &n))) return false;
    node->name = Utf8(s, n);
    node->pos = pos;
    // Bounded as the elements are: a reader that never tells the last attribute stops here.
    size_t attributes = 0;
    for (HRESULT hr = xml->MoveToFirstAttribute(); hr == S_OK && attributes < cXmlGauge::kMaxElements;
         hr = xml->MoveToNextAttribute(), ++attributes) {
      const wchar_t* v = nullptr;
      UINT vn = 0;
      if (FAILED(xml->GetQualifiedName(&s, &n)) || FAILED(xml->GetValue(&v, &vn))) return false;
      node->attributes.emplace_back(Utf8(s, n), Utf8(v, vn));
    }
    xml->MoveToElement();
    // Wine's XmlLite takes an attribute given twice; expat refuses it, at the second.
    for (size_t a = 1; a < node->attributes.size(); ++a) {
      for (size_t b = 0; b < a; ++b) {
        if (node->attributes[a].first != node->attributes[b].first) continue;
        cSourcePos at = pos;
        PositionOf(AttributeStart(i, a), at.line, at.column);
        return Stop(at, "XML: duplicate attribute");
      }
    }
    cXmlNode* parent = open.back();
    if (!empty) open.push_back(node.get());
    parent->children.push_back(std::move(node));
    return true;
  }

  // Where the n-th attribute's name starts in the start tag at i.
  size_t AttributeStart(size_t i, size_t n) const {
    auto space = [&](size_t k) { return k < text.size() && std::iswspace(text[k]); };
    size_t k = i + 1;
    while (k < text.size() && !space(k) && text[k] != L'>' && text[k] != L'/') ++k;
    for (size_t index = 0; k < text.size(); ++index) {
      while (space(k)) ++k;
      if (index == n || k >= text.size() || text[k] == L'>' || text[k] == L'/') return k;
      while (k < text.size() && text[k] != L'"' && text[k] != L'\'') ++k;
      if (k >= text.size()) return k;
      const size_t close = text.find(text[k], k + 1);
      k = close == std::wstring::npos ? text.size() : close + 1;
    }
    return k;
  }

  // XmlLite may close what the input left open when it ends (Wine's does): each end must be in the
  // source.
  bool EndElement() {
    size_t i = cursor;
    while (i < text.size() && !StartsWith(i, L"</")) i = text[i] == L'<' ? SkipMarkup(i) : i + 1;
    if (i >= text.size()) {
      cSourcePos at;
      at.file = path;
      PositionOf(text.size(), at.line, at.column);
      return Stop(at, ErrorText(MX_E_INPUTEND));
    }
    cursor = SkipMarkup(i);
    if (open.size() > 1) open.pop_back();
    return true;
  }

  // One run of character data at a place; a run that continues the one before on its line needs
  // no mark of its own (as expat's reader marks them).
  bool Run(cXmlNode& node, const std::string& run, int line, int column) {
    if (node.text.size() + run.size() > cXmlGauge::kMaxFileBytes) {
      cSourcePos at;
      at.file = path;
      at.line = line;
      at.column = column;
      return Stop(at, "text of <" + node.name + "> too long");
    }
    cPosMark mark;
    mark.offset = node.text.size();
    mark.line = line;
    mark.column = column;
    const bool continues = !node.textMarks.empty() && node.textMarks.back().line == mark.line &&
                           node.textMarks.back().column + static_cast<int>(mark.offset - node.textMarks.back().offset) ==
                               mark.column;
    if (!continues) node.textMarks.push_back(mark);
    node.text += run;
    return true;
  }

  // Character data: XmlLite gives it whole, with entities decoded and line breaks made LF; the
  // source beside it splits it into the runs expat tells (each line break and each reference
  // apart), so scripts get the same positions on both builds.
  bool Text(bool cdata) {
    // Outside the root element expat tells no character data.
    if (open.size() < 2) return true;
    cXmlNode& node = *open.back();
    const wchar_t* v = nullptr;
    UINT vn = 0;
    if (FAILED(xml->GetValue(&v, &vn))) return false;
    size_t i = Seek(cdata ? cSeek::kCdata : cSeek::kText);
    if (cdata) i = std::min(i + 9, text.size());
    int line = 1, column = 1;
    PositionOf(i, line, column);
    size_t j = 0;
    while (i < text.size() && j < vn) {
      const wchar_t c = text[i];
      if (c == L'\r' || c == L'\n') {
        if (!Run(node, "\n", line, column)) return false;
        i += c == L'\r' && i + 1 < text.size() && text[i + 1] == L'\n' ? 2 : 1;
        ++j;
        ++line;
        column = 1;
      } else if (c == L'&' && !cdata) {
        const size_t semi = text.find(L';', i);
        if (semi == std::wstring::npos) break;
        size_t units = 1;
        if (i + 2 < semi && text[i + 1] == L'#') {
          const bool hex = text[i + 2] == L'x';
          const unsigned long code = std::wcstoul(text.c_str() + i + (hex ? 3 : 2), nullptr, hex ? 16 : 10);
          if (code >= 0x10000) units = 2;
        }
        units = std::min<size_t>(units, vn - j);
        if (!Run(node, Utf8(v + j, units), line, column)) return false;
        j += units;
        column += static_cast<int>(semi - i + 1);
        i = semi + 1;
      } else {
        const size_t fromValue = j;
        int characters = 0;
        while (i < text.size() && j < vn && text[i] != L'\r' && text[i] != L'\n' && (cdata || text[i] != L'&')) {
          if (text[i] < 0xDC00 || text[i] >= 0xE000) ++characters;
          ++i;
          ++j;
        }
        if (!Run(node, Utf8(v + fromValue, j - fromValue), line, column)) return false;
        column += characters;
      }
    }
    cursor = cdata ? std::min(i + 3, text.size()) : i;
    if (j < vn && !Run(node, Utf8(v + j, vn - j), line, column)) return false;
    return true;
  }

  // A document type declaration is refused; told as expat's reader tells it when it declares an
  // entity (the usual reason for one).
  cSourcePos DtdRefusal(std::string& why) const {
    size_t at = text.find(L"<!DOCTYPE");
    const size_t entity = at == std::wstring::npos ? at : text.find(L"<!ENTITY", at);
    cSourcePos pos;
    pos.file = path;
    if (entity != std::wstring::npos) {
      size_t name = entity + 8;
      while (name < text.size() && (text[name] == L' ' || text[name] == L'\t' || text[name] == L'\r' ||
                                    text[name] == L'\n' || text[name] == L'%'))
        ++name;
      size_t end = name;
      while (end < text.size() && !std::iswspace(text[end]) && text[end] != L'"' && text[end] != L'\'' &&
             text[end] != L'>')
        ++end;
      why = "the document declares the entity '" + Utf8(text.data() + name, end - name) +
            "': gauge files need no entity declarations, and they are refused";
      // expat tells the place of the entity's value.
      while (end < text.size() && std::iswspace(text[end])) ++end;
      at = end;
    } else {
      why = "the document has a document type declaration: gauge files need none, and it is refused";
    }
    PositionAfter(text, at, pos.line, pos.column);
    return pos;
  }
};

}  // namespace

bool ReadXml(const std::string& bytes, const std::string& path, cXmlNode& root, std::vector<cDiagnostic>& diagnostics) {
  cSourcePos at;
  at.file = path;
  at.line = at.column = 1;
  cDecoded decoded = Decode(bytes);
  if (!decoded.failure.empty()) {
    at.line = decoded.line;
    at.column = decoded.column;
    std::string why = decoded.failure;
    if (why == "XML: unknown encoding") why += kEncodingHint;
    AddDiagnostic(diagnostics, true, at, why);
    return false;
  }
  const tCreateXmlReader factory = XmlLite().createReader;
  if (factory == nullptr) {
    AddDiagnostic(diagnostics, true, at,
                  "cannot read XML gauge files: this Windows has no XmlLite (xmllite.dll with CreateXmlReader)");
    return false;
  }
  const cCut cut = FindCut(decoded.text);
  if (cut.at != std::wstring::npos) decoded.text.resize(cut.at);
  const bool blanked = BlankPlainDoctype(decoded.text);
  // XmlLite reads the file's own bytes when they are UTF-8 as they stand; otherwise the text as
  // UTF-8 (its declaration's encoding blanked), never UTF-16.
  // Wine's XmlLite fails on a large input without an XML declaration (it writes past a buffer):
  // such a file gets one in front, and the places XmlLite tells on line 1 are moved back by it.
  const bool declared = decoded.text.empty() || decoded.text.compare(0, 5, L"<?xml") == 0;
  const char kDeclaration[] = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
  const bool own = decoded.utf8 && declared && cut.at == std::wstring::npos && !blanked;
  const std::string transcoded =
      own ? std::string() : (declared ? std::string() : std::string(kDeclaration)) + Utf8(decoded.text.data(), decoded.text.size());
  const std::string& input = own ? bytes : transcoded;
  cComPtr<IStream> stream;
  stream.p = SHCreateMemStream(reinterpret_cast<const BYTE*>(input.data()), static_cast<UINT>(input.size()));
  cComPtr<IXmlReader> xml;
  if (stream.p == nullptr || FAILED(factory(__uuidof(IXmlReader), reinterpret_cast<void**>(&xml.p), nullptr)) ||
      xml.p == nullptr) {
    AddDiagnostic(diagnostics, true, at, "out of memory for the XML parser");
    return false;
  }
  xml->SetProperty(XmlReaderProperty_DtdProcessing, DtdProcessing_Prohibit);
  xml->SetProperty(XmlReaderProperty_MaxElementDepth, cXmlGauge::kMaxDepth + 1);
  // The input's encoding is named, as Windows expects of input without a declaration (Wine's
  // XmlLite fails on a large one it has to detect); else the stream itself.
  cComPtr<IUnknown> named;
  if (XmlLite().createInput != nullptr &&
      FAILED(XmlLite().createInput(stream.p, nullptr, CP_UTF8, FALSE, nullptr, &named.p)))
    named.p = nullptr;
  if (FAILED(xml->SetInput(named.p != nullptr ? named.p : static_cast<IUnknown*>(stream.p)))) {
    AddDiagnostic(diagnostics, true, at, "out of memory for the XML parser");
    return false;
  }
  cReader reader(path, decoded.text);
  reader.xml = xml.p;
  reader.lineOneShift = declared ? 0 : static_cast<int>(sizeof kDeclaration - 1);
  root.name = "#document";
  reader.open.push_back(&root);

  HRESULT hr = S_OK;
  XmlNodeType type = XmlNodeType_None;
  bool ok = true;
  bool doctype = false;
  // A reader that gives node after node without moving on (Wine's, on some broken input) is
  // stopped: the input is taken as ending there.
  constexpr int kMaxStalls = 64;
  int stalls = 0;
  size_t lastCursor = 0, lastElements = 0;
  UINT lastLine = 0, lastColumn = 0;
  bool stalled = false;
  while (ok && (hr = xml->Read(&type)) == S_OK) {
    UINT line = 0, column = 0;
    xml->GetLineNumber(&line);
    xml->GetLinePosition(&column);
    const bool same = reader.cursor == lastCursor && reader.elements == lastElements && line == lastLine && column == lastColumn;
    stalls = same ? stalls + 1 : 0;
    lastCursor = reader.cursor;
    lastElements = reader.elements;
    lastLine = line;
    lastColumn = column;
    if (stalls > kMaxStalls) {
      stalled = true;
      hr = MX_E_INPUTEND;
      break;
    }
    switch (type) {
      case XmlNodeType_Element:
        ok = reader.Element();
        break;
      case XmlNodeType_EndElement:
        ok = reader.EndElement();
        break;
      case XmlNodeType_Text:
      case XmlNodeType_Whitespace:
      case XmlNodeType_CDATA:
        ok = reader.Text(type == XmlNodeType_CDATA);
        break;
      case XmlNodeType_DocumentType:
        doctype = true;
        ok = false;
        break;
      default:
        break;
    }
  }
  if (ok && hr == S_FALSE && (root.children.empty() || reader.open.size() > 1)) hr = MX_E_INPUTEND;
  if (cut.at != std::wstring::npos && reader.failure.empty() &&
      (stalled || static_cast<uint32_t>(hr) == MX_E_INPUTEND || (ok && hr == S_FALSE))) {
    // The input ended where expat stops: told at that place, in its words.
    cSourcePos pos;
    pos.file = path;
    reader.PositionOf(cut.at, pos.line, pos.column);
    AddDiagnostic(diagnostics, true, pos, cut.why);
    return false;
  }
  if (ok && hr == S_FALSE) return true;
  if (!reader.failure.empty()) {
    AddDiagnostic(diagnostics, true, reader.failurePos, reader.failure);
  } else if (doctype || decoded.text.find(L"<!DOCTYPE") != std::wstring::npos) {
    std::string why;
    const cSourcePos pos = reader.DtdRefusal(why);
    AddDiagnostic(diagnostics, true, pos, why);
  } else if (!ok && hr == S_OK) {
    AddDiagnostic(diagnostics, true, reader.Here(), "XML: the reader failed on this node");
  } else {
    // expat's places: the end of the input for an unfinished document, the name of an end tag
    // that does not match.
    cSourcePos pos = reader.Here();
    if (static_cast<uint32_t>(hr) == MX_E_INPUTEND) {
      reader.PositionOf(decoded.text.size(), pos.line, pos.column);
    } else if (static_cast<uint32_t>(hr) == WC_E_ELEMENTMATCH) {
      const size_t end = decoded.text.find(L"</", reader.cursor);
      if (end != std::wstring::npos) reader.PositionOf(end + 2, pos.line, pos.column);
    }
    // A tag the input ends in: expat tells the unclosed token where it starts.
    const size_t lastTag = decoded.text.rfind(L'<');
    if (FAILED(hr) && static_cast<uint32_t>(hr) != MX_E_INPUTEND && lastTag != std::wstring::npos &&
        decoded.text.find(L'>', lastTag) == std::wstring::npos) {
      reader.PositionOf(lastTag, pos.line, pos.column);
      AddDiagnostic(diagnostics, true, pos, "XML: unclosed token");
      return false;
    }
    // Wine's XmlLite tells markup after the root element as a syntax error.
    const bool after = !root.children.empty() && reader.open.size() == 1 && static_cast<uint32_t>(hr) != MX_E_INPUTEND;
    AddDiagnostic(diagnostics, true, pos, after ? ErrorText(WC_E_ROOTELEMENT) : ErrorText(hr));
  }
  return false;
}

}  // namespace xmlgauge
