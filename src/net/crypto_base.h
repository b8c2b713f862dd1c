#pragma once
// The message cipher's helpers: upper-case hex and RC4. rc4_crypt reads its key and value as
// 16-bit code units (the form the envelope is written in); Decode and rc4_algorithm read the key
// as UTF-8 bytes (the form it is read back in). For ASCII keys and texts the two agree, which
// is why the shared message key must stay ASCII.
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "net/bytes.h"

class CryptoBase {
 public:
  using State = std::array<uint8_t, 256>;

  // Stateless; one instance, created on first use (main thread only).
  static CryptoBase& Instance();

  // Two hex digits per byte, high first; only 0-9 and upper-case A-F are digits. None for an
  // empty text, an odd length or any other character.
  std::optional<Bytes> HexToByte(std::string_view szHex) const;
  // Upper-case hex, two digits per byte; none for empty input.
  static std::optional<std::string> ByteToHex(std::span<const uint8_t> vByte);

  // The RC4 key schedule over the key's code units (only their low 8 bits count modulo 256).
  // The key must not be empty.
  State rc4_init(std::u16string_view key) const;
  // RC4 over the code units of value, each output byte as two upper-case hex digits: the
  // result has twice as many characters as value has code units. Texts are UTF-8.
  std::string rc4_crypt(std::string_view key, std::string_view value) const;
  std::string rc4_crypt(std::u16string_view key, std::u16string_view value) const;

  // RC4 of hex-written cipher bytes under the UTF-8 bytes of keyStr, read as UTF-8 (invalid
  // sequences become U+FFFD). None when data is not valid hex.
  std::optional<std::string> Decode(std::string_view data, std::string_view keyStr) const;
  std::string Decode(const Bytes& data, std::string_view keyStr) const;

  // RC4 of data in place under key (both plain bytes). The key must not be empty.
  void rc4_algorithm(std::span<const uint8_t> key, std::span<uint8_t> data) const;

  // The envelope's two halves on bytes, with the key schedule kept per thread between calls
  // (a game and a server use one key): RC4 of ASCII text written as upper-case hex, and the
  // bytes of upper-case hex deciphered (none when it is not hex). For an ASCII key and text they
  // give what rc4_crypt and Decode give.
  static std::string Rc4AsciiToHex(std::string_view key, std::string_view ascii);
  static std::optional<Bytes> Rc4HexToBytes(std::string_view key, std::string_view hex);

 private:
  CryptoBase() = default;
};
