#pragma once
// A DES string cipher for other callers (no flow of the game uses it): single DES, CBC, PKCS#7
// padding, keyed by the first 8 characters of the shared message key, with DefaultKeys as the
// initialisation vector. Failures return the input unchanged (see each function).
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "net/bytes.h"

class CryptDES {
 public:
  using Block = std::array<uint8_t, 8>;

  // The enciphered bytes; the input itself when the key is shorter than 8 characters or weak.
  static Bytes EncryptDES(const Bytes& inputByteArray);
  // The deciphered bytes; the input itself when the key fails, the length is not whole blocks,
  // or the padding is wrong.
  static Bytes DecryptDES(const Bytes& inputByteArray);
  // UTF-8 of the text, enciphered, as standard Base64.
  static std::string EncryptDES(std::string_view encryptString);
  // Base64-decoded, deciphered, read as UTF-8; the input text itself when it is not Base64.
  static std::string DecryptDES(std::string_view decryptString);

  // The key text (its first 8 characters key the cipher) and the IV. Set from the settings at
  // start-up; the defaults are the settings' defaults.
  static void Configure(std::string keyText, Block iv);
  static const Block& DefaultKeys();
};
