#pragma once
// The wire form of the messages. The standard proto3 encoding, with one rule of this protocol
// on top: a float equal to zero is never written, negative zero included (the library writes
// -0.0 to keep its sign; the protocol treats it as the default).
#include <cstddef>
#include <optional>
#include <string>

#include "net/bytes.h"

namespace google::protobuf {
class Message;
}

// The serialized bytes of message.
Bytes SerializeMessage(const google::protobuf::Message& message);
// Parses bytes into message (cleared first); false on malformed input, and then message is
// left cleared, so no partial message is ever handed on.
bool ParseMessage(const Bytes& bytes, google::protobuf::Message& message);

// Replies and requests are a few dozen bytes; anything far larger is refused unread.
constexpr size_t kMaxMessageBytes = 64 * 1024;
