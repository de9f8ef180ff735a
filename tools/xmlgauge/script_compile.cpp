// The RPN compiler: script text to ops, with positions, labels and variable references.
#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <map>
#include <set>
#include <unordered_map>

#include "script_internal.h"

namespace xmlgauge {

cScript::cScript() = default;
cScript::~cScript() = default;
size_t cScript::OpCount() const { return ops_.size(); }

namespace {

const std::unordered_map<std::string, eOp>& OperatorTable() {
  static const std::unordered_map<std::string, eOp> table = {
      {"d", eOp::Dup}, {"p", eOp::Pop}, {"r", eOp::Swap}, {"c", eOp::Clear}, {"case", eOp::Case},
      {"?", eOp::Select}, {"quit", eOp::Quit}, {"g", eOp::GotoPopped},
      {"+", eOp::Add}, {"-", eOp::Sub}, {"*", eOp::Mul}, {"/", eOp::Div}, {"%", eOp::Mod},
      {"neg", eOp::Neg}, {"/-/", eOp::Neg}, {"++", eOp::Inc}, {"--", eOp::Dec},
      {"==", eOp::Eq}, {"eq", eOp::Eq}, {"!=", eOp::Ne}, {"ne", eOp::Ne}, {"<", eOp::Lt}, {"lt", eOp::Lt},
      {">", eOp::Gt}, {"gt", eOp::Gt}, {"<=", eOp::Le}, {"le", eOp::Le}, {">=", eOp::Ge}, {"ge", eOp::Ge},
      {"&&", eOp::And}, {"and", eOp::And}, {"||", eOp::Or}, {"or", eOp::Or}, {"!", eOp::Not}, {"not", eOp::Not},
      {"&", eOp::BitAnd}, {"|", eOp::BitOr}, {"^", eOp::BitXor}, {"~", eOp::BitNot}, {">>", eOp::Shr},
      {"<<", eOp::Shl},
      {"abs", eOp::Abs}, {"int", eOp::Int}, {"flr", eOp::Floor}, {"ceil", eOp::Ceil}, {"near", eOp::Near},
      {"frac", eOp::Frac}, {"sgn", eOp::Sign}, {"sign", eOp::Sign}, {"min", eOp::Min}, {"max", eOp::Max},
      {"sqrt", eOp::Sqrt}, {"sqr", eOp::Sqr}, {"pow", eOp::Pow}, {"exp", eOp::Exp}, {"ln", eOp::Ln},
      {"lg", eOp::Lg}, {"log", eOp::Log}, {"sin", eOp::Sin}, {"cos", eOp::Cos}, {"tan", eOp::Tan},
      {"ctg", eOp::Cot}, {"asin", eOp::Asin}, {"acos", eOp::Acos}, {"atan", eOp::Atan}, {"atg", eOp::Atan},
      {"atan2", eOp::Atan2}, {"atg2", eOp::Atan2}, {"pi", eOp::Pi}, {"rng", eOp::Range}, {"dnor", eOp::Dnor},
      {"d360", eOp::Dnor}, {"rnor", eOp::Rnor}, {"rddg", eOp::Rddg}, {"dgrd", eOp::Dgrd}, {"rand", eOp::Rand},
      {"seed", eOp::Seed},
      {"scat", eOp::Scat}, {"slen", eOp::Slen}, {"scmp", eOp::Scmp}, {"sicmp", eOp::Sicmp}, {"scmi", eOp::Sicmp}, {"lc", eOp::Lower},
      {"uc", eOp::Upper}, {"chr", eOp::Chr}, {"ord", eOp::Ord}, {"ssub", eOp::Ssub},
  };
  return table;
}

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

std::string Trim(const std::string& s) {
  size_t b = 0, e = s.size();
  while (b < e && IsSpace(s[b])) ++b;
  while (e > b && IsSpace(s[e - 1])) --e;
  return s.substr(b, e - b);
}

// "12" after a prefix of the word: the register or label number, -1 when not all digits.
long DigitsAfter(const std::string& word, size_t prefix) {
  if (word.size() <= prefix || word.size() > prefix + 6) return -1;
  long n = 0;
  for (size_t i = prefix; i < word.size(); ++i) {
    if (!std::isdigit(static_cast<unsigned char>(word[i]))) return -1;
    n = n * 10 + (word[i] - '0');
  }
  return n;
}

}  // namespace

struct cCompiler {
  const std::string& text;
  const std::vector<cPosMark>& marks;
  const std::string& file;
  std::vector<cDiagnostic>& diagnostics;
  std::unique_ptr<cScript> script = std::make_unique<cScript>();

  cPosWalker walker{text, marks, file};

  struct cBrace {
    bool isIf = true;
    size_t op = 0;  // the jump to patch
    cSourcePos pos;
  };
  std::vector<cBrace> braces;
  struct cLabel {
    size_t op = 0;
    cSourcePos pos;
  };
  std::map<long, std::vector<cLabel>> labels;  // a label may be defined more than once
  std::set<std::string> ownNoted;
  std::set<std::string>* noted = &ownNoted;  // C: and R: names already noted
  std::vector<std::pair<size_t, cSourcePos>> gotos;  // ops jumping to a label, to resolve at the end
  std::unordered_map<std::string, int32_t> stringIndex;

  cSourcePos PosAt(size_t offset) { return walker.At(offset); }

  bool Fail(size_t offset, const std::string& message) {
    AddDiagnostic(diagnostics, true, PosAt(offset), message);
    return false;
  }

  int32_t Intern(const std::string& s) {
    auto it = stringIndex.find(s);
    if (it != stringIndex.end()) return it->second;
    const auto index = static_cast<int32_t>(script->strings_.size());
    script->strings_.push_back(s);
    stringIndex.emplace(s, index);
    return index;
  }

  bool Emit(size_t offset, cOp op) {
    if (script->ops_.size() >= kMaxScriptOps)
      return Fail(offset, "script too long (more than " + std::to_string(kMaxScriptOps) + " operations)");
    const cPosMark& pos = walker.Advance(offset);
    op.line = pos.line;
    op.column = pos.column;
    script->ops_.push_back(op);
    return true;
  }

  cOp Make(eOp code, int32_t arg = 0) {
    cOp op;
    op.code = code;
    op.arg = arg;
    return op;
  }

  // "(A:GENERAL ENG RPM:1, rpm)", "(>L:name, bool)", "(>K:EVENT)"; inner is the text between the parentheses.
  bool Variable(size_t offset, const std::string& inner) {
    std::string body = Trim(inner);
    const bool write = !body.empty() && body[0] == '>';
    if (write) body = Trim(body.substr(1));
    const size_t colon = body.find(':');
    if (colon == std::string::npos || colon == 0)
      return Fail(offset, "'(" + inner + ")' is no variable: write (KIND:name, unit) with KIND one of L A E G K P C R");
    const std::string kindText = Trim(body.substr(0, colon));
    const char kind = kindText.size() == 1 ? static_cast<char>(std::toupper(static_cast<unsigned char>(kindText[0]))) : '?';
    std::string rest = body.substr(colon + 1);
    std::string unitText;
    const size_t comma = rest.find(',');
    if (comma != std::string::npos) {
      unitText = Trim(rest.substr(comma + 1));
      rest = rest.substr(0, comma);
    }
    std::string name = Trim(rest);
    if (std::string("LAEGKPMCR").find(kind) == std::string::npos)
      return Fail(offset, "unknown variable kind '" + kindText + ":' in '(" + inner + ")' (known: L A E G K P C R)");
    if (name.empty()) return Fail(offset, "variable without a name in '(" + inner + ")'");
    if (kind == 'K' && !write) return Fail(offset, "a K: event is sent, not read: write (>K:" + name + ")");
    if (write && (kind == 'E' || kind == 'P'))
      return Fail(offset, std::string(1, kind) + ": variables are read-only: '(" + inner + ")'");

    std::string unit = "number";
    if (!unitText.empty()) {
      unit = CanonicalUnit(unitText);
      if (unit.empty()) {
        unit = unitText;
        for (char& ch : unit) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        if (noted->insert("unit " + unit).second)
          AddDiagnostic(diagnostics, false, PosAt(offset), "unknown unit '" + unitText + "' of " + std::string(1, kind) + ":" + name +
                                                               ": the value is used unconverted (reported once)");
      }
    }
    if (kind == 'G')
      for (char& ch : name) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));

    // Custom gauge variables (C:, the simulator's own C++ gauges such as its GPS) and resource
    // strings (R:) have no source on the bench: reads give 0 or an empty text, writes go nowhere.
    if ((kind == 'C' || kind == 'R') && noted->insert(std::string(1, kind) + ":" + name).second)
      AddDiagnostic(diagnostics, false, PosAt(offset),
                    std::string(1, kind) + ":" + name + (kind == 'C' ? " is a custom gauge variable" : " is a resource string") +
                        " the bench does not have: it reads " +
                        (kind == 'C' && unit != "string" ? "0" : "as an empty text") +
                        " and writes to it are ignored");
    cOp op;
    op.kind = kind;
    op.arg = Intern(name);
    op.unit = Intern(unit);
    switch (kind) {
      case 'K': op.code = eOp::SendKey; break;
      case 'G': op.code = write ? eOp::WriteG : eOp::ReadG; break;
      case 'M':  // mouse: nothing on the bench
        op.code = write ? eOp::WriteNone : eOp::ReadNone;
        break;
      case 'C': op.code = write ? eOp::WriteNone : unit == "string" ? eOp::ReadEmptyText : eOp::ReadNone; break;
      case 'R': op.code = write ? eOp::WriteNone : eOp::ReadEmptyText; break;
      default: op.code = write ? eOp::Write : eOp::Read; break;
    }
    if (kind != 'M') {
      cVarRef ref;
      ref.kind = kind;
      ref.name = name;
      ref.unit = unit;
      ref.write = write;
      ref.pos = PosAt(offset);
      script->references_.push_back(std::move(ref));
    }
    return Emit(offset, op);
  }

  bool CloseBrace(size_t offset, size_t& i) {
    if (braces.empty()) {
      // The simulator's own gauges ship with stray braces and it runs them: so does the bench.
      AddDiagnostic(diagnostics, false, PosAt(offset), "'}' without an open if{ or els{ is ignored");
      return true;
    }
    cBrace brace = braces.back();
    braces.pop_back();
    // An els{ may follow the if's closing brace.
    size_t j = i;
    while (j < text.size() && IsSpace(text[j])) ++j;
    const bool elsFollows = brace.isIf && text.compare(j, 4, "els{") == 0;
    if (elsFollows) {
      const size_t jump = script->ops_.size();
      if (!Emit(j, Make(eOp::Jump))) return false;
      script->ops_[brace.op].arg = static_cast<int32_t>(script->ops_.size());
      braces.push_back({false, jump, PosAt(j)});
      i = j + 4;
      return true;
    }
    script->ops_[brace.op].arg = static_cast<int32_t>(script->ops_.size());
    return true;
  }

  bool Word(size_t offset, const std::string& word) {
    if (word == "if{") {
      if (braces.size() >= kMaxBraceDepth)
        return Fail(offset, "if{ nested more than " + std::to_string(kMaxBraceDepth) + " deep");
      braces.push_back({true, script->ops_.size(), PosAt(offset)});
      return Emit(offset, Make(eOp::JumpIfFalse));
    }
    if (word == "els{") return Fail(offset, "els{ must follow the '}' of an if{");
    const char c0 = word[0];
    const bool numeric = std::isdigit(static_cast<unsigned char>(c0)) || c0 == '.' ||
                         ((c0 == '-' || c0 == '+') && word.size() > 1 &&
                          (std::isdigit(static_cast<unsigned char>(word[1])) || word[1] == '.'));
    if (numeric) {
      char* end = nullptr;
      const double value = std::strtod(word.c_str(), &end);
      if (end != word.c_str() + word.size()) return Fail(offset, "malformed number '" + word + "'");
      cOp op = Make(eOp::PushNumber);
      op.number = value;
      return Emit(offset, op);
    }
    if (c0 == ':') {
      const long label = DigitsAfter(word, 1);
      if (label < 0) return Fail(offset, "malformed label '" + word + "' (a label is ':' and a number)");
      std::vector<cLabel>& same = labels[label];
      const cSourcePos pos = PosAt(offset);
      if (same.size() == 1)  // said once per label number, naming the first two places
        AddDiagnostic(diagnostics, false, pos, "label " + word + " defined twice (lines " + std::to_string(same[0].pos.line) +
                                                   " and " + std::to_string(pos.line) +
                                                   "): a jump goes to the nearest one before it, else the first after it");
      same.push_back({script->ops_.size(), pos});
      return true;
    }
    const auto& table = OperatorTable();
    auto it = table.find(word);
    if (it != table.end()) return Emit(offset, Make(it->second));
    if (c0 == 'g') {
      const long label = DigitsAfter(word, 1);
      if (label >= 0) {
        gotos.emplace_back(script->ops_.size(), PosAt(offset));
        return Emit(offset, Make(eOp::Goto, static_cast<int32_t>(label)));
      }
    }
    struct {
      const char* prefix;
      eOp code;
    } const registers[] = {{"sp", eOp::StorePop}, {"s", eOp::Store}, {"l", eOp::Load}};
    for (const auto& r : registers) {
      const size_t n = std::char_traits<char>::length(r.prefix);
      if (word.compare(0, n, r.prefix) != 0) continue;
      const long index = DigitsAfter(word, n);
      if (index < 0) continue;
      if (index >= static_cast<long>(cEvalState::kRegisters))
        return Fail(offset, "register " + word + " out of range (0 to " + std::to_string(cEvalState::kRegisters - 1) + ")");
      return Emit(offset, Make(r.code, static_cast<int32_t>(index)));
    }
    return Fail(offset, "unknown operator '" + word + "'");
  }

  bool Run() {
    script->start_.file = file;
    script->start_.line = marks.empty() ? 1 : marks[0].line;
    script->start_.column = marks.empty() ? 1 : marks[0].column;
    script->at_ = script->start_;
    size_t i = 0;
    while (i < text.size()) {
      const char c = text[i];
      if (IsSpace(c)) {
        ++i;
        continue;
      }
      const size_t start = i;
      if (c == '\'') {
        const size_t end = text.find('\'', i + 1);
        if (end == std::string::npos) return Fail(start, "unterminated string (no closing ')");
        if (end - i - 1 > cEvalState::kMaxText)
          return Fail(start, "text constant longer than " + std::to_string(cEvalState::kMaxText) + " characters");
        cOp op = Make(eOp::PushText, Intern(text.substr(i + 1, end - i - 1)));
        if (!Emit(start, op)) return false;
        i = end + 1;
        continue;
      }
      if (c == '(') {
        const size_t end = text.find(')', i + 1);
        if (end == std::string::npos) return Fail(start, "unclosed '(' of a variable");
        const size_t nested = text.find('(', i + 1);
        if (nested < end) return Fail(start, "'(' inside a variable: a ')' is missing");
        if (!Variable(start, text.substr(i + 1, end - i - 1))) return false;
        i = end + 1;
        continue;
      }
      if (c == ')') return Fail(start, "')' without '('");
      if (c == '}') {
        ++i;
        if (!CloseBrace(start, i)) return false;
        continue;
      }
      while (i < text.size() && !IsSpace(text[i]) && text[i] != '(' && text[i] != ')' && text[i] != '\'' &&
             text[i] != '}' && text[i] != '{')
        ++i;
      if (i < text.size() && text[i] == '{') ++i;
      if (!Word(start, text.substr(start, i - start))) return false;
    }
    if (!braces.empty()) {
      const cBrace& open = braces.back();
      AddDiagnostic(diagnostics, true, open.pos, std::string(open.isIf ? "if{" : "els{") + " without its closing '}'");
      return false;
    }
    // A label number popped by g is looked up at run time: keep the table as (label, op) pairs,
    // sorted, so both kinds of jump choose among repeated labels by one rule (LabelTarget).
    for (const auto& [label, places] : labels)
      for (const cLabel& place : places) script->labels_.emplace_back(label, place.op);
    for (const auto& [op, pos] : gotos) {
      size_t target = 0;
      if (!LabelTarget(script->labels_, script->ops_[op].arg, op, target)) {
        AddDiagnostic(diagnostics, true, pos, "jump to label :" + std::to_string(script->ops_[op].arg) + " that the script does not define");
        return false;
      }
      script->ops_[op].arg = static_cast<int32_t>(target);
    }
    return true;
  }
};

bool LabelTarget(const std::vector<std::pair<long, size_t>>& labels, long label, size_t from, size_t& target) {
  auto first = std::lower_bound(labels.begin(), labels.end(), std::make_pair(label, size_t{0}));
  if (first == labels.end() || first->first != label) return false;
  // The last place of that label at or before the jump, else the first one after it.
  auto after = std::upper_bound(first, labels.end(), std::make_pair(label, from));
  target = after != first ? std::prev(after)->second : first->second;
  return true;
}

std::unique_ptr<cScript> CompileMapped(const std::string& text, const std::vector<cPosMark>& marks,
                                       const std::string& file, std::vector<cDiagnostic>& diagnostics,
                                       std::set<std::string>* noted) {
  cCompiler compiler{text, marks, file, diagnostics};
  if (noted != nullptr) compiler.noted = noted;
  if (!compiler.Run()) return nullptr;
  return std::move(compiler.script);
}

std::unique_ptr<cScript> cScript::Compile(const std::string& text, const cSourcePos& start,
                                          std::vector<cDiagnostic>& diagnostics) {
  cPosMark mark;
  mark.line = start.line;
  mark.column = start.column;
  return CompileMapped(text, {mark}, start.file, diagnostics);
}

}  // namespace xmlgauge
