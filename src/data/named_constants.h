#pragma once
// The named scalar constants of ConstDefine as rows a what-if run can look up and change by name
// ("MinOffLineTime=600"). Changes are meant for the start of a process, before any game is
// built: a running game may have read the old value already.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

struct NamedConstant {
  const char* name;          // as in ConstDefine, e.g. "MaxOffLineTime"
  float* real = nullptr;     // the float constant, or null
  int32_t* whole = nullptr;  // the integer constant, or null
  double least;              // smallest value that keeps the game sound
  double most;               // largest such value
};

// Every tunable constant, in the order ConstDefine declares them.
std::span<const NamedConstant> NamedConstants();
const NamedConstant* FindNamedConstant(std::string_view name);
double NamedConstantValue(const NamedConstant& row);
// Parses "NAME=VALUE" and sets the constant. False with a message naming what was wrong (an
// unknown name, a value that is no number, not whole for an integer constant, or out of range);
// nothing changes then.
bool ApplyNamedConstant(std::string_view assignment, std::string* error);
