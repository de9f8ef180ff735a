// The RPN evaluator: runs compiled ops against the host within a jump budget and a stack limit.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <limits>

#include "script_internal.h"

namespace xmlgauge {

namespace {

using cValue = cEvalResult;

constexpr double kPi = 3.14159265358979323846;

// A text used as a number reads as the number it starts with, 0 when it starts with none.
double Number(const cValue& v) {
  if (!v.isText) return v.number;
  const char* s = v.text.c_str();
  char* end = nullptr;
  const double d = std::strtod(s, &end);
  return end == s || !std::isfinite(d) ? 0.0 : d;
}

std::string Text(const cValue& v) {
  if (v.isText) return v.text;
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.15g", v.number);
  return buffer;
}

// Bitwise operators work on 32-bit integers, as the simulator's were.
int32_t Integer(double d) {
  if (!(d > -2147483648.0)) return d != d ? 0 : std::numeric_limits<int32_t>::min();
  if (d >= 2147483647.0) return std::numeric_limits<int32_t>::max();
  return static_cast<int32_t>(d);
}

// Results that are not finite (sqrt of a negative, log of 0, overflow) are 0, so no NaN reaches a
// variable the module reads.
double Finite(double d) { return std::isfinite(d) ? d : 0.0; }

double Normalize(double value, double full) {
  double r = std::fmod(value, full);
  if (r < 0) r += full;
  return r >= full ? 0.0 : r;
}

int CompareText(const std::string& a, const std::string& b, bool ignoreCase) {
  const size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    int x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
    if (ignoreCase) {
      x = std::tolower(x);
      y = std::tolower(y);
    }
    if (x != y) return x < y ? -1 : 1;
  }
  return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

}  // namespace

struct cMachine {
  const cScript& script;
  cScriptHost& host;
  cEvalState& state;
  std::vector<cDiagnostic>& diagnostics;
  std::vector<cValue>& stack;
  const cOp* op = nullptr;  // the op running, for positions
  bool stopped = false;

  const cSourcePos& Pos() const {
    script.at_.line = op ? op->line : script.start_.line;
    script.at_.column = op ? op->column : script.start_.column;
    return script.at_;
  }

  void WarnOnce(uint8_t flag, const std::string& text) {
    if (script.warned_ & flag) return;
    script.warned_ |= flag;
    AddDiagnostic(diagnostics, false, Pos(), text);
  }

  cValue Pop() {
    if (stack.empty()) {
      WarnOnce(kWarnedUnderflow, "stack underflow: an operator found too few values and used 0 (reported once per script)");
      return {};
    }
    cValue v = std::move(stack.back());
    stack.pop_back();
    return v;
  }
  [[gnu::always_inline]] double PopNumber() {
    if (!stack.empty() && !stack.back().isText) {
      const double d = stack.back().number;
      stack.pop_back();
      return d;
    }
    return Number(Pop());
  }
  // The fast path stays in the op loop; the warnings are out of it.
  [[gnu::always_inline]] bool Full() {
    if (stack.size() < state.stackLimit) [[likely]] return false;
    return Overflow();
  }
  [[gnu::noinline]] bool Overflow() {
    WarnOnce(kWarnedOverflow, "stack overflow: more than " + std::to_string(state.stackLimit) +
                                  " values; the evaluation stopped (reported once per script)");
    stopped = true;
    return true;
  }
  [[gnu::noinline]] void OverBudget() {
    WarnOnce(kWarnedOps, "operation budget of " + std::to_string(state.opBudget) +
                             " operations in one evaluation exceeded: the evaluation stopped (reported once per script)");
  }
  void Push(cValue v) {
    if (!Full()) stack.push_back(std::move(v));
  }
  [[gnu::always_inline]] void PushNumber(double d) {
    if (Full()) return;
    cValue& v = stack.emplace_back();
    v.number = Finite(d);
  }
  void PushText(std::string s) {
    if (s.size() > cEvalState::kMaxText) {
      WarnOnce(kWarnedText, "text longer than " + std::to_string(cEvalState::kMaxText) +
                                " characters: cut to that length (reported once per script)");
      s.resize(cEvalState::kMaxText);
    }
    cValue v;
    v.isText = true;
    v.text = std::move(s);
    Push(std::move(v));
  }
  [[gnu::always_inline]] void PushBool(bool b) { PushNumber(b ? 1.0 : 0.0); }

  // a b op: b is on top.
  template <typename F>
  void Binary(F f) {
    const double b = PopNumber();
    const double a = PopNumber();
    PushNumber(f(a, b));
  }
  template <typename F>
  void Bitwise(F f) {
    const int32_t b = Integer(PopNumber());
    const int32_t a = Integer(PopNumber());
    PushNumber(f(a, b));
  }
  [[gnu::always_inline]] bool Truth() { return PopNumber() != 0.0; }

  // Both values are texts: compared as texts; otherwise as numbers.
  int Compare() {
    const size_t n = stack.size();
    if (n >= 2 && !stack[n - 1].isText && !stack[n - 2].isText) {
      const double x = stack[n - 2].number, y = stack[n - 1].number;
      stack.resize(n - 2);
      return x < y ? -1 : (x > y ? 1 : 0);
    }
    cValue b = Pop();
    cValue a = Pop();
    if (a.isText && b.isText) return CompareText(a.text, b.text, false);
    const double x = Number(a), y = Number(b);
    return x < y ? -1 : (x > y ? 1 : 0);
  }

  cEvalResult Run() {
    const std::vector<cOp>& ops = script.ops_;
    const std::vector<std::string>& strings = script.strings_;
    uint32_t jumps = 0;
    uint32_t steps = 0;
    size_t pc = 0;
    while (pc < ops.size() && !stopped) {
      op = &ops[pc];
      if (++steps > state.opBudget) [[unlikely]] {
        OverBudget();
        break;
      }
      size_t next = pc + 1;
      switch (op->code) {
        case eOp::PushNumber: PushNumber(op->number); break;
        case eOp::PushText: PushText(strings[op->arg]); break;
        case eOp::Read: {
          double value = 0;
          if (!host.Read(op->kind, strings[op->arg], strings[op->unit], value)) value = 0;
          PushNumber(value);
          break;
        }
        case eOp::ReadG: {
          auto it = state.gVars.find(strings[op->arg]);
          PushNumber(it == state.gVars.end() ? 0.0 : it->second);
          break;
        }
        case eOp::ReadNone:
          if (op->kind == 'M' && !state.mouseEvent.empty() && CompareText(strings[op->arg], "event", true) == 0)
            PushText(state.mouseEvent);
          else
            PushNumber(0);
          break;
        case eOp::ReadEmptyText: PushText(std::string()); break;
        case eOp::Write: host.Write(op->kind, strings[op->arg], strings[op->unit], PopNumber(), Pos()); break;
        case eOp::WriteG: state.gVars[strings[op->arg]] = PopNumber(); break;
        case eOp::WriteNone: Pop(); break;
        case eOp::SendKey: host.SendKey(strings[op->arg], stack.empty() ? 0.0 : PopNumber(), Pos()); break;
        case eOp::Store:
          if (stack.empty()) Push(Pop());  // underflow: stores 0 and leaves it, as a value would be left
          state.registers[op->arg] = stack.empty() ? cValue{} : stack.back();
          break;
        case eOp::Load: Push(state.registers[op->arg]); break;
        case eOp::StorePop: state.registers[op->arg] = Pop(); break;
        case eOp::Jump: next = static_cast<size_t>(op->arg); break;
        case eOp::JumpIfFalse:
          if (PopNumber() == 0.0) next = static_cast<size_t>(op->arg);
          break;
        case eOp::Goto:
        case eOp::GotoPopped: {
          size_t target = static_cast<size_t>(op->arg);
          if (op->code == eOp::GotoPopped) {
            const double label = PopNumber();
            const bool whole = label >= 0 && label < 1e7 && label == std::floor(label);
            if (!whole || !LabelTarget(script.labels_, static_cast<long>(label), pc, target)) {
              WarnOnce(kWarnedLabel, "g to label " + Text(cValue{label, {}, false}) +
                                         " that the script does not define; the evaluation stopped");
              stopped = true;
              break;
            }
          }
          if (++jumps > state.jumpBudget) {
            WarnOnce(kWarnedJumps, "jump budget of " + std::to_string(state.jumpBudget) +
                                       " jumps exceeded: the evaluation stopped (a loop without end?)");
            stopped = true;
            break;
          }
          next = target;
          break;
        }
        case eOp::Quit: stopped = true; break;
        case eOp::Dup:
          if (stack.empty()) {
            Pop();
            PushNumber(0);
            PushNumber(0);
          } else {
            cValue top = stack.back();
            Push(std::move(top));
          }
          break;
        case eOp::Pop: Pop(); break;
        case eOp::Swap: {
          cValue b = Pop();
          cValue a = Pop();
          Push(std::move(b));
          Push(std::move(a));
          break;
        }
        case eOp::Clear: stack.clear(); break;
        case eOp::Case: {
          // v(n-1) .. v1 v0 n index case: v(index), the values nearest the count first.
          const double index = PopNumber();
          const double count = PopNumber();
          const size_t n = count > 0 ? static_cast<size_t>(std::min(count, 1e6)) : 0;
          cValue chosen;
          for (size_t k = 0; k < n; ++k) {
            if (stack.empty()) {
              Pop();  // warns once: the rest of the values are missing
              break;
            }
            cValue v = Pop();
            if (static_cast<double>(k) == std::floor(index)) chosen = std::move(v);
          }
          Push(std::move(chosen));
          break;
        }
        case eOp::Select: {
          const double condition = PopNumber();
          cValue b = Pop();
          cValue a = Pop();
          Push(condition != 0.0 ? std::move(a) : std::move(b));
          break;
        }
        case eOp::Add: Binary([](double a, double b) { return a + b; }); break;
        case eOp::Sub: Binary([](double a, double b) { return a - b; }); break;
        case eOp::Mul: Binary([](double a, double b) { return a * b; }); break;
        case eOp::Div: Binary([](double a, double b) { return b == 0.0 ? 0.0 : a / b; }); break;
        case eOp::Mod: Binary([](double a, double b) { return b == 0.0 ? 0.0 : std::fmod(a, b); }); break;
        case eOp::Neg: PushNumber(-PopNumber()); break;
        case eOp::Inc: PushNumber(PopNumber() + 1); break;
        case eOp::Dec: PushNumber(PopNumber() - 1); break;
        case eOp::Eq: PushBool(Compare() == 0); break;
        case eOp::Ne: PushBool(Compare() != 0); break;
        case eOp::Lt: PushBool(Compare() < 0); break;
        case eOp::Gt: PushBool(Compare() > 0); break;
        case eOp::Le: PushBool(Compare() <= 0); break;
        case eOp::Ge: PushBool(Compare() >= 0); break;
        case eOp::And: {
          const bool b = Truth();
          PushBool(Truth() && b);
          break;
        }
        case eOp::Or: {
          const bool b = Truth();
          PushBool(Truth() || b);
          break;
        }
        case eOp::Not: PushBool(PopNumber() == 0); break;
        case eOp::BitAnd: Bitwise([](int32_t a, int32_t b) { return a & b; }); break;
        case eOp::BitOr: Bitwise([](int32_t a, int32_t b) { return a | b; }); break;
        case eOp::BitXor: Bitwise([](int32_t a, int32_t b) { return a ^ b; }); break;
        case eOp::BitNot: PushNumber(~Integer(PopNumber())); break;
        case eOp::Shr: Bitwise([](int32_t a, int32_t b) { return a >> (b & 31); }); break;
        case eOp::Shl: Bitwise([](int32_t a, int32_t b) { return static_cast<int32_t>(static_cast<uint32_t>(a) << (b & 31)); }); break;
        case eOp::Abs: PushNumber(std::fabs(PopNumber())); break;
        case eOp::Int: PushNumber(std::trunc(PopNumber())); break;
        case eOp::Floor: PushNumber(std::floor(PopNumber())); break;
        case eOp::Ceil: PushNumber(std::ceil(PopNumber())); break;
        case eOp::Near: PushNumber(std::round(PopNumber())); break;
        case eOp::Frac: {
          const double a = PopNumber();
          PushNumber(a - std::trunc(a));
          break;
        }
        case eOp::Sign: {
          const double a = PopNumber();
          PushNumber(a > 0 ? 1.0 : (a < 0 ? -1.0 : 0.0));
          break;
        }
        case eOp::Min: Binary([](double a, double b) { return std::min(a, b); }); break;
        case eOp::Max: Binary([](double a, double b) { return std::max(a, b); }); break;
        case eOp::Sqrt: PushNumber(std::sqrt(PopNumber())); break;
        case eOp::Sqr: {
          const double a = PopNumber();
          PushNumber(a * a);
          break;
        }
        case eOp::Pow: Binary([](double a, double b) { return std::pow(a, b); }); break;
        case eOp::Exp: PushNumber(std::exp(PopNumber())); break;
        case eOp::Ln: PushNumber(std::log(PopNumber())); break;
        case eOp::Lg: PushNumber(std::log10(PopNumber())); break;
        case eOp::Log: Binary([](double a, double b) { return std::log(a) / std::log(b); }); break;
        case eOp::Sin: PushNumber(std::sin(PopNumber())); break;
        case eOp::Cos: PushNumber(std::cos(PopNumber())); break;
        case eOp::Tan: PushNumber(std::tan(PopNumber())); break;
        case eOp::Cot: PushNumber(1.0 / std::tan(PopNumber())); break;
        case eOp::Asin: PushNumber(std::asin(PopNumber())); break;
        case eOp::Acos: PushNumber(std::acos(PopNumber())); break;
        case eOp::Atan: PushNumber(std::atan(PopNumber())); break;
        case eOp::Atan2: Binary([](double y, double x) { return std::atan2(y, x); }); break;
        case eOp::Pi: PushNumber(kPi); break;
        case eOp::Range: {
          // x low high rng: 1 when low <= x <= high.
          const double high = PopNumber();
          const double low = PopNumber();
          const double x = PopNumber();
          PushBool(low <= x && x <= high);
          break;
        }
        case eOp::Dnor: PushNumber(Normalize(PopNumber(), 360.0)); break;
        case eOp::Rnor: PushNumber(Normalize(PopNumber(), 2 * kPi)); break;
        case eOp::Rddg: PushNumber(PopNumber() * 180.0 / kPi); break;
        case eOp::Dgrd: PushNumber(PopNumber() * kPi / 180.0); break;
        case eOp::Rand:
          state.randomState = state.randomState * 1664525u + 1013904223u;
          PushNumber(static_cast<double>(state.randomState >> 8) / 16777216.0);
          break;
        case eOp::Seed: state.randomState = static_cast<uint32_t>(Integer(PopNumber())); break;
        case eOp::Scat: {
          const std::string b = Text(Pop());
          std::string a = Text(Pop());
          if (a.size() + b.size() > cEvalState::kMaxText) {
            WarnOnce(kWarnedText, "text longer than " + std::to_string(cEvalState::kMaxText) +
                                      " characters: the evaluation stopped (reported once per script)");
            stopped = true;
            break;
          }
          PushText(a + b);
          break;
        }
        case eOp::Slen: PushNumber(static_cast<double>(Text(Pop()).size())); break;
        case eOp::Scmp:
        case eOp::Sicmp: {
          const std::string b = Text(Pop());
          const std::string a = Text(Pop());
          PushNumber(CompareText(a, b, op->code == eOp::Sicmp));
          break;
        }
        case eOp::Lower:
        case eOp::Upper: {
          std::string s = Text(Pop());
          for (char& ch : s)
            ch = static_cast<char>(op->code == eOp::Lower ? std::tolower(static_cast<unsigned char>(ch))
                                                          : std::toupper(static_cast<unsigned char>(ch)));
          PushText(std::move(s));
          break;
        }
        case eOp::Chr: {
          const int32_t code = Integer(PopNumber());
          PushText(std::string(1, static_cast<char>(code & 0xFF)));
          break;
        }
        case eOp::Ord: {
          const std::string s = Text(Pop());
          PushNumber(s.empty() ? 0.0 : static_cast<unsigned char>(s[0]));
          break;
        }
        case eOp::Ssub: {
          // text start length ssub: the part from start (0-based) of at most length characters.
          const double length = PopNumber();
          const double start = PopNumber();
          const std::string s = Text(Pop());
          const size_t from = start <= 0 ? 0 : static_cast<size_t>(std::min(start, static_cast<double>(s.size())));
          const size_t count = length <= 0 ? 0 : static_cast<size_t>(std::min(length, static_cast<double>(s.size())));
          PushText(s.substr(from, count));
          break;
        }
      }
      pc = next;
    }
    if (stack.empty()) return {};
    return std::move(stack.back());
  }
};

cEvalResult Evaluate(const cScript& script, cScriptHost& host, cEvalState& state, std::vector<cDiagnostic>& diagnostics) {
  state.stack.clear();
  cMachine machine{script, host, state, diagnostics, state.stack};
  cEvalResult result;
  try {
    result = machine.Run();
  } catch (const std::exception& e) {
    // Out of memory, or a host that threw: the script stops, the caller goes on.
    AddDiagnostic(diagnostics, true, machine.Pos(), std::string("the evaluation stopped: ") + e.what());
  }
  state.stack.clear();
  return result;
}

}  // namespace xmlgauge
