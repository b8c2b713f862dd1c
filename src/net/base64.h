#pragma once
// Standard Base64 (alphabet A-Z a-z 0-9 + /, "=" padding, no line breaks), on Nettle.
#include <optional>
#include <string>
#include <string_view>

#include "net/bytes.h"

std::string Base64Encode(const Bytes& bytes);
std::string Base64Encode(std::string_view bytes);
// Strict reader: the length is a multiple of four, only alphabet characters, at most two "="
// and only at the end; anything else (whitespace included) is not Base64 and gives none.
std::optional<Bytes> Base64Decode(std::string_view text);
