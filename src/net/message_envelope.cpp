#include "net/message_envelope.h"

#include "net/base64.h"
#include "net/crypto_base.h"
#include "net/message_wire.h"

namespace {
bool IsAscii(std::string_view text) {
  for (char c : text)
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  return true;
}
}  // namespace

std::string SealEnvelope(const google::protobuf::Message& message, std::string_view key) {
  // Base64 is ASCII, so its code units are its bytes and the envelope reads back with Decode.
  const std::string base64 = Base64Encode(SerializeMessage(message));
  if (!IsAscii(key)) return CryptoBase::Instance().rc4_crypt(key, base64);  // code units, not bytes
  return CryptoBase::Rc4AsciiToHex(key, base64);
}

std::optional<Bytes> OpenEnvelope(std::string_view envelope, std::string_view key) {
  // What deciphers to anything but ASCII is no Base64, so the bytes are read as text directly.
  std::optional<Bytes> plain = CryptoBase::Rc4HexToBytes(key, envelope);
  if (!plain) return std::nullopt;
  return Base64Decode(std::string_view(reinterpret_cast<const char*>(plain->data()), plain->size()));
}
