#pragma once
// Triple DES in ECB mode on Nettle, with PKCS#7 padding: the cipher of the encrypted preference
// serializer. ECB means every 8-byte block is enciphered alone with the same key;
// Nettle's des3 functions take whole blocks, which is exactly that.
#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "net/bytes.h"

namespace triple_des {

constexpr size_t kBlockSize = 8;
using TwoKey = std::array<uint8_t, 16>;    // K1 K2
using ThreeKey = std::array<uint8_t, 24>;  // K1 K2 K3

// The two-key form as the cipher runs it: K1 K2 K1.
ThreeKey ExpandTwoKey(const TwoKey& key);

// MD5 of the bytes (16 bytes), on Nettle.
std::array<uint8_t, 16> Md5(std::string_view bytes);

// Enciphers or deciphers whole blocks (no padding). None when the length is not a whole number
// of blocks, or when Nettle refuses one of the three keys as weak.
std::optional<Bytes> EncryptBlocks(const ThreeKey& key, const Bytes& blocks);
std::optional<Bytes> DecryptBlocks(const ThreeKey& key, const Bytes& blocks);

// PKCS#7: 1 to 8 bytes of the pad length, always at least one. Unpad gives none for an empty
// input, a length that is not whole blocks, or a pad that is not n bytes of n (n in 1..8).
Bytes Pkcs7Pad(const Bytes& plain);
std::optional<Bytes> Pkcs7Unpad(const Bytes& padded);

// Padded, then enciphered; deciphered, then unpadded (none: see the functions above).
std::optional<Bytes> EncryptPadded(const ThreeKey& key, const Bytes& plain);
std::optional<Bytes> DecryptPadded(const ThreeKey& key, const Bytes& cipher);

}  // namespace triple_des
