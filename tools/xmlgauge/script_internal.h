// The compiled form of an RPN script, shared by the compiler and the evaluator.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "xml_gauge.h"

namespace xmlgauge {

// A mark of where a run of script text starts in its file: text from offset on is read with
// line and column advancing from there (macro expansion and XML entities break the text into runs).
struct cPosMark {
  size_t offset = 0;
  int line = 1;
  int column = 1;
};

// Positions of offsets into a text with marks; offsets must be asked in increasing order, so a
// whole script's positions cost one pass over it.
class cPosWalker {
 public:
  cPosWalker(const std::string& text, const std::vector<cPosMark>& marks, const std::string& file)
      : text_(text), marks_(marks), file_(file) {
    if (!marks_.empty()) here_ = marks_[0];
  }
  cSourcePos At(size_t offset);
  const cPosMark& Advance(size_t offset);  // line and column only

 private:
  const std::string& text_;
  const std::vector<cPosMark>& marks_;
  const std::string& file_;
  size_t cursor_ = 0;
  size_t nextMark_ = 0;
  cPosMark here_;
};

void AddDiagnostic(std::vector<cDiagnostic>& diagnostics, bool error, const cSourcePos& pos, std::string text);
cSourcePos FileStart(const std::string& file);  // line 1, column 1 of the file

// noted: the C: and R: names already noted in this gauge (each is noted once); null: per script.
std::unique_ptr<cScript> CompileMapped(const std::string& text, const std::vector<cPosMark>& marks,
                                       const std::string& file, std::vector<cDiagnostic>& diagnostics,
                                       std::set<std::string>* noted = nullptr);

// Where a jump from op index from to label goes, labels sorted by (label, op): the last place of
// the label at or before the jump, else the first after it. false: the label is not defined.
bool LabelTarget(const std::vector<std::pair<long, size_t>>& labels, long label, size_t from, size_t& target);

// Bounds of one script, so hostile text stays bounded at compile time.
constexpr size_t kMaxScriptOps = 200000;
constexpr size_t kMaxBraceDepth = 256;

enum class eOp : uint8_t {
  PushNumber, PushText,
  Read, ReadG, ReadNone, ReadEmptyText, Write, WriteG, WriteNone, SendKey,
  Store, Load, StorePop,
  Jump, JumpIfFalse, Goto, GotoPopped, Quit,
  // stack
  Dup, Pop, Swap, Clear, Case, Select,
  // arithmetic
  Add, Sub, Mul, Div, Mod, Neg, Inc, Dec,
  // comparison
  Eq, Ne, Lt, Gt, Le, Ge,
  // logical
  And, Or, Not,
  // bitwise
  BitAnd, BitOr, BitXor, BitNot, Shr, Shl,
  // numeric
  Abs, Int, Floor, Ceil, Near, Frac, Sign, Min, Max, Sqrt, Sqr, Pow, Exp, Ln, Lg, Log,
  Sin, Cos, Tan, Cot, Asin, Acos, Atan, Atan2, Pi, Range, Dnor, Rnor, Rddg, Dgrd, Rand, Seed,
  // strings
  Scat, Slen, Scmp, Sicmp, Lower, Upper, Chr, Ord, Ssub,
};

struct cOp {
  eOp code = eOp::PushNumber;
  char kind = 0;       // of a variable
  int32_t arg = 0;     // register, jump target, label, string index of a name or text
  int32_t unit = -1;   // string index of the canonical unit, -1: none
  double number = 0;   // constant
  int line = 0;
  int column = 0;
};

// Warnings each given once per script (cScript::warned_).
enum : uint8_t {
  kWarnedUnderflow = 1,
  kWarnedJumps = 2,
  kWarnedOverflow = 4,
  kWarnedLabel = 8,
  kWarnedOps = 16,
  kWarnedText = 32,
};

}  // namespace xmlgauge
