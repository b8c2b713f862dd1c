#pragma once
// Conversions between the texts of the server link: the game holds text as UTF-8, while the
// message cipher works on 16-bit code units on one side and on UTF-8 bytes on the other.
#include <string>
#include <string_view>

#include "net/bytes.h"

// UTF-16 code units of a UTF-8 text; each invalid sequence becomes U+FFFD.
std::u16string Utf16FromUtf8(std::string_view utf8);
// Reads bytes as UTF-8: valid sequences are kept, each invalid one becomes U+FFFD (EF BF BD).
std::string Utf8FromBytes(const Bytes& bytes);
std::string Utf8FromBytes(std::string_view bytes);
bool IsAscii(std::string_view text);
