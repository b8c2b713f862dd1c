/*
 * Words the log line for a refused difRatio, using %g so that even 1e30 or NaN stays short.
 */
#include "net/dif_ratio.h"

#include <cstdio>

std::string IgnoredDifRatioMessage(const char* who, float value) {
  char text[64] = {};
  std::snprintf(text, sizeof text, "%g", static_cast<double>(value));
  return std::string(who) + ": the login reply's difRatio " + text + " is outside 0 to " +
         std::to_string(static_cast<int>(kMaxDifRatio)) + "; keeping the previous one";
}
