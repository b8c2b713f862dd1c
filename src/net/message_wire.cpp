/*
 * Turns protobuf messages into bytes and back. Before writing, singular float and double fields
 * that hold minus zero are cleared, at any depth of nesting, so that they are left out of the
 * bytes. A read-only search comes first, and only a message that has such a field pays for a copy.
 * Reading either fills the message completely or leaves it empty.
 */
#include "net/message_wire.h"

#include <google/protobuf/descriptor.h>
#include <google/protobuf/message.h>

#include <cmath>
#include <memory>

namespace {

using google::protobuf::FieldDescriptor;
using google::protobuf::Message;

// Stops at the first hit. Its choice of fields must match ClearNegativeZero's: a kind of field
// searched here but not cleared there would cost a copy and still be written.
bool HasNegativeZero(const Message& message) {
  const auto* descriptor = message.GetDescriptor();
  const auto* reflection = message.GetReflection();
  for (int i = 0; i < descriptor->field_count(); ++i) {
    const FieldDescriptor* field = descriptor->field(i);
    if (field->cpp_type() == FieldDescriptor::CPPTYPE_FLOAT && !field->is_repeated()) {
      const float value = reflection->GetFloat(message, field);
      // Minus zero compares equal to zero, so only the sign bit tells the two apart.
      if (value == 0.0f && std::signbit(value)) return true;
    } else if (field->cpp_type() == FieldDescriptor::CPPTYPE_DOUBLE && !field->is_repeated()) {
      const double value = reflection->GetDouble(message, field);
      if (value == 0.0 && std::signbit(value)) return true;
    } else if (field->cpp_type() == FieldDescriptor::CPPTYPE_MESSAGE) {
      // An unset submessage is not entered: reading it gives the type's default instance, and for
      // a type that contains itself the descent would never end.
      if (field->is_repeated()) {
        for (int k = 0; k < reflection->FieldSize(message, field); ++k)
          if (HasNegativeZero(reflection->GetRepeatedMessage(message, field, k))) return true;
      } else if (reflection->HasField(message, field) &&
                 HasNegativeZero(reflection->GetMessage(message, field))) {
        return true;
      }
    }
  }
  return false;
}

void ClearNegativeZero(Message& message) {
  const auto* descriptor = message.GetDescriptor();
  const auto* reflection = message.GetReflection();
  for (int i = 0; i < descriptor->field_count(); ++i) {
    const FieldDescriptor* field = descriptor->field(i);
    if (field->cpp_type() == FieldDescriptor::CPPTYPE_FLOAT && !field->is_repeated()) {
      // Matches plain zero as well as minus zero, so both are cleared.
      if (reflection->GetFloat(message, field) == 0.0f) reflection->ClearField(&message, field);
    } else if (field->cpp_type() == FieldDescriptor::CPPTYPE_DOUBLE && !field->is_repeated()) {
      if (reflection->GetDouble(message, field) == 0.0) reflection->ClearField(&message, field);
    } else if (field->cpp_type() == FieldDescriptor::CPPTYPE_MESSAGE) {
      if (field->is_repeated()) {
        for (int k = 0; k < reflection->FieldSize(message, field); ++k)
          ClearNegativeZero(*reflection->MutableRepeatedMessage(&message, field, k));
      } else if (reflection->HasField(message, field)) {
        // MutableMessage would create an absent submessage, which would then be written; the
        // HasField test above prevents that.
        ClearNegativeZero(*reflection->MutableMessage(&message, field));
      }
    }
  }
}

Bytes ToBytes(const std::string& s) { return Bytes(s.begin(), s.end()); }

}  // namespace

Bytes SerializeMessage(const Message& message) {
  if (!HasNegativeZero(message)) return ToBytes(message.SerializeAsString());
  // New() makes an empty message of the same concrete type; the clearing is done there because the
  // caller's message must not change.
  std::unique_ptr<Message> copy(message.New());
  copy->CopyFrom(message);
  ClearNegativeZero(*copy);
  return ToBytes(copy->SerializeAsString());
}

bool ParseMessage(const Bytes& bytes, Message& message) {
  message.Clear();
  // The size is checked before the cast to int and before any parsing.
  if (bytes.size() > kMaxMessageBytes ||
      !message.ParseFromArray(bytes.data(), static_cast<int>(bytes.size()))) {
    // A failed parse can leave some fields filled, so they are cleared; the message's earlier
    // contents are gone in either case.
    message.Clear();
    return false;
  }
  return true;
}
