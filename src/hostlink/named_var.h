// cNamedVar: the module's binding of one host named variable (L:Var).
#pragma once

#include <cstdint>

#include "common/fixed_text.h"

class cNamedVar {
 public:
  int32_t id = -1;       // the host's id; 0 and below count as unresolved
  double value = 0.0;    // the value last read from the host
  cPathText name;        // zero-filled in a new binding; after the two read on every update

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

// The same binding with its name kept elsewhere, so that the id and value can sit with other
// per-update data (a slot's command variable; its name is in the slot table's texts). name is
// set before any other use.
class cNamedVarRef {
 public:
  int32_t id = -1;
  double value = 0.0;
  cPathText* name = nullptr;

  int32_t Register(const char* newName) noexcept;
  int32_t Bind(const char* newName) noexcept;
  int32_t Resolve() noexcept;
  double Read() noexcept;
  int32_t Write(double v) noexcept;
};
