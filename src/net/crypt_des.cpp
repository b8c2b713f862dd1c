#include "net/crypt_des.h"

#include <nettle/cbc.h>
#include <nettle/des.h>

#include <optional>

#include "engine/game_context.h"
#include "net/base64.h"
#include "net/text_encoding.h"

namespace {

struct DesConfig {
  std::string keyText = "K4827_tavro_secretwork";
  CryptDES::Block iv = {0x3C, 0x91, 0x5E, 0x07, 0xB2, 0x68, 0xD4, 0x1F};
};

// Set from the settings of each game (engine/game_context.h).
DesConfig& Config() { return engine::CurrentGameContext().Get<DesConfig>(); }

// The key is the UTF-8 bytes of the first 8 characters of the key text. Any non-ASCII
// character among them makes that more than the 8 bytes DES takes, so the key is usable only
// when the first 8 bytes are ASCII; a weak key is refused as well.
std::optional<des_ctx> MakeKey() {
  const std::string& text = Config().keyText;
  if (text.size() < DES_KEY_SIZE || !IsAscii(std::string_view(text).substr(0, DES_KEY_SIZE)))
    return std::nullopt;
  des_ctx ctx;
  if (!des_set_key(&ctx, reinterpret_cast<const uint8_t*>(text.data()))) return std::nullopt;
  return ctx;
}

}  // namespace

void CryptDES::Configure(std::string keyText, Block iv) {
  Config().keyText = std::move(keyText);
  Config().iv = iv;
}

const CryptDES::Block& CryptDES::DefaultKeys() { return Config().iv; }

Bytes CryptDES::EncryptDES(const Bytes& inputByteArray) {
  std::optional<des_ctx> key = MakeKey();
  if (!key) return inputByteArray;
  const size_t padding = DES_BLOCK_SIZE - inputByteArray.size() % DES_BLOCK_SIZE;
  Bytes plain = inputByteArray;
  plain.insert(plain.end(), padding, static_cast<uint8_t>(padding));
  Bytes out(plain.size());
  Block iv = Config().iv;
  cbc_encrypt(&*key, reinterpret_cast<nettle_cipher_func*>(des_encrypt), DES_BLOCK_SIZE, iv.data(),
              plain.size(), out.data(), plain.data());
  return out;
}

Bytes CryptDES::DecryptDES(const Bytes& inputByteArray) {
  std::optional<des_ctx> key = MakeKey();
  if (!key || inputByteArray.empty() || inputByteArray.size() % DES_BLOCK_SIZE != 0)
    return inputByteArray;
  Bytes out(inputByteArray.size());
  Block iv = Config().iv;
  cbc_decrypt(&*key, reinterpret_cast<nettle_cipher_func*>(des_decrypt), DES_BLOCK_SIZE, iv.data(),
              inputByteArray.size(), out.data(), inputByteArray.data());
  const uint8_t padding = out.back();
  if (padding == 0 || padding > DES_BLOCK_SIZE) return inputByteArray;
  for (size_t i = out.size() - padding; i < out.size(); ++i)
    if (out[i] != padding) return inputByteArray;
  out.resize(out.size() - padding);
  return out;
}

std::string CryptDES::EncryptDES(std::string_view encryptString) {
  return Base64Encode(EncryptDES(Bytes(encryptString.begin(), encryptString.end())));
}

std::string CryptDES::DecryptDES(std::string_view decryptString) {
  std::optional<Bytes> cipher = Base64Decode(decryptString);
  if (!cipher) return std::string(decryptString);
  return Utf8FromBytes(DecryptDES(*cipher));
}
