// XML gauges of the simulator family for the bench: the RPN script language, its units, and the
// gauge files of both schemas with their macros, update scripts and mouse areas.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace xmlgauge {

struct cSourcePos {
  std::string file;
  int line = 0;  // 1-based
  int column = 0;
};

struct cDiagnostic {
  bool error = true;  // false: a warning (stack underflow, jump budget, ...)
  cSourcePos pos;
  std::string text;  // printed as "file:line:column: error: text"
};
std::string DiagnosticText(const cDiagnostic&);

// What a script reaches; implemented by the bench. name: as written after the kind prefix,
// trimmed, index kept ("GENERAL ENG RPM:1", "kzo_xml_id_0"); unit: the evaluator's canonical name
// of the unit written (lower case, synonyms folded: "bool", "number", "percent", "rpm", ...).
// The evaluator converts between the unit written and the variable's own unit where the unit
// table says how (UnitConvert below), so the host stores and returns raw values.
class cScriptHost {
 public:
  virtual ~cScriptHost() = default;
  // kind: 'L', 'A', 'E', 'P'. false: no such variable, the script reads 0 (and for L: as the
  // simulator does, a read of an unregistered L: variable gives 0).
  virtual bool Read(char kind, const std::string& name, const std::string& unit, double& value) = 0;
  virtual void Write(char kind, const std::string& name, const std::string& unit, double value,
                     const cSourcePos& at) = 0;
  // (>K:EVENT) with the value popped (0 when the stack is empty).
  virtual void SendKey(const std::string& event, double parameter, const cSourcePos& at) = 0;
};

// Unit table: canonical name of a unit text ("" when unknown), and a conversion between two
// units of one dimension (false when they do not convert).
std::string CanonicalUnit(const std::string& unitText);
bool UnitConvert(double value, const std::string& fromCanonical, const std::string& toCanonical, double& out);

struct cOp;

// A variable reference found statically in a gauge file, for the bench's lint.
struct cVarRef {
  char kind = 'L';
  std::string name;
  std::string unit;  // canonical; the text as written when the unit is unknown
  bool write = false;
  cSourcePos pos;
};

// One compiled script (RPN text).
class cScript {
 public:
  // start: where the text's first character sits in its file. null on error (reported once).
  static std::unique_ptr<cScript> Compile(const std::string& text, const cSourcePos& start,
                                          std::vector<cDiagnostic>& diagnostics);
  cScript();
  ~cScript();
  cScript(const cScript&) = delete;
  cScript& operator=(const cScript&) = delete;

  const cSourcePos& Start() const { return start_; }
  const std::vector<cVarRef>& References() const { return references_; }
  size_t OpCount() const;

 private:
  friend struct cCompiler;
  friend struct cMachine;
  cSourcePos start_;
  std::vector<cOp> ops_;
  std::vector<std::string> strings_;  // string constants and variable names the ops point into
  std::vector<cVarRef> references_;
  std::vector<std::pair<long, size_t>> labels_;  // label number, op index, for g with a popped label
  mutable uint8_t warned_ = 0;  // warnings of this script already given (each once)
  mutable cSourcePos at_;       // the position handed to the host, its file set once
};

struct cEvalResult {
  double number = 0;
  std::string text;
  bool isText = false;
};

// Per-gauge evaluation state: G: variables, registers s0..s49, and the bounds of one evaluation.
struct cEvalState {
  static constexpr size_t kRegisters = 50;
  std::map<std::string, double> gVars;  // "VAR1" .. as written, upper case
  std::array<cEvalResult, kRegisters> registers{};
  uint32_t jumpBudget = 10000;  // backward jumps and g jumps per evaluation
  uint32_t opBudget = 1000000;  // operations per evaluation, loops included
  static constexpr size_t kMaxText = 65536;  // characters of one text value
  size_t stackLimit = 1024;     // values on the stack; a push past it is dropped with a warning
  uint32_t randomState = 12345;  // for rand, so runs repeat
  std::string mouseEvent;        // (M:Event) while a click runs: "LeftSingle"
  std::vector<cEvalResult> stack;  // kept from one evaluation to the next, so updates need not allocate
};

// Runs the script; budget-bounded; never throws; warnings/errors appended.
cEvalResult Evaluate(const cScript&, cScriptHost&, cEvalState&, std::vector<cDiagnostic>&);

struct cMouseArea {
  std::string tooltipId;
  size_t index = 0;
  cSourcePos pos;
};

struct cGaugeDoc;

// One XML gauge file, either schema, macros expanded.
class cXmlGauge {
 public:
  static constexpr uintmax_t kMaxFileBytes = 4u << 20;
  static constexpr int kMaxDepth = 256;
  static constexpr size_t kMaxElements = 100000;
  static constexpr size_t kMaxGaugeOps = 1000000;  // of all its scripts together

  // name: the gauge's name as panel.cfg gives it (or the file's stem). null when the file cannot be
  // used at all (each reason in diagnostics, with file:line:column).
  static std::unique_ptr<cXmlGauge> Load(const std::string& path, const std::string& name,
                                         std::vector<cDiagnostic>& diagnostics);
  // The same from text in memory; path is used for positions only.
  static std::unique_ptr<cXmlGauge> LoadText(const std::string& text, const std::string& path,
                                             const std::string& name, std::vector<cDiagnostic>& diagnostics);
  cXmlGauge();
  ~cXmlGauge();
  cXmlGauge(const cXmlGauge&) = delete;
  cXmlGauge& operator=(const cXmlGauge&) = delete;

  const std::string& Name() const;
  const std::string& Path() const;
  double UpdateFrequency() const;  // Hz of its <Update Frequency="..."> (default 18)
  // One update of the gauge: its Update script, then the Value/Visible scripts of its elements and
  // the %( )% scripts of their texts, in document order. A script that failed to compile is
  // skipped (reported once, at load).
  void Update(cScriptHost& host, std::vector<cDiagnostic>& diagnostics);
  const std::vector<cMouseArea>& Areas() const;
  // Runs the click script(s) of an area by tooltip id, or by index ("0", "1", ...); false: no such area.
  bool Click(const std::string& area, cScriptHost& host, std::vector<cDiagnostic>& diagnostics);
  const std::vector<cVarRef>& References() const;  // every variable the scripts name
  cEvalState& State();

  // A key event happened (sent by the host, the module or a gauge): runs the gauge's
  // <Keys><On Event="..."> handlers of that event (name without regard to case) whose <Visible>
  // holds. false: the gauge has no handler of it.
  bool KeyEvent(const std::string& event, cScriptHost& host, std::vector<cDiagnostic>& diagnostics);
  bool HasKeyHandlers() const;
  // What of the file the bench does not run, for the lint.
  struct cNotRun {
    size_t scripts = 0;        // scripts compiled and run (update, element, text, click, key)
    size_t failed = 0;         // scripts that did not compile
    size_t keyboardKeys = 0;   // <On Key="..."> handlers: the bench has no keyboard
    size_t otherClicks = 0;    // clicks of other kinds than a left single click
    size_t customNames = 0;    // C: and R: names (read as 0 or an empty text)
    cSourcePos first;          // of the first thing not run
  };
  const cNotRun& NotRun() const;

 private:
  static std::unique_ptr<cXmlGauge> LoadTextUnguarded(const std::string& text, const std::string& path,
                                                      const std::string& name, std::vector<cDiagnostic>& diagnostics);
  std::unique_ptr<cGaugeDoc> doc_;
};

}  // namespace xmlgauge
