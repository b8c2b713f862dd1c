#pragma once
// The URL-encoded text of forms and query strings, read the way browsers and curl write it.
#include <string>
#include <string_view>

#include <httplib.h>

// %XX decoded (a '%' not followed by two hex digits stays as it is); '+' is a space when
// plusIsSpace (forms and queries, not paths).
std::string DecodePercent(std::string_view text, bool plusIsSpace);
// Adds every "key=value" of an '&'-separated form, both decoded; pieces without a key are skipped.
void ParseForm(std::string_view text, httplib::Params& params);
