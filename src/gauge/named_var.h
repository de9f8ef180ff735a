// cNamedVar: the module's binding of one host named variable (L:Var).
#pragma once

#include <cstdint>

#include "common/fixed_text.h"

class cNamedVar {
 public:
  int32_t id = -1;       // the host's id; 0 and below count as unresolved
  cPathText name;        // zero-filled in a new binding
  double value = 0.0;    // the value last read from the host

  // Registers the name with the host (owned or first-named variables) and reads the value.
  int32_t Register(const char* newName) noexcept;
  // Registers only while unresolved, then always looks the name up; returns the id.
  int32_t Bind(const char* newName) noexcept;
  // Registers only a new binding (id < 0), looks the name up and sets the value.
  int32_t SetByName(const char* newName, double v) noexcept;
  // Looks the current name up again; returns the id.
  int32_t Resolve() noexcept;
  // Reads the host's value (looking the name up while unresolved); returns it.
  double Read() noexcept;
  // Writes a value (looking the name up while unresolved); value is not changed.
  int32_t Write(double v) noexcept;
};
