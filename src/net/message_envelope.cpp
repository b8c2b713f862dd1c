#include "net/message_envelope.h"

#include "net/base64.h"
#include "net/crypto_base.h"
#include "net/message_wire.h"

std::string SealEnvelope(const google::protobuf::Message& message, std::string_view key) {
  // Base64 is ASCII, so its code units are its bytes and the envelope reads back with Decode.
  return CryptoBase::Instance().rc4_crypt(key, Base64Encode(SerializeMessage(message)));
}

std::optional<Bytes> OpenEnvelope(std::string_view envelope, std::string_view key) {
  std::optional<std::string> base64 = CryptoBase::Instance().Decode(envelope, key);
  if (!base64) return std::nullopt;
  return Base64Decode(*base64);
}
