/*
 * Converts UTF-8 to UTF-16 code units, or to UTF-8 with its invalid parts replaced. Both
 * conversions step through the text with DecodeOne, which moves the position forward on each call,
 * so the loops end on malformed input too. The hidden key names of the preference serializer pass
 * through here, so a change in how many replacements a bad sequence yields would lose track of
 * entries already stored.
 */
#include "net/text_encoding.h"

#include <cstdint>

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Decodes one code point at text[pos]; on an invalid sequence returns U+FFFD and consumes the
// maximal invalid prefix (at least one byte), so every byte is either used or replaced once.
char32_t DecodeOne(std::string_view text, size_t& pos) {
  const auto byte = [&](size_t i) { return static_cast<uint8_t>(text[i]); };
  // Read without a bounds check: pos must be below text.size(), as both loops ensure.
  const uint8_t lead = byte(pos);
  if (lead < 0x80) {
    ++pos;
    return lead;
  }
  size_t length = 0;
  char32_t value = 0;
  char32_t minimum = 0;
  // C0 and C1 could only start overlong forms, and F5 upwards lies beyond U+10FFFF. They fall to
  // the last branch with stray continuation bytes.
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2, value = lead & 0x1F, minimum = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, value = lead & 0x0F, minimum = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, value = lead & 0x07, minimum = 0x10000;
  } else {
    ++pos;
    return kReplacement;
  }
  size_t i = 1;
  for (; i < length; ++i) {
    if (pos + i >= text.size() || (byte(pos + i) & 0xC0) != 0x80) break;
    // Each continuation byte adds six bits: E2 82 AC goes 0x2, 0x82, 0x20AC.
    value = (value << 6) | (byte(pos + i) & 0x3F);
  }
  if (i < length) {
    // The byte that broke the sequence is left for the next call: E2 82 41 gives one U+FFFD, then
    // "A".
    pos += i;
    return kReplacement;
  }
  pos += length;
  // Overlong forms and surrogates are found only after the whole length is consumed, so ED A0 80
  // becomes one U+FFFD, not three.
  if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return kReplacement;
  return value;
}

void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

}  // namespace

std::u16string Utf16FromUtf8(std::string_view utf8) {
  std::u16string out;
  // Enough for any input, as no sequence yields more units than it has bytes.
  out.reserve(utf8.size());
  for (size_t pos = 0; pos < utf8.size();) {
    const char32_t c = DecodeOne(utf8, pos);
    if (c < 0x10000) {
      out += static_cast<char16_t>(c);
    } else {
      // Splits the 20 bits above 0x10000 into a surrogate pair: U+1F600 leaves 0xF600, giving D83D
      // DE00.
      out += static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
      out += static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
    }
  }
  return out;
}

std::string Utf8FromBytes(std::string_view bytes) {
  std::string out;
  // Only a first guess: a single invalid byte grows to three.
  out.reserve(bytes.size());
  for (size_t pos = 0; pos < bytes.size();) AppendUtf8(out, DecodeOne(bytes, pos));
  return out;
}

std::string Utf8FromBytes(const Bytes& bytes) {
  return Utf8FromBytes(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

// True for an empty text, which is why Configure tests for emptiness separately. The cast matters
// where char is signed.
bool IsAscii(std::string_view text) {
  for (char c : text)
    if (static_cast<uint8_t>(c) >= 0x80) return false;
  return true;
}
