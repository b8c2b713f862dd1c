#pragma once

#include <cstdio>
#include <cstdlib>

namespace table_check {

// Reports a broken static table or a lookup outside one. Not constexpr on purpose: reached
// during constant evaluation it stops the build, so a bad table never compiles; reached at run
// time it is a programmer's error, checked in every build type.
[[noreturn]] inline void Fail(const char* pWhy) {
  std::fprintf(stderr, "static table: %s\n", pWhy);
  std::abort();
}

}  // namespace table_check
