// The DES string cipher, against vectors made with another DES implementation (OpenSSL's
// des-cbc, key "K4827_ta", IV 3C915E07B268D41F, PKCS#7 padding).
#include <gtest/gtest.h>

#include "net/crypt_des.h"
#include "net/crypto_base.h"

namespace {

// Checks CryptDES against fixed ciphertexts, then by round trips, failing inputs and unusable
// keys. Configure sets a key and IV that later calls share, so the fixture installs the default
// pair before each test and again afterwards, because some tests switch to others. Calls on bytes
// return bytes, while calls on text carry the ciphertext as Base64.
const CryptDES::Block kDefaultIv = {0x3C, 0x91, 0x5E, 0x07, 0xB2, 0x68, 0xD4, 0x1F};

Bytes Hex(const char* hex) { return *CryptoBase::Instance().HexToByte(hex); }
Bytes Text(std::string_view text) { return Bytes(text.begin(), text.end()); }

class CryptDESTest : public ::testing::Test {
 protected:
  void SetUp() override { CryptDES::Configure("K4827_tavro_secretwork", kDefaultIv); }
  void TearDown() override { CryptDES::Configure("K4827_tavro_secretwork", kDefaultIv); }
};

TEST_F(CryptDESTest, EnciphersLikeAnotherDesCbcImplementation) {
  // Eight bytes in give sixteen out: the padding is added even to a full block, as a second block
  // of eight 08 bytes.
  EXPECT_EQ(CryptDES::EncryptDES(Text("12345678")), Hex("5137460210031C8770F4DA986D257D22"));
  EXPECT_EQ(CryptDES::EncryptDES(Bytes{}), Hex("FEEE955309109677"));  // a whole block of padding
  EXPECT_EQ(CryptDES::EncryptDES(std::string_view("hello")), "vd/QjC3tCeI=");
  EXPECT_EQ(CryptDES::DecryptDES(std::string_view("vd/QjC3tCeI=")), "hello");
}

TEST_F(CryptDESTest, RoundTripsTextsOfEveryLengthAroundABlock) {
  // Lengths 0 to 17 cross the block boundaries at 8 and 16, where the amount of padding jumps from
  // one byte to eight.
  for (size_t n = 0; n <= 17; ++n) {
    const std::string text(n, static_cast<char>('a' + n));
    EXPECT_EQ(CryptDES::DecryptDES(CryptDES::EncryptDES(text)), text) << n;
  }
  EXPECT_EQ(CryptDES::DecryptDES(CryptDES::EncryptDES(std::string_view("gr\xC3\xBC\xC3\x9F"))), "gr\xC3\xBC\xC3\x9F");
}

TEST_F(CryptDESTest, FailuresGiveTheInputBack) {
  const Bytes cipher = Hex("5137460210031C8770F4DA986D257D22");
  Bytes damaged = cipher;
  // Changing the last cipher block garbles the plaintext block that ends in the padding.
  damaged.back() ^= 0x01;  // the padding no longer reads
  EXPECT_EQ(CryptDES::DecryptDES(damaged), damaged);
  EXPECT_EQ(CryptDES::DecryptDES(Hex("0102030405")), Hex("0102030405"));  // not whole blocks
  EXPECT_EQ(CryptDES::DecryptDES(Bytes{}), Bytes{});
  // Text that is not Base64 comes back as it is.
  EXPECT_EQ(CryptDES::DecryptDES(std::string_view("not base64!")), "not base64!");
}

TEST_F(CryptDESTest, AKeyThatCannotKeyDesLeavesTheBytesAsTheyAre) {
  const Bytes plain = Text("12345678");
  struct Case {
    const char* key;
    const char* why;
  };
  const Case cases[] = {
      {"short", "fewer than 8 characters"},
      {"\xC3\xA9" "bcdefgh", "a non-ASCII character makes the prefix longer than 8 bytes"},
      {"\x01\x01\x01\x01\x01\x01\x01\x01", "a weak DES key"},
  };
  for (const Case& c : cases) {
    CryptDES::Configure(c.key, kDefaultIv);
    // Refusal shows only as output equal to the input. The plaintext is exactly one block, so it
    // is the key and not the length that stops the decryption.
    EXPECT_EQ(CryptDES::EncryptDES(plain), plain) << c.why;
    EXPECT_EQ(CryptDES::DecryptDES(plain), plain) << c.why;
  }
}

TEST_F(CryptDESTest, OnlyTheFirstEightCharactersOfTheKeyCount) {
  const Bytes plain = Text("same key");
  const Bytes a = CryptDES::EncryptDES(plain);
  // This key agrees with the fixture's in its first eight characters and differs from the ninth
  // on.
  CryptDES::Configure("K4827_taSOMETHING_ELSE", kDefaultIv);
  EXPECT_EQ(CryptDES::EncryptDES(plain), a);
  // The fixture's key returns here so that the IV is the only difference.
  CryptDES::Configure("K4827_tavro_secretwork", {0, 0, 0, 0, 0, 0, 0, 0});
  EXPECT_NE(CryptDES::EncryptDES(plain), a);  // the IV does count
}

}  // namespace
