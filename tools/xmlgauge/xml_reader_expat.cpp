// The XML reader over expat: no DTD entities at all (gauge files need none, and entity tricks
// live there), expat's own amplification limits as a second guard, and a bounded element depth.
// Debian's expat is built with DTD support; its amplification limits are declared only then.
#ifndef XML_DTD
#define XML_DTD
#endif
#include <expat.h>

#include "xml_reader.h"

namespace xmlgauge {

namespace {

bool SameText(const char* a, const char* b) {
  for (; *a && *b; ++a, ++b)
    if ((*a | 0x20) != (*b | 0x20)) return false;
  return *a == *b;
}

// Windows-1252: expat itself knows only UTF-8, UTF-16, ISO-8859-1 and US-ASCII.
int XMLCALL UnknownEncoding(void*, const XML_Char* name, XML_Encoding* info) {
  if (!SameText(name, "windows-1252") && !SameText(name, "cp1252")) return XML_STATUS_ERROR;
  for (int i = 0; i < 256; ++i) info->map[i] = i >= 0x80 && i < 0xA0 ? kCp1252High[i - 0x80] : i;
  info->data = nullptr;
  info->convert = nullptr;
  info->release = nullptr;
  return XML_STATUS_OK;
}

struct cReader {
  XML_Parser parser = nullptr;
  std::string path;
  std::vector<cDiagnostic>& diagnostics;
  std::vector<cXmlNode*> open;
  size_t elements = 0;
  std::string failure;  // why we stopped the parser ourselves
  cSourcePos failurePos;

  cSourcePos Here() const {
    cSourcePos pos;
    pos.file = path;
    pos.line = static_cast<int>(XML_GetCurrentLineNumber(parser));
    pos.column = static_cast<int>(XML_GetCurrentColumnNumber(parser)) + 1;
    return pos;
  }

  void Stop(const std::string& why) {
    if (failure.empty()) {
      failure = why;
      failurePos = Here();
    }
    XML_StopParser(parser, XML_FALSE);
  }

  static void XMLCALL Start(void* data, const XML_Char* name, const XML_Char** attributes) {
    auto* r = static_cast<cReader*>(data);
    if (r->open.size() > static_cast<size_t>(cXmlGauge::kMaxDepth)) {
      r->Stop("elements nested more than " + std::to_string(cXmlGauge::kMaxDepth) + " deep");
      return;
    }
    if (++r->elements > cXmlGauge::kMaxElements) {
      r->Stop("more than " + std::to_string(cXmlGauge::kMaxElements) + " elements: too many for a gauge file");
      return;
    }
    cXmlNode* parent = r->open.back();
    auto node = std::make_unique<cXmlNode>();
    node->name = name;
    node->pos = r->Here();
    for (size_t i = 0; attributes[i] != nullptr && attributes[i + 1] != nullptr; i += 2)
      node->attributes.emplace_back(attributes[i], attributes[i + 1]);
    r->open.push_back(node.get());
    parent->children.push_back(std::move(node));
  }

  static void XMLCALL End(void* data, const XML_Char*) {
    auto* r = static_cast<cReader*>(data);
    if (r->open.size() > 1) r->open.pop_back();
  }

  static void XMLCALL Text(void* data, const XML_Char* s, int length) {
    auto* r = static_cast<cReader*>(data);
    cXmlNode* node = r->open.back();
    if (node->text.size() + static_cast<size_t>(length) > cXmlGauge::kMaxFileBytes) {
      r->Stop("text of <" + node->name + "> too long");
      return;
    }
    cPosMark mark;
    mark.offset = node->text.size();
    mark.line = static_cast<int>(XML_GetCurrentLineNumber(r->parser));
    mark.column = static_cast<int>(XML_GetCurrentColumnNumber(r->parser)) + 1;
    // A run that continues the one before on its line needs no mark of its own (a newline between
    // them would have moved the line on).
    const bool continues = !node->textMarks.empty() && node->textMarks.back().line == mark.line &&
                           node->textMarks.back().column + static_cast<int>(mark.offset - node->textMarks.back().offset) ==
                               mark.column;
    if (!continues) node->textMarks.push_back(mark);
    node->text.append(s, static_cast<size_t>(length));
  }

  static void XMLCALL Entity(void* data, const XML_Char* name, int, const XML_Char*, int, const XML_Char*,
                             const XML_Char*, const XML_Char*, const XML_Char*) {
    static_cast<cReader*>(data)->Stop(std::string("the document declares the entity '") + name +
                                      "': gauge files need no entity declarations, and they are refused");
  }
};

}  // namespace

bool ReadXml(const std::string& text, const std::string& path, cXmlNode& root, std::vector<cDiagnostic>& diagnostics) {
  cReader reader{nullptr, path, diagnostics, {}, 0, {}, {}};
  reader.parser = XML_ParserCreate(nullptr);
  if (reader.parser == nullptr) {
    AddDiagnostic(diagnostics, true, FileStart(path), "out of memory for the XML parser");
    return false;
  }
  XML_SetUserData(reader.parser, &reader);
  XML_SetElementHandler(reader.parser, &cReader::Start, &cReader::End);
  XML_SetCharacterDataHandler(reader.parser, &cReader::Text);
  XML_SetEntityDeclHandler(reader.parser, &cReader::Entity);
  XML_SetUnknownEncodingHandler(reader.parser, &UnknownEncoding, nullptr);
  XML_SetParamEntityParsing(reader.parser, XML_PARAM_ENTITY_PARSING_NEVER);
#if XML_MAJOR_VERSION > 2 || (XML_MAJOR_VERSION == 2 && XML_MINOR_VERSION >= 4)
  XML_SetBillionLaughsAttackProtectionMaximumAmplification(reader.parser, 10.0f);
  XML_SetBillionLaughsAttackProtectionActivationThreshold(reader.parser, 1u << 20);
#endif
  root.name = "#document";
  reader.open.push_back(&root);

  const bool ok = XML_Parse(reader.parser, text.data(), static_cast<int>(text.size()), XML_TRUE) == XML_STATUS_OK;
  if (!ok) {
    if (!reader.failure.empty()) {
      AddDiagnostic(diagnostics, true, reader.failurePos, reader.failure);
    } else {
      const XML_Error code = XML_GetErrorCode(reader.parser);
      std::string why = std::string("XML: ") + XML_ErrorString(code);
      if (code == XML_ERROR_INVALID_TOKEN || code == XML_ERROR_UNKNOWN_ENCODING || code == XML_ERROR_INCORRECT_ENCODING)
        why += " (is the file saved in the encoding its XML declaration names? UTF-8, UTF-16, ISO-8859-1 and "
               "Windows-1252 are read)";
      if (code == XML_ERROR_NO_ELEMENTS) why += " (the file is empty or not XML)";
      AddDiagnostic(diagnostics, true, reader.Here(), why);
    }
  }
  XML_ParserFree(reader.parser);
  return ok;
}

}  // namespace xmlgauge
