// A small in-process host function table for unit tests that link the module's libraries
// directly: a named-variable store, key-event handlers and host variable 604.
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "hostlink/host_gauge_interface.h"

struct cFakeHost {
  cHostFunctionTable table{};
  std::map<std::string, int32_t> ids;
  std::map<int32_t, double> values;
  std::vector<std::string> names;  // by id - 1
  std::vector<std::string> registered;  // every register call, in order
  std::vector<std::string> lookedUp;    // every lookup call, in order
  int gets = 0;                         // get calls, any id
  int sets = 0;                         // set calls, any id
  std::vector<std::pair<uint32_t, uint32_t>> sentKeys;
  std::vector<std::pair<HostKeyHandler, uintptr_t>> handlers;
  double pauseProbeValue = 0.0;
  bool registerAnswersZero = false;  // register creates the variable but answers 0
  bool lookupsFail = false;          // every lookup answers -1

  // Installs this host into the module's ImportTable; uninstalls on destruction.
  cFakeHost();
  ~cFakeHost();
  cFakeHost(const cFakeHost&) = delete;

  int32_t Id(const std::string& name) const;  // -1 when absent
  bool Has(const std::string& name) const { return Id(name) > 0; }
  double Get(const std::string& name) const;  // 0.0 when absent
  void Set(const std::string& name, double v);  // creates the variable when absent
  void SendKey(uint32_t keyEvent, uint32_t parameter);  // to every registered handler

  static cFakeHost* current;
};
