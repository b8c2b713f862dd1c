/*
 * Converts between bytes and Base64 text with Nettle, checking the text's form before decoding.
 * Empty input is valid both ways: it encodes to an empty string and decodes to empty Bytes, not to
 * nullopt.
 */
#include "net/base64.h"

#include <nettle/base64.h>

namespace {

bool IsAlphabet(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' ||
         c == '/';
}

// Nettle's decoder skips whitespace and accepts some oddities, so the form is checked here first.
bool IsStrictBase64(std::string_view text) {
  if (text.size() % 4 != 0) return false;
  size_t padding = 0;
  while (padding < 2 && padding < text.size() && text[text.size() - 1 - padding] == '=') ++padding;
  // Only the counted padding is left out, so an "=" anywhere earlier, or a third one, fails the
  // alphabet test.
  for (size_t i = 0; i < text.size() - padding; ++i)
    if (!IsAlphabet(text[i])) return false;
  return true;
}

}  // namespace

std::string Base64Encode(std::string_view bytes) {
  std::string out(BASE64_ENCODE_RAW_LENGTH(bytes.size()), '\0');
  if (!bytes.empty())
    base64_encode_raw(out.data(), bytes.size(), reinterpret_cast<const uint8_t*>(bytes.data()));
  return out;
}

std::string Base64Encode(const Bytes& bytes) {
  return Base64Encode(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

std::optional<Bytes> Base64Decode(std::string_view text) {
  if (!IsStrictBase64(text)) return std::nullopt;
  // This is an upper bound: "QQ==" reserves 3 bytes but decodes to 1, so the buffer is cut to the
  // written count afterwards.
  Bytes out(BASE64_DECODE_LENGTH(text.size()));
  base64_decode_ctx ctx;
  base64_decode_init(&ctx);
  size_t written = out.size();
  if (!base64_decode_update(&ctx, &written, out.data(), text.size(), text.data()) ||
      !base64_decode_final(&ctx))
    return std::nullopt;
  out.resize(written);
  return out;
}
