#pragma once
// The envelope a message travels in, in both directions: upper-case hex of RC4(key, ASCII of
// Base64(serialized message)). The client and the reference server both use these two.
#include <optional>
#include <string>
#include <string_view>

#include "net/bytes.h"

namespace google::protobuf {
class Message;
}

// The envelope text of message under key (key: non-empty ASCII).
std::string SealEnvelope(const google::protobuf::Message& message, std::string_view key);
// The message bytes inside an envelope; none when the text is empty, not upper-case hex of
// even length, or what it deciphers to is not Base64. The bytes are not parsed here. (The
// empty message seals to the empty text, which the game never expects as a reply.)
std::optional<Bytes> OpenEnvelope(std::string_view envelope, std::string_view key);
