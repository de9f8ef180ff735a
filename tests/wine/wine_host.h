// The host side of the Wine checks: loads the gauge file as the simulator does and answers every
// host function-table entry (named variables, key events, host variable 604, element operations).
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "gauge/host_gauge_interface.h"

struct cCapturedBox {
  std::string caption;
  std::string text;
  int icon;  // subst_host_win32::eBoxIconKind
};

struct cElementCall {
  int op;  // 0 query .. 6 kill, the order of the table's element entries
  cRootElement* element;
  uint32_t argument;
};

// One host per process; the table's entries reach it as the current host.
class cWineHost {
 public:
  cWineHost();
  ~cWineHost();
  cWineHost(const cWineHost&) = delete;
  cWineHost& operator=(const cWineHost&) = delete;

  // Loads the file with LoadLibrary, reads Linkage and ImportTable by name and writes the host
  // table into ImportTable's first entry. False with a reason in error().
  bool Load(const std::string& path);
  void Unload();
  void* Module() const { return module_; }
  cModuleLinkage* Linkage() const { return linkage_; }
  cModuleImportTable* Imports() const { return imports_; }
  cGaugeHeader* Gauge() const { return linkage_ != nullptr ? linkage_->gauges[0] : nullptr; }
  const std::string& Error() const { return error_; }

  void Init();
  void Deinit();
  // The simulator's gauge services around its gauge routines.
  void CreateGauge(const char* parameter);  // 0 query 1, 2 install 3, 4 initialise 5
  void ConnectWindow();                     // 14
  void Update();                            // 6 update 7
  void Draw();                              // 10 draw 11
  void DestroyGauge();                      // 15, 12 kill 13
  void Service(int32_t code);

  // Named variables, as the host and the XML gauges see them.
  int32_t Lookup(const std::string& name) const;  // -1 when absent
  double Get(const std::string& name) const;      // 0.0 when absent
  void Set(const std::string& name, double value);  // creates when absent
  uint32_t Registers(const std::string& name) const;
  uint32_t Gets(const std::string& name) const;
  uint32_t UnresolvedGets() const { return unresolvedGets_; }
  uint32_t UnresolvedSets() const { return unresolvedSets_; }

  void SendKeyEvent(uint32_t keyEvent, uint32_t parameter);
  size_t KeyHandlerCount() const { return handlers_.size(); }
  const std::vector<std::pair<uint32_t, uint32_t>>& SentKeys() const { return sentKeys_; }
  double pauseProbe = 0.0;

  const std::vector<cCapturedBox>& Boxes() const { return boxes_; }
  const std::vector<cElementCall>& ElementCalls() const { return elementCalls_; }
  void ClearRecords();

  static cWineHost* current;

  // Entries of the host function table (public for the stdcall thunks).
  int32_t OnLookup(const char* name);
  int32_t OnRegister(const char* name);
  double OnGet(int32_t id);
  void OnSet(int32_t id, double value);
  int32_t OnSendKeyEvent(uint32_t keyEvent, uint32_t parameter);
  int32_t OnReadVariable(cHostVariableRecord* record);
  int32_t OnAddKeyHandler(HostKeyHandler handler, uintptr_t userData);
  int32_t OnRemoveKeyHandler(HostKeyHandler handler, uintptr_t userData);
  uint32_t OnElement(int op, cRootElement* element, uint32_t argument);
  void OnBox(const char* caption, const char* text, int icon);

 private:
  struct cVar {
    std::string name;
    double value = 0.0;
    uint32_t registers = 0;
    uint32_t gets = 0;
  };
  cVar* ById(int32_t id);

  cHostFunctionTable table_{};
  void* module_ = nullptr;
  void* mainWindow_ = nullptr;
  cModuleLinkage* linkage_ = nullptr;
  cModuleImportTable* imports_ = nullptr;
  std::string error_;
  std::string parameter_;
  std::map<std::string, int32_t> ids_;
  std::vector<cVar> vars_;  // by id - 1
  uint32_t unresolvedGets_ = 0;
  uint32_t unresolvedSets_ = 0;
  std::vector<std::pair<HostKeyHandler, uintptr_t>> handlers_;
  std::vector<std::pair<uint32_t, uint32_t>> sentKeys_;
  double previousProbe_ = 0.0;
  std::vector<cCapturedBox> boxes_;
  std::vector<cElementCall> elementCalls_;
};

// The argument the host passes to the install and generate routines.
inline constexpr uint32_t kElementArgument = 0x5A17;
