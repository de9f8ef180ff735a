// XML gauge files of both schemas: macros, update scripts, element scripts and mouse areas.
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <unordered_map>

#include "xml_reader.h"

namespace xmlgauge {

namespace {

constexpr int kMaxMacroDepth = 16;
constexpr size_t kMaxExpandedScript = 1u << 20;

bool SameName(const std::string& a, const char* b) {
  size_t i = 0;
  for (; i < a.size() && b[i]; ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  return i == a.size() && b[i] == 0;
}

bool IsBlank(const std::string& s) {
  for (unsigned char c : s)
    if (!std::isspace(c)) return false;
  return true;
}

std::string Trimmed(const std::string& s) {
  size_t b = 0, e = s.size();
  while (b < e && std::isspace(static_cast<unsigned char>(s[b]))) ++b;
  while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1]))) --e;
  return s.substr(b, e - b);
}

bool IsIdentifier(char c, bool first) {
  const auto u = static_cast<unsigned char>(c);
  return std::isalpha(u) || c == '_' || (!first && std::isdigit(u));
}

const cXmlNode* Child(const cXmlNode& node, const char* name) {
  for (const auto& c : node.children)
    if (SameName(c->name, name)) return c.get();
  return nullptr;
}

// Script text with the positions of its runs.
struct cText {
  std::string text;
  std::vector<cPosMark> marks;
};

cText TextOf(const cXmlNode& node) { return {node.text, node.textMarks}; }

struct cMacro {
  cText body;
  bool takesParameters = false;
};

// @Name, @Name(a,b) with @1, @2 in the body; macros may use macros, to a bounded depth.
class cExpander {
 public:
  cExpander(const std::unordered_map<std::string, cMacro>& macros, const std::string& file,
            std::vector<cDiagnostic>& diagnostics)
      : macros_(macros), file_(file), diagnostics_(diagnostics) {}

  bool Expand(const cText& in, const std::vector<cText>* parameters, int depth, cText& out) {
    if (depth > kMaxMacroDepth) return Fail(in, 0, "macros nested more than " + std::to_string(kMaxMacroDepth) +
                                                      " deep (does a macro use itself?)");
    cPosWalker walker(in.text, in.marks, file_);
    size_t run = 0;
    size_t nextMark = 0;
    // Copies in.text[run, end) with the position of its start and every mark inside it.
    auto flush = [&](size_t end) {
      if (end <= run) return;
      Grow(end - run);
      cPosMark mark = walker.Advance(run);
      mark.offset = out.text.size();
      out.marks.push_back(mark);
      while (nextMark < in.marks.size() && in.marks[nextMark].offset <= run) ++nextMark;
      for (; nextMark < in.marks.size() && in.marks[nextMark].offset < end; ++nextMark) {
        cPosMark inside = in.marks[nextMark];
        inside.offset = out.text.size() + (inside.offset - run);
        out.marks.push_back(std::move(inside));
      }
      out.text.append(in.text, run, end - run);
    };
    const std::string& s = in.text;
    size_t i = 0;
    while (i < s.size()) {
      if (s[i] != '@' || i + 1 >= s.size()) {
        ++i;
        continue;
      }
      if (std::isdigit(static_cast<unsigned char>(s[i + 1])) && parameters != nullptr) {
        size_t j = i + 1;
        size_t n = 0;
        while (j < s.size() && std::isdigit(static_cast<unsigned char>(s[j])) && n < 1000) n = n * 10 + (s[j++] - '0');
        flush(i);
        if (n >= 1 && n <= parameters->size()) {
          Grow((*parameters)[n - 1].text.size());
          if (!over_) Append(out, (*parameters)[n - 1]);
        }
        if (over_) return TooLong(walker.At(i));
        run = i = j;
        continue;
      }
      if (!IsIdentifier(s[i + 1], true)) {
        ++i;
        continue;
      }
      size_t j = i + 1;
      while (j < s.size() && IsIdentifier(s[j], false)) ++j;
      const std::string name = s.substr(i + 1, j - i - 1);
      auto it = macros_.find(name);
      if (it == macros_.end()) {
        AddDiagnostic(diagnostics_, true, walker.At(i), "unknown macro @" + name + " (no <Macro Name=\"" + name + "\"> in this gauge)");
        return false;
      }
      flush(i);
      const cSourcePos call = walker.At(i);  // before the arguments move the walker on
      if (over_) return TooLong(call);
      std::vector<cText> arguments;
      if (it->second.takesParameters && j < s.size() && s[j] == '(') {
        int level = 0;
        size_t argStart = j + 1;
        size_t k = j;
        for (; k < s.size(); ++k) {
          if (s[k] == '(') ++level;
          if (s[k] == ')' && --level == 0) break;
          if (s[k] == ',' && level == 1) {
            if (!Argument(in, walker, argStart, k, parameters, depth, arguments)) return over_ && TooLong(call, name);
            argStart = k + 1;
          }
        }
        if (k >= s.size()) {
          AddDiagnostic(diagnostics_, true, call, "the parameters of @" + name + " have no closing ')'");
          return false;
        }
        if (!Argument(in, walker, argStart, k, parameters, depth, arguments)) return over_ && TooLong(call, name);
        j = k + 1;
      }
      if (over_) return TooLong(call);
      if (!Expand(it->second.body, &arguments, depth + 1, out)) return false;
      if (over_) return TooLong(call, name);
      run = i = j;
    }
    flush(s.size());
    if (over_) return TooLong(walker.At(s.size() > 0 ? s.size() - 1 : 0));
    return true;
  }

 private:
  const std::unordered_map<std::string, cMacro>& macros_;
  const std::string& file_;
  std::vector<cDiagnostic>& diagnostics_;
  // Characters the expansion wrote so far, arguments included: checked as the text grows, so
  // macros that feed each other their arguments stop at the limit, not at the end of memory.
  size_t produced_ = 0;
  bool over_ = false;
  bool said_ = false;

  void Grow(size_t n) {
    produced_ += n;
    if (produced_ > kMaxExpandedScript) over_ = true;
  }
  bool TooLong(const cSourcePos& at, const std::string& macro = std::string()) {
    if (!said_) {
      said_ = true;
      AddDiagnostic(diagnostics_, true, at, (macro.empty() ? std::string("macro expansion makes") : "macro @" + macro + " makes") +
                                                " the script longer than " + std::to_string(kMaxExpandedScript) +
                                                " characters");
    }
    return false;
  }

  static void Append(cText& out, const cText& part) {
    for (cPosMark mark : part.marks) {
      mark.offset += out.text.size();
      out.marks.push_back(std::move(mark));
    }
    out.text += part.text;
  }

  bool Argument(const cText& in, cPosWalker& walker, size_t begin, size_t end, const std::vector<cText>* parameters,
                int depth, std::vector<cText>& arguments) {
    cText raw;
    raw.text = in.text.substr(begin, end - begin);
    cPosMark mark = walker.Advance(begin);
    mark.offset = 0;
    raw.marks.push_back(mark);
    cText expanded;
    if (!Expand(raw, parameters, depth + 1, expanded)) return false;
    if (over_) return false;
    arguments.push_back(std::move(expanded));
    return true;
  }

  bool Fail(const cText& in, size_t offset, const std::string& why) {
    cPosWalker walker(in.text, in.marks, file_);
    AddDiagnostic(diagnostics_, true, walker.At(offset), why);
    return false;
  }
};

// The part [begin, end) of a text, with the marks that place it.
cText Slice(const cText& in, size_t begin, size_t end, const std::string& file) {
  cText out;
  out.text = in.text.substr(begin, end - begin);
  cPosWalker walker(in.text, in.marks, file);
  cPosMark first = walker.Advance(begin);
  first.offset = 0;
  out.marks.push_back(first);
  for (const cPosMark& m : in.marks) {
    if (m.offset <= begin || m.offset >= end) continue;
    cPosMark inside = m;
    inside.offset -= begin;
    out.marks.push_back(inside);
  }
  return out;
}

// The %( script )% parts of a gauge text: the script runs from "%(" to its balancing ")".
std::vector<std::pair<size_t, size_t>> TextScripts(const std::string& s) {
  std::vector<std::pair<size_t, size_t>> parts;
  size_t i = 0;
  while ((i = s.find("%(", i)) != std::string::npos) {
    const size_t begin = i + 2;
    int level = 1;
    bool quoted = false;
    size_t k = begin;
    for (; k < s.size() && level > 0; ++k) {
      if (s[k] == '\'') quoted = !quoted;
      if (quoted) continue;
      if (s[k] == '(') ++level;
      if (s[k] == ')') --level;
    }
    if (level > 0) break;  // unbalanced: nothing more to run (the simulator draws it as text)
    parts.emplace_back(begin, k - 1);
    i = k;
  }
  return parts;
}

struct cKeyHandler {
  std::string event;
  std::unique_ptr<cScript> visible;  // the handler runs while it holds
  std::unique_ptr<cScript> script;
};

struct cClick {
  std::unique_ptr<cScript> script;
  std::string event;  // <Click Event="..."> sends it
  cSourcePos pos;
  bool leftSingle = true;
};

}  // namespace

const std::string* cXmlNode::Attribute(const std::string& wanted) const {
  for (const auto& [name, value] : attributes)
    if (SameName(name, wanted.c_str())) return &value;
  return nullptr;
}

struct cGaugeDoc {
  std::string name;
  std::string path;
  double frequency = 18;
  std::vector<std::unique_ptr<cScript>> updates;   // the Update script
  // Value, Visible and text scripts in document order; a Visible script comes first of its
  // element's and, when it gives 0, the update goes on at skipTo, past the element's own scripts
  // and those of the elements inside it.
  struct cElementScript {
    std::unique_ptr<cScript> script;
    bool condition = false;
    size_t skipTo = 0;
  };
  std::vector<cElementScript> elements;
  std::vector<cMouseArea> areas;
  std::vector<std::vector<cClick>> clicks;  // of each area
  std::vector<cVarRef> references;
  std::vector<cKeyHandler> keys;
  cXmlGauge::cNotRun notRun;
  cEvalState state;

  std::unordered_map<std::string, cMacro> macros;
  bool newSchema = false;
  size_t totalOps = 0;
  bool tooManyOps = false;
  std::set<std::string> noted;  // C: and R: names and unknown units noted once for the gauge
  std::set<std::string> customSeen;

  void NotRunAt(const cSourcePos& pos) {
    if (notRun.first.line == 0) notRun.first = pos;
  }

  // Compiles a script's text, macros expanded; null when blank or when it fails (reported).
  std::unique_ptr<cScript> Script(const cXmlNode& node, std::vector<cDiagnostic>& diagnostics) {
    return Script(TextOf(node), node.pos, diagnostics);
  }
  std::unique_ptr<cScript> Script(const cText& text, const cSourcePos& at, std::vector<cDiagnostic>& diagnostics) {
    if (IsBlank(text.text)) return nullptr;
    std::unique_ptr<cScript> script = CompileText(text, diagnostics);
    if (script) {
      ++notRun.scripts;
    } else {
      ++notRun.failed;
      NotRunAt(at);
    }
    return script;
  }
  std::unique_ptr<cScript> CompileText(const cText& text, std::vector<cDiagnostic>& diagnostics) {
    cExpander expander(macros, path, diagnostics);
    cText expanded;
    if (!expander.Expand(text, nullptr, 0, expanded)) return nullptr;
    if (tooManyOps) return nullptr;
    std::unique_ptr<cScript> script = CompileMapped(expanded.text, expanded.marks, path, diagnostics, &noted);
    if (!script) return nullptr;
    for (const cVarRef& r : script->References())
      if ((r.kind == 'C' || r.kind == 'R') && customSeen.insert(std::string(1, r.kind) + r.name).second) {
        ++notRun.customNames;
        NotRunAt(r.pos);
      }
    totalOps += script->OpCount();
    if (totalOps > cXmlGauge::kMaxGaugeOps) {
      tooManyOps = true;
      AddDiagnostic(diagnostics, true, script->Start(), "the gauge's scripts pass " + std::to_string(cXmlGauge::kMaxGaugeOps) +
                                                            " operations in all: this script and the ones after it are not run");
      return nullptr;
    }
    references.insert(references.end(), script->References().begin(), script->References().end());
    return script;
  }

  void CollectMacros(const cXmlNode& node, std::vector<cDiagnostic>& diagnostics) {
    for (const auto& c : node.children) {
      if (!SameName(c->name, "Macro")) {
        CollectMacros(*c, diagnostics);
        continue;
      }
      const std::string* macroName = c->Attribute("Name");
      if (macroName == nullptr || Trimmed(*macroName).empty()) {
        AddDiagnostic(diagnostics, false, c->pos, "<Macro> without a Name is ignored");
        continue;
      }
      const cXmlNode* value = Child(*c, "MacroValue");
      cMacro macro;
      macro.body = TextOf(value ? *value : *c);
      const std::string& body = macro.body.text;
      for (size_t i = 0; i + 1 < body.size(); ++i)
        if (body[i] == '@' && std::isdigit(static_cast<unsigned char>(body[i + 1]))) macro.takesParameters = true;
      if (!macros.emplace(Trimmed(*macroName), std::move(macro)).second)
        AddDiagnostic(diagnostics, false, c->pos, "macro @" + Trimmed(*macroName) + " defined twice: the first one is used");
    }
  }

  void Frequency(const std::string& text, const cSourcePos& pos, std::vector<cDiagnostic>& diagnostics) {
    char* end = nullptr;
    const std::string t = Trimmed(text);
    const double f = std::strtod(t.c_str(), &end);
    if (t.empty() || end != t.c_str() + t.size() || !(f > 0) || !std::isfinite(f)) {
      AddDiagnostic(diagnostics, false, pos, "update frequency '" + text + "' is not a positive number: 18 is used");
      return;
    }
    frequency = f;
  }

  void UpdateSection(const cXmlNode& node, std::vector<cDiagnostic>& diagnostics) {
    if (const std::string* f = node.Attribute("Frequency")) Frequency(*f, node.pos, diagnostics);
    if (const cXmlNode* f = Child(node, "Frequency")) Frequency(f->text, f->pos, diagnostics);
    const cXmlNode* scriptNode = Child(node, "Script");
    if (auto s = Script(scriptNode ? *scriptNode : node, diagnostics)) updates.push_back(std::move(s));
  }

  // The scripts of an element and of the elements inside it, in document order, its <Visible>
  // (or newer-schema <Visibility>) first.
  void Element(const cXmlNode& node, std::vector<cDiagnostic>& diagnostics) {
    size_t condition = elements.size();
    bool hasCondition = false;
    for (const auto& c : node.children) {
      if (!SameName(c->name, "Visible") && !SameName(c->name, "Visibility")) continue;
      if (hasCondition) {
        AddDiagnostic(diagnostics, false, c->pos, "a second <" + c->name + "> of one element is ignored");
        continue;
      }
      hasCondition = true;
      if (auto s = Script(*c, diagnostics)) elements.push_back({std::move(s), true, 0});
    }
    const bool conditioned = elements.size() > condition;
    for (const auto& c : node.children) {
      if (SameName(c->name, "Comment")) continue;  // prose, never a script
      if (SameName(c->name, "Visible") || SameName(c->name, "Visibility")) continue;
      const bool script = SameName(c->name, "Value") || (SameName(c->name, "Script") && SameName(node.name, "Expression"));
      if (script) {
        if (auto s = Script(*c, diagnostics)) elements.push_back({std::move(s), false, 0});
      } else if (SameName(c->name, "String") || SameName(c->name, "GaugeString")) {
        // A text's %( )% scripts run at every update, as the simulator evaluates them to draw it.
        const cText text = TextOf(*c);
        for (const auto& [begin, end] : TextScripts(text.text))
          if (auto s = Script(Slice(text, begin, end, path), c->pos, diagnostics)) elements.push_back({std::move(s), false, 0});
      } else {
        Element(*c, diagnostics);
      }
    }
    if (conditioned) elements[condition].skipTo = elements.size();
  }

  static bool IsLeftSingle(const std::string& kinds) {
    std::string lower;
    for (unsigned char ch : kinds) lower += static_cast<char>(std::tolower(ch));
    return lower.find("leftsingle") != std::string::npos;
  }

  // An area is listed when it has a click or a tooltip of its own; a <Mouse> or <MouseArea> that
  // only holds other areas is not one.
  static bool IsArea(const cXmlNode& node) {
    for (const auto& c : node.children)
      for (const char* name : {"Click", "MouseClick", "CallbackCode", "Tooltip", "TooltipID"})
        if (SameName(c->name, name)) return true;
    return false;
  }

  void Area(const cXmlNode& node, std::vector<cDiagnostic>& diagnostics) {
    if (!IsArea(node)) {
      for (const auto& c : node.children)
        if (SameName(c->name, "Area") || SameName(c->name, "MouseArea")) Area(*c, diagnostics);
      return;
    }
    const size_t index = areas.size();
    areas.emplace_back();
    clicks.emplace_back();
    areas[index].index = index;
    areas[index].pos = node.pos;
    for (const auto& c : node.children) {
      if (SameName(c->name, "Area") || SameName(c->name, "MouseArea")) {
        Area(*c, diagnostics);
        continue;
      }
      if (SameName(c->name, "Tooltip") || SameName(c->name, "TooltipID")) {
        // <Tooltip ID="..">, <TooltipID>..</TooltipID>, or the newer <Tooltip><DefaultId>..</DefaultId>.
        // The newer schema's lower-case id="" names the object, not the tooltip: "ID" exactly.
        const std::string* id = nullptr;
        for (const auto& [attribute, value] : c->attributes)
          if (attribute == "ID") id = &value;
        const cXmlNode* defaultId = Child(*c, "DefaultId");
        areas[index].tooltipId = Trimmed(id ? *id : (defaultId ? defaultId->text : c->text));
        continue;
      }
      const bool oldClick = SameName(c->name, "Click");
      const bool newClick = SameName(c->name, "MouseClick");
      if (!oldClick && !newClick) continue;
      cClick click;
      click.pos = c->pos;
      if (oldClick) {
        if (const std::string* e = c->Attribute("Event")) click.event = Trimmed(*e);
        if (const std::string* kind = c->Attribute("Kind")) click.leftSingle = IsLeftSingle(*kind);
        click.script = Script(*c, diagnostics);
      } else {
        if (const cXmlNode* kind = Child(*c, "ClickType")) click.leftSingle = IsLeftSingle(kind->text);
        // The newer schema's click runs its <CallbackCode>, or a <Script> where it has none.
        const cXmlNode* code = Child(*c, "CallbackCode");
        if (code == nullptr) code = Child(*c, "Script");
        if (code != nullptr) click.script = Script(*code, diagnostics);
      }
      if (!click.event.empty()) {
        cVarRef ref;
        ref.kind = 'K';
        ref.name = click.event;
        ref.unit = "number";
        ref.write = true;
        ref.pos = c->pos;
        references.push_back(std::move(ref));
      }
      if (!click.leftSingle) {
        ++notRun.otherClicks;
        NotRunAt(click.pos);
      }
      clicks[index].push_back(std::move(click));
    }
    if (const cXmlNode* code = Child(node, "CallbackCode")) {
      cClick click;
      click.pos = code->pos;
      click.script = Script(*code, diagnostics);
      clicks[index].push_back(std::move(click));
    }
  }

  // <Keys><On Event="NAME"> handlers, each with an optional <Visible> condition; <On Key="...">
  // traps keyboard keys, which the bench has not.
  void Keys(const cXmlNode& node, std::vector<cDiagnostic>& diagnostics) {
    for (const auto& c : node.children) {
      if (!SameName(c->name, "On")) continue;
      const std::string* event = c->Attribute("Event");
      if (event == nullptr || Trimmed(*event).empty()) {
        if (c->Attribute("Key") != nullptr) {
          ++notRun.keyboardKeys;
          NotRunAt(c->pos);
        } else {
          AddDiagnostic(diagnostics, false, c->pos, "<On> without an Event (or Key) is ignored");
        }
        continue;
      }
      cKeyHandler handler;
      handler.event = Trimmed(*event);
      if (const cXmlNode* visible = Child(*c, "Visible")) handler.visible = Script(*visible, diagnostics);
      handler.script = Script(*c, diagnostics);
      if (handler.script) keys.push_back(std::move(handler));
    }
  }

  void Sections(const cXmlNode& gauge, std::vector<cDiagnostic>& diagnostics) {
    for (const auto& c : gauge.children) {
      if (SameName(c->name, "Update")) {
        UpdateSection(*c, diagnostics);
      } else if (SameName(c->name, "Element")) {
        Element(*c, diagnostics);
      } else if (SameName(c->name, "Mouse") || SameName(c->name, "MouseArea")) {
        Area(*c, diagnostics);
      } else if (SameName(c->name, "Keys")) {
        Keys(*c, diagnostics);
      }
    }
  }
};

cXmlGauge::cXmlGauge() : doc_(std::make_unique<cGaugeDoc>()) {}
cXmlGauge::~cXmlGauge() = default;

std::unique_ptr<cXmlGauge> cXmlGauge::Load(const std::string& path, const std::string& name,
                                           std::vector<cDiagnostic>& diagnostics) {
  const cSourcePos at = FileStart(path);
  std::error_code ec;
  const uintmax_t size = std::filesystem::file_size(path, ec);
  if (ec) {
    AddDiagnostic(diagnostics, true, at, "cannot read the gauge file: " + ec.message());
    return nullptr;
  }
  if (size > kMaxFileBytes) {
    AddDiagnostic(diagnostics, true, at, "the file is " + std::to_string(size) + " bytes; gauge files over " +
                                             std::to_string(kMaxFileBytes) + " bytes are refused (is it a gauge?)");
    return nullptr;
  }
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  if (!in) {
    AddDiagnostic(diagnostics, true, at, "cannot read the gauge file");
    return nullptr;
  }
  return LoadText(text.str(), path, name, diagnostics);
}

std::unique_ptr<cXmlGauge> cXmlGauge::LoadText(const std::string& text, const std::string& path, const std::string& name,
                                               std::vector<cDiagnostic>& diagnostics) {
  try {
    return LoadTextUnguarded(text, path, name, diagnostics);
  } catch (const std::exception& e) {  // out of memory: this gauge is not used, the caller goes on
    AddDiagnostic(diagnostics, true, FileStart(path), std::string("the gauge could not be loaded: ") + e.what());
    return nullptr;
  }
}

std::unique_ptr<cXmlGauge> cXmlGauge::LoadTextUnguarded(const std::string& text, const std::string& path,
                                                        const std::string& name, std::vector<cDiagnostic>& diagnostics) {
  const cSourcePos at = FileStart(path);
  if (text.size() > kMaxFileBytes) {
    AddDiagnostic(diagnostics, true, at, "the gauge text is " + std::to_string(text.size()) + " bytes; over " +
                                             std::to_string(kMaxFileBytes) + " bytes are refused");
    return nullptr;
  }
  cXmlNode root;
  if (!ReadXml(text, path, root, diagnostics)) return nullptr;
  const cXmlNode* top = root.children.empty() ? nullptr : root.children.front().get();
  const cXmlNode* gauge = nullptr;
  auto result = std::make_unique<cXmlGauge>();
  cGaugeDoc& doc = *result->doc_;
  if (top && SameName(top->name, "Gauge")) {
    gauge = top;
  } else if (top && SameName(top->name, "SimBase.Document")) {
    gauge = Child(*top, "SimGauge.Gauge");
    doc.newSchema = true;
    if (gauge == nullptr) {
      AddDiagnostic(diagnostics, true, top->pos, "<SimBase.Document> without a <SimGauge.Gauge>: no gauge in this file");
      return nullptr;
    }
  } else {
    AddDiagnostic(diagnostics, true, top ? top->pos : at,
                  "the root element <" + (top ? top->name : std::string()) +
                      "> is no gauge: expected <Gauge> or <SimBase.Document> with <SimGauge.Gauge>");
    return nullptr;
  }
  doc.name = name;
  doc.path = path;
  doc.CollectMacros(*gauge, diagnostics);
  doc.Sections(*gauge, diagnostics);
  return result;
}

const std::string& cXmlGauge::Name() const { return doc_->name; }
const std::string& cXmlGauge::Path() const { return doc_->path; }
double cXmlGauge::UpdateFrequency() const { return doc_->frequency; }

void cXmlGauge::Update(cScriptHost& host, std::vector<cDiagnostic>& diagnostics) {
  for (const auto& s : doc_->updates) Evaluate(*s, host, doc_->state, diagnostics);
  const auto& elements = doc_->elements;
  for (size_t i = 0; i < elements.size();) {
    const cEvalResult r = Evaluate(*elements[i].script, host, doc_->state, diagnostics);
    // A hidden element is neither drawn nor evaluated: its scripts and its children's do not run.
    const bool hidden = elements[i].condition && (r.isText ? r.text.empty() : r.number == 0.0);
    i = hidden ? elements[i].skipTo : i + 1;
  }
}

const std::vector<cMouseArea>& cXmlGauge::Areas() const { return doc_->areas; }

bool cXmlGauge::Click(const std::string& area, cScriptHost& host, std::vector<cDiagnostic>& diagnostics) {
  size_t index = doc_->areas.size();
  for (const cMouseArea& a : doc_->areas)
    if (!a.tooltipId.empty() && SameName(a.tooltipId, area.c_str())) {
      index = a.index;
      break;
    }
  if (index == doc_->areas.size()) {
    char* end = nullptr;
    const unsigned long n = std::strtoul(area.c_str(), &end, 10);
    if (area.empty() || !std::isdigit(static_cast<unsigned char>(area[0])) || *end != 0 || n >= doc_->areas.size())
      return false;
    index = n;
  }
  const std::vector<cClick>& clicks = doc_->clicks[index];
  bool anyLeft = false;
  for (const cClick& c : clicks) anyLeft = anyLeft || c.leftSingle;
  doc_->state.mouseEvent = "LeftSingle";
  for (const cClick& c : clicks) {
    if (anyLeft && !c.leftSingle) continue;
    if (c.script) Evaluate(*c.script, host, doc_->state, diagnostics);
    if (!c.event.empty()) host.SendKey(c.event, 0, c.pos);
    if (!anyLeft) break;  // no left click: the first click the area has
  }
  doc_->state.mouseEvent.clear();
  return true;
}

const std::vector<cVarRef>& cXmlGauge::References() const { return doc_->references; }
const cXmlGauge::cNotRun& cXmlGauge::NotRun() const { return doc_->notRun; }
bool cXmlGauge::HasKeyHandlers() const { return !doc_->keys.empty(); }

bool cXmlGauge::KeyEvent(const std::string& event, cScriptHost& host, std::vector<cDiagnostic>& diagnostics) {
  bool any = false;
  for (const cKeyHandler& k : doc_->keys) {
    if (!SameName(k.event, event.c_str())) continue;
    any = true;
    if (k.visible && Evaluate(*k.visible, host, doc_->state, diagnostics).number == 0.0) continue;
    Evaluate(*k.script, host, doc_->state, diagnostics);
  }
  return any;
}
cEvalState& cXmlGauge::State() { return doc_->state; }

}  // namespace xmlgauge
