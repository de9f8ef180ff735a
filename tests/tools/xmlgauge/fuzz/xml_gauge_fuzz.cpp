// libFuzzer target: arbitrary bytes as a gauge script (compiled and evaluated three times against
// a small host), or, when they start with '<', as an XML gauge file (loaded, updated, clicked, its
// key handlers called).
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>

#include "xml_gauge.h"

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

class cFuzzHost : public xmlgauge::cScriptHost {
 public:
  std::map<std::string, double> vars;
  bool Read(char kind, const std::string& name, const std::string&, double& value) override {
    if (kind == 'A' || kind == 'E' || kind == 'P') {
      value = static_cast<double>(name.size());
      return true;
    }
    auto it = vars.find(name);
    if (it == vars.end()) return false;
    value = it->second;
    return true;
  }
  void Write(char, const std::string& name, const std::string&, double value, const xmlgauge::cSourcePos& at) override {
    Check(std::isfinite(value));
    Check(at.line >= 1 && at.column >= 1);
    if (vars.size() < 1000) vars[name] = value;
  }
  void SendKey(const std::string&, double parameter, const xmlgauge::cSourcePos&) override {
    Check(std::isfinite(parameter));
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::vector<xmlgauge::cDiagnostic> diagnostics;
  cFuzzHost host;
  if (!text.empty() && text[0] == '<') {
    auto gauge = xmlgauge::cXmlGauge::LoadText(text, "fuzz.xml", "fuzz", diagnostics);
    if (gauge) {
      for (int i = 0; i < 3; ++i) gauge->Update(host, diagnostics);
      for (size_t i = 0; i < gauge->Areas().size() && i < 8; ++i)
        Check(gauge->Click(std::to_string(i), host, diagnostics));
      for (const char* event : {"FUZZ_EVENT", "SOUND_TOGGLE", "65552"}) gauge->KeyEvent(event, host, diagnostics);
      const auto& notRun = gauge->NotRun();
      Check(notRun.first.line >= 0);
    }
  } else {
    xmlgauge::cSourcePos start;
    start.file = "fuzz.xml";
    start.line = start.column = 1;
    auto script = xmlgauge::cScript::Compile(text, start, diagnostics);
    Check(script != nullptr || !diagnostics.empty());
    if (script) {
      xmlgauge::cEvalState state;
      state.jumpBudget = 2000;
      for (int i = 0; i < 3; ++i) {
        const auto r = xmlgauge::Evaluate(*script, host, state, diagnostics);
        Check(r.isText || std::isfinite(r.number));
      }
    }
  }
  for (const auto& d : diagnostics) Check(!d.text.empty() && d.pos.line >= 1 && d.pos.column >= 1);
  return 0;
}
