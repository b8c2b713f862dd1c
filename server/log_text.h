#pragma once
// Client text on its way into the log: one line per event, whatever the client sent.
#include <cstddef>
#include <string>
#include <string_view>

// Printable ASCII kept, a backslash doubled, every other byte as \xHH; longer texts are cut
// at maxBytes of input with "...(N bytes)" after, so a request cannot make a log line of its own
// or a huge one.
std::string EscapeForLog(std::string_view text, size_t maxBytes = 200);
