/*
 * Works in one pass over input that is cut first, so the output stays bounded: at most four
 * characters per byte shown, plus the length note.
 */
#include "server/log_text.h"

std::string EscapeForLog(std::string_view text, size_t maxBytes) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  const std::string_view shown = text.substr(0, maxBytes);
  out.reserve(shown.size() + 16);
  for (const char c : shown) {
    // Unsigned, or 0xE9 could be negative and index before kHex.
    const auto byte = static_cast<unsigned char>(c);
    if (c == '\\') {
      out += "\\\\";
    } else if (byte >= 0x20 && byte < 0x7F) {
      out.push_back(c);
    } else {
      out += "\\x";
      out.push_back(kHex[byte >> 4]);
      out.push_back(kHex[byte & 0xF]);
    }
  }
  if (shown.size() < text.size()) out += "...(" + std::to_string(text.size()) + " bytes)";
  return out;
}
