// Hex, RC4 and the two readings of the key.
#include <gtest/gtest.h>

#include <nettle/arcfour.h>

#include "net/crypto_base.h"
#include "net/text_encoding.h"

namespace {

const CryptoBase& crypto = CryptoBase::Instance();

Bytes B(std::initializer_list<int> bytes) {
  Bytes out;
  for (int b : bytes) out.push_back(static_cast<uint8_t>(b));
  return out;
}

TEST(CryptoBaseTest, HexToByteAcceptsExactlyUpperCaseHexPairs) {
  struct Case {
    const char* hex;
    std::optional<Bytes> expected;
  };
  const Case cases[] = {
      {"", std::nullopt},
      {"ABC", std::nullopt},          // odd length
      {"0G", std::nullopt},
      {"ff", std::nullopt},           // lower case
      {"0a", std::nullopt},
      {"0:", std::nullopt},           // the characters between '9' and 'A' are not digits
      {"3?", std::nullopt},
      {"@0", std::nullopt},
      {" 0", std::nullopt},
      {"00FF", B({0x00, 0xFF})},
      {"0A", B({0x0A})},
      {"0123456789ABCDEF", B({0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF})},
  };
  for (const Case& c : cases) EXPECT_EQ(crypto.HexToByte(c.hex), c.expected) << '"' << c.hex << '"';
}

TEST(CryptoBaseTest, ByteToHexWritesUpperCaseHighDigitFirst) {
  EXPECT_EQ(CryptoBase::ByteToHex(B({0x00, 0xAF})), "00AF");
  EXPECT_EQ(CryptoBase::ByteToHex(Bytes{}), std::nullopt);
  Bytes all(256);
  for (int i = 0; i < 256; ++i) all[i] = static_cast<uint8_t>(i);
  EXPECT_EQ(crypto.HexToByte(*CryptoBase::ByteToHex(all)), all);
}

// RFC 6229, keystream bytes 0-31 for two of its keys.
struct Rfc6229Case {
  Bytes key;
  const char* keystream0to31;
};
const Rfc6229Case kRfc6229[] = {
    {B({0x01, 0x02, 0x03, 0x04, 0x05}),
     "B2396305F03DC027CCC3524A0A1118A86982944F18FC82D589C403A47A0D0919"},
    {B({0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A, 0x0B, 0x0C, 0x0D, 0x0E, 0x0F, 0x10}),
     "9AC7CC9A609D1EF7B2932899CDE41B975248C4959014126A6E8A84F11D1A9E1C"},
};

TEST(CryptoBaseTest, Rc4AlgorithmReproducesRfc6229) {
  for (const Rfc6229Case& c : kRfc6229) {
    Bytes data(32, 0);
    crypto.rc4_algorithm(c.key, data);
    EXPECT_EQ(CryptoBase::ByteToHex(data), c.keystream0to31);
  }
}

TEST(CryptoBaseTest, Rc4CryptReproducesRfc6229OverCodeUnits) {
  // A key of code units with those byte values; a value of NUL code units shows the keystream.
  for (const Rfc6229Case& c : kRfc6229) {
    std::u16string key(c.key.begin(), c.key.end());
    EXPECT_EQ(crypto.rc4_crypt(key, std::u16string(32, u'\0')), c.keystream0to31);
  }
}

TEST(CryptoBaseTest, Rc4CryptMatchesNettleForAsciiTexts) {
  const std::string key = "K4827_tavro_secretwork";
  const std::string text = "CgNhYmMSAzEuMBoHREVGQVVMVA==";
  arcfour_ctx ctx;
  arcfour_set_key(&ctx, key.size(), reinterpret_cast<const uint8_t*>(key.data()));
  Bytes cipher(text.size());
  arcfour_crypt(&ctx, text.size(), cipher.data(), reinterpret_cast<const uint8_t*>(text.data()));
  EXPECT_EQ(crypto.rc4_crypt(key, text), CryptoBase::ByteToHex(cipher));
}

TEST(CryptoBaseTest, Rc4CryptGivesTwoDigitsPerCodeUnit) {
  EXPECT_EQ(crypto.rc4_crypt("key", ""), "");
  EXPECT_EQ(crypto.rc4_crypt("key", "abcde").size(), 10u);
  // "é" is one code unit, "😀" two: the output counts code units, not bytes.
  EXPECT_EQ(crypto.rc4_crypt("key", "\xC3\xA9").size(), 2u);
  EXPECT_EQ(crypto.rc4_crypt("key", "\xF0\x9F\x98\x80").size(), 4u);
}

TEST(CryptoBaseTest, Rc4CryptKeepsTheLowEightBitsOfWideCodeUnits) {
  // U+0141 XOR k keeps (0x41 XOR k) & 0xFF: the same as the ASCII "A" (0x41).
  EXPECT_EQ(crypto.rc4_crypt(u"key", u"\u0141"), crypto.rc4_crypt(u"key", u"A"));
  // Likewise in the key: code unit 0x16B acts as byte 0x6B ("k").
  EXPECT_EQ(crypto.rc4_crypt(u"\u016Bey", u"text"), crypto.rc4_crypt(u"key", u"text"));
}

TEST(CryptoBaseTest, DecodeReversesRc4CryptForAsciiKeysAndTexts) {
  const char* keys[] = {"K4827_tavro_secretwork", "k", "a much longer key than the text itself, 1234567890"};
  const char* texts[] = {"a", "Hello, World!", "CgNhYmMSAzEuMBoHREVGQVVMVA==", "~!@#$%^&*()_+`-={}|[]\\:\";'<>?,./"};
  for (const char* key : keys)
    for (const char* text : texts) EXPECT_EQ(crypto.Decode(crypto.rc4_crypt(key, text), key), text);
}

TEST(CryptoBaseTest, DecodeOfBadHexIsNone) {
  EXPECT_EQ(crypto.Decode("", "key"), std::nullopt);
  EXPECT_EQ(crypto.Decode("abcd", "key"), std::nullopt);
  EXPECT_EQ(crypto.Decode("ABC", "key"), std::nullopt);
}

TEST(CryptoBaseTest, DecodeReadsInvalidUtf8AsReplacementCharacters) {
  // Encipher the bytes FF 41 under "key" so that Decode deciphers back to them.
  Bytes cipher = B({0xFF, 0x41});
  const std::string key = "key";
  crypto.rc4_algorithm(std::span(reinterpret_cast<const uint8_t*>(key.data()), key.size()), cipher);
  EXPECT_EQ(crypto.Decode(cipher, key), "\xEF\xBF\xBD" "A");
}

TEST(CryptoBaseTest, Rc4InitIsTheKeySchedule) {
  // A schedule is a permutation of 0..255, the same for the same key.
  const CryptoBase::State s = crypto.rc4_init(u"Key");
  std::array<bool, 256> seen{};
  for (uint8_t v : s) seen[v] = true;
  for (bool b : seen) EXPECT_TRUE(b);
  EXPECT_EQ(crypto.rc4_init(u"Key"), s);
  EXPECT_NE(crypto.rc4_init(u"Kez"), s);
}

}  // namespace
