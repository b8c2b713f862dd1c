// The encrypted preference serializer: known answers for the cipher, the digest and the hidden
// key name, round trips of every type with and without `encrypt`, the edge cases, and every failure reaching the caller with the store unchanged.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/prefs_store.h"
#include "engine/settings.h"
#include "net/base64.h"
#include "persistence/preference_serializer.h"
#include "persistence/triple_des.h"

namespace {

using Kind = PreferenceError::Kind;

// Reads two digits per byte, so "7807" gives 0x78 0x07. An odd last digit is ignored, and a pair
// that does not start with a hex digit makes stoi throw.
Bytes FromHex(const std::string& hex) {
  Bytes out;
  for (size_t i = 0; i + 1 < hex.size(); i += 2) out.push_back(static_cast<uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
  return out;
}
// Writes lower-case digits, high half first: 0xA6 becomes "a6". Expected texts in the tests must
// be lower-case too.
std::string Hex(const uint8_t* data, size_t size) {
  static const char* digits = "0123456789abcdef";
  std::string out;
  for (size_t i = 0; i < size; ++i) {
    out += digits[data[i] >> 4];
    out += digits[data[i] & 15];
  }
  return out;
}
// Takes a container that keeps its bytes in one run, so keys, digests and Bytes all print through
// the same loop.
template <class Container>
std::string Hex(const Container& c) {
  return Hex(c.data(), c.size());
}
// Copies the characters without a terminator; "x" becomes the single byte 0x78.
Bytes Text(std::string_view s) { return Bytes(s.begin(), s.end()); }

// A store that counts every write, so a failing call can be shown to have written nothing.
class CountingStore : public engine::PreferencesStore {
 public:
  // Reads pass straight through and are not counted.
  bool HasKey(std::string_view key) const override { return inner_->HasKey(key); }
  int32_t GetInt(std::string_view key, int32_t d = 0) const override { return inner_->GetInt(key, d); }
  float GetFloat(std::string_view key, float d = 0.0f) const override { return inner_->GetFloat(key, d); }
  std::string GetString(std::string_view key, std::string_view d = {}) const override { return inner_->GetString(key, d); }
  // The comma raises the count before the inner call, so even a write that throws is counted.
  void SetInt(std::string_view key, int32_t v) override { ++writes, inner_->SetInt(key, v); }
  void SetFloat(std::string_view key, float v) override { ++writes, inner_->SetFloat(key, v); }
  void SetString(std::string_view key, std::string_view v) override { ++writes, inner_->SetString(key, v); }
  void DeleteKey(std::string_view key) override { ++writes, inner_->DeleteKey(key); }
  void DeleteAll() override { ++writes, inner_->DeleteAll(); }
  bool Flush() override { return inner_->Flush(); }
  std::map<std::string, engine::PrefValue> AllValues() const override { return inner_->AllValues(); }
  int writes = 0;

 private:
  std::unique_ptr<engine::PreferencesStore> inner_ = engine::MakeMemoryPreferencesStore();
};

// An object of the caller's own, as SetData stores them.
struct PlayerCard {
  static constexpr const char* kPreferenceDataName = "PlayerCard";
  std::string name;
  int32_t level = 0;
  float gold = 0.0f;
  std::vector<int32_t> badges;
  std::map<std::string, int32_t> counters;
  // Compares the floats exactly, so 0.1f has to come back bit for bit and not just close.
  bool operator==(const PlayerCard&) const = default;
  template <class Archive>
  void serialize(Archive& archive) {
    // The order here is the order in the stored bytes. Moving, adding or removing a field changes
    // the layout, and entries written before would no longer fit.
    archive(name, level, gold, badges, counters);
  }
};

// Every test starts with an empty counting store and a serializer on the default key.
class Serializer : public ::testing::Test {
 protected:
  CountingStore store;
  // Declared after the store because members are built in order and the serializer is handed the
  // store.
  PreferenceSerializer prefs{store, PreferenceSerializer::kDefaultPrivateKey};
};

// ---- known answers ----

TEST(TripleDes, PublishedThreeKeyVectorThroughOurEcbPath) {
  // NIST SP 800-67 (Triple DES), its example: three keys, three blocks of "The qufck brown fox jump".
  triple_des::ThreeKey key;
  // 48 digits give 24 bytes, three keys of eight. The copy below needs exactly that many, since
  // the key is a fixed-size array.
  const Bytes k = FromHex("0123456789abcdef23456789abcdef01456789abcdef0123");
  std::copy(k.begin(), k.end(), key.begin());
  // 24 characters are exactly three blocks; this path adds no padding, so the cipher text is 24
  // bytes as well.
  const Bytes plain = Text("The qufck brown fox jump");
  std::optional<Bytes> cipher = triple_des::EncryptBlocks(key, plain);
  ASSERT_TRUE(cipher);
  EXPECT_EQ(Hex(*cipher), "a826fd8ce53b855fcce21c8112256fe668d5c05dd9b6b900");
  // ECB: each block alone, so the middle block enciphers the same on its own.
  std::optional<Bytes> middle = triple_des::EncryptBlocks(key, Bytes(plain.begin() + 8, plain.begin() + 16));
  ASSERT_TRUE(middle);
  // These are digits 17 to 32 of the long result above, the second block of eight bytes.
  EXPECT_EQ(Hex(*middle), "cce21c8112256fe6");
  std::optional<Bytes> back = triple_des::DecryptBlocks(key, *cipher);
  ASSERT_TRUE(back);
  EXPECT_EQ(*back, plain);
}

// Two keys of eight bytes become three by repeating the first at the end, so one three-key routine
// serves both forms.
TEST(TripleDes, TheTwoKeyFormRunsAsK1K2K1) {
  triple_des::TwoKey two;
  const Bytes k = FromHex("0123456789abcdef23456789abcdef01");
  std::copy(k.begin(), k.end(), two.begin());
  const triple_des::ThreeKey three = triple_des::ExpandTwoKey(two);
  EXPECT_EQ(Hex(three), "0123456789abcdef23456789abcdef010123456789abcdef");
  // The same plaintext in two-key EDE ECB (as `openssl enc -des-ede -nopad` gives it).
  std::optional<Bytes> cipher = triple_des::EncryptBlocks(three, Text("The qufck brown fox jump"));
  ASSERT_TRUE(cipher);
  EXPECT_EQ(Hex(*cipher), "c44862f70cf2fbdc9077d0909fa91b884cabd61fc58e0cbb");
}

TEST(TripleDes, Pkcs7PadsWholeBlocksAndRefusesBadPadding) {
  // One byte leaves seven free in the block, so seven bytes of value 7 are added.
  EXPECT_EQ(Hex(triple_des::Pkcs7Pad(Text("x"))), "78" "07070707070707");
  // Text that already fills its block gets a whole extra one. Without it, data that happens to end
  // like a pad could not be told from padding.
  EXPECT_EQ(Hex(triple_des::Pkcs7Pad(Text("12345678"))), "3132333435363738" "0808080808080808");
  // Even empty text becomes a block, so its cipher text is never empty. That lets an encrypted
  // empty string differ from an entry with nothing in it.
  EXPECT_EQ(Hex(triple_des::Pkcs7Pad({})), "0808080808080808");
  // The last byte gives the pad length, and that many bytes at the end must all carry the same
  // value.
  EXPECT_EQ(triple_des::Pkcs7Unpad(FromHex("7807070707070707")), Text("x"));
  EXPECT_FALSE(triple_des::Pkcs7Unpad(FromHex("7807070707070700")));  // pad 0
  EXPECT_FALSE(triple_des::Pkcs7Unpad(FromHex("7807070707070709")));  // pad past a block
  EXPECT_FALSE(triple_des::Pkcs7Unpad(FromHex("7807070707070307")));  // pad bytes disagree
  EXPECT_FALSE(triple_des::Pkcs7Unpad(FromHex("78070707")));          // not a whole block
  EXPECT_FALSE(triple_des::Pkcs7Unpad({}));
  triple_des::ThreeKey key{};
  EXPECT_FALSE(triple_des::EncryptBlocks(key, Bytes(5)));  // not whole blocks
}

// The digest yields both the hidden key names and the cipher key, so one wrong byte here would put
// stored entries out of reach.
TEST(TripleDes, Md5KnownAnswers) {
  // RFC 1321's test suite.
  EXPECT_EQ(Hex(triple_des::Md5("")), "d41d8cd98f00b204e9800998ecf8427e");
  EXPECT_EQ(Hex(triple_des::Md5("a")), "0cc175b9c0f1b6a831c399e269772661");
  EXPECT_EQ(Hex(triple_des::Md5("abc")), "900150983cd24fb0d6963f7d28e17f72");
  EXPECT_EQ(Hex(triple_des::Md5("message digest")), "f96b697d7cb7938d525a2f31aaf161d0");
}

TEST_F(Serializer, TheHiddenKeyNameIsTheDigestReadAsUtf8) {
  // MD5("a") = 0c c1 75 b9 c0 f1 b6 a8 31 c3 99 e2 69 77 26 61, decoded: 0c kept; c1 (never a
  // lead byte), b9 (a stray continuation), c0, the cut-short f1 b6 a8 and the cut-short e2 each
  // become one U+FFFD; c3 99 is U+00D9.
  const std::string fffd = "\xEF\xBF\xBD";
  // Put together from pieces because a hex escape takes in every hex digit that follows it; a
  // letter or digit right after an escape could become part of it.
  const std::string expected = "\x0c" + fffd + "u" + fffd + fffd + fffd + "1" + "\xC3\x99" + fffd + "iw&a";
  // The decoding loses information: different stray bytes all turn into the same U+FFFD, so a
  // hidden name cannot be turned back into its digest.
  EXPECT_EQ(PreferenceSerializer::HiddenKeyName("a"), expected);
  // The same decoder for every read and write: the entry lives under that name.
  prefs.SetString("a", "x", true);
  EXPECT_TRUE(store.HasKey(expected));
  EXPECT_FALSE(store.HasKey("a"));
}

TEST_F(Serializer, TheHiddenValueIsBase64OfTripleDesUnderTheDigestOfTheKeyText) {
  // MD5("R5T8W2KA41HXB7Q9V3S6PZ") = a60406dbe2f5b5e7 c93c7bf3ac92b2b3: K1 K2, run as K1 K2 K1.
  EXPECT_EQ(Hex(prefs.cipherKey()), "a60406dbe2f5b5e7c93c7bf3ac92b2b3a60406dbe2f5b5e7");
  // Cross-checked with `openssl enc -des-ede -K a60406dbe2f5b5e7c93c7bf3ac92b2b3 | base64`.
  EXPECT_EQ(prefs.HiddenValue("x"), "75Ourb3oFII=");
  // Eight characters become 16 bytes with their padding, hence 24 characters.
  EXPECT_EQ(prefs.HiddenValue("12345678"), "aiFO6tVHiWmqF8WvM4q9Pw==");  // a whole block of padding
  prefs.SetString("a", "x", true);
  // There is no random part, so equal texts under one key are stored as equal values. Fixed
  // answers are possible only because of that.
  EXPECT_EQ(store.GetString(PreferenceSerializer::HiddenKeyName("a")), "75Ourb3oFII=");
  EXPECT_EQ(prefs.RevealValue("75Ourb3oFII="), "x");
}

TEST(SerializerSettings, TheKeyIsTheSettingPrefsSerializerKey) {
  engine::Settings settings;
  // Settings left alone must give the same key as the constant, otherwise entries written one way
  // could not be read the other way.
  EXPECT_EQ(settings.Get("prefs.serializer_key"), PreferenceSerializer::kDefaultPrivateKey);
  auto store = engine::MakeMemoryPreferencesStore();
  PreferenceSerializer byDefault = PreferenceSerializer::FromSettings(*store, settings);
  EXPECT_EQ(byDefault.HiddenValue("x"), "75Ourb3oFII=");
  settings.Set("prefs.serializer_key", "A-DIFFERENT-KEY-TEXT-1");
  PreferenceSerializer other = PreferenceSerializer::FromSettings(*store, settings);
  // Shows that the setting really reaches the cipher. Entries written under the old key are not
  // readable after such a change.
  EXPECT_NE(other.HiddenValue("x"), "75Ourb3oFII=");
}

// ---- edge cases ----

TEST_F(Serializer, AnEncryptedStringReadsBackOnlyThroughItsHiddenKey) {
  prefs.SetString("a", "x", true);
  EXPECT_EQ(prefs.GetString("a", "d", true), "x");
  EXPECT_EQ(prefs.GetString("a", "d", false), "d");  // the plain key "a" was never written
}

TEST_F(Serializer, AMissingEncryptedKeyGivesTheDefaultOrNone) {
  // For an encrypted read an empty default means no default, so the result is none and not an
  // empty text.
  EXPECT_EQ(prefs.GetString("missing", "", true), std::nullopt);
  EXPECT_EQ(prefs.GetString("missing", "d", true), "d");
  // The empty text stored there counts as nothing.
  store.SetString(PreferenceSerializer::HiddenKeyName("empty"), "");
  // An encrypted write never leaves this state, since padding makes even an empty string a full
  // block; the test has to write to the store directly.
  EXPECT_EQ(prefs.GetString("empty", "", true), std::nullopt);
  EXPECT_EQ(prefs.GetString("empty", "d", true), "d");
  // Without encrypt, the stored text or the default; never none.
  EXPECT_EQ(prefs.GetString("missing", "", false), "");
  EXPECT_EQ(prefs.GetString("missing", "d", false), "d");
}

TEST_F(Serializer, MissingNumbersGiveTheirDefaults) {
  for (bool encrypt : {false, true}) {
    // With a bool as second argument this is the form without a default: it is the encrypt flag,
    // and the fallback is 0.
    EXPECT_EQ(prefs.GetInt("nothing", encrypt), 0);
    EXPECT_EQ(prefs.GetInt("nothing", 42, encrypt), 42);
    EXPECT_EQ(prefs.GetInt("nothing", -7, encrypt), -7);
    EXPECT_EQ(prefs.GetFloat("nothing", encrypt), 0.0f);
    EXPECT_EQ(prefs.GetFloat("nothing", 2.5f, encrypt), 2.5f);
  }
  // A default is only returned, never written back to the store.
  EXPECT_EQ(store.writes, 0);
}

TEST_F(Serializer, SetDataOfNoneRemovesTheEntry) {
  PlayerCard card{"Ann", 3, 12.5f, {1, 2}, {{"runs", 4}}};
  for (bool encrypt : {true, false}) {
    prefs.SetData("card", card, encrypt);
    ASSERT_TRUE(prefs.HasKey("card", encrypt));
    // A null pointer and an empty optional both mean none, and both must delete the entry under
    // the name that the flag selects.
    prefs.SetData("card", nullptr, encrypt);
    EXPECT_FALSE(prefs.HasKey("card", encrypt));
    EXPECT_EQ(prefs.GetData<PlayerCard>("card", "", encrypt), std::nullopt);

    prefs.SetData("card", std::optional<PlayerCard>(card), encrypt);
    ASSERT_TRUE(prefs.HasKey("card", encrypt));
    prefs.SetData("card", std::optional<PlayerCard>(), encrypt);
    EXPECT_FALSE(prefs.HasKey("card", encrypt));
  }
}

// ---- round trips ----

TEST_F(Serializer, StringsRoundTripWithAndWithoutEncrypt) {
  // Chosen for the edges: empty text, one exact block, characters of several bytes, and 1000
  // characters, which are 125 full blocks and so need one more for padding. The last looks partly
  // like Base64 but is not.
  const std::string texts[] = {"x", "", "hello world", "12345678", "过山车 — Ünïcödé ✓", std::string(1000, 'z'),
                               "=+/ not base64 either way"};
  for (bool encrypt : {false, true}) {
    for (const std::string& text : texts) {
      // Every pass reuses the same key, so each write also has to replace the text before it.
      prefs.SetString("text", text, encrypt);
      // "default" is none of the texts, so falling back to it by mistake would show, above all for
      // the empty string.
      EXPECT_EQ(prefs.GetString("text", "default", encrypt), text) << encrypt << " " << text;
    }
  }
  // With encrypt, nothing of the key or the value is stored as it was given.
  prefs.SetString("secret-key", "secret-value", true);
  EXPECT_FALSE(store.HasKey("secret-key"));
  const std::string stored = store.GetString(PreferenceSerializer::HiddenKeyName("secret-key"));
  EXPECT_EQ(stored.find("secret"), std::string::npos);
  // Encrypted entries stay printable text, whatever bytes the cipher gives.
  EXPECT_TRUE(Base64Decode(stored).has_value());
}

TEST_F(Serializer, IntsRoundTripWithAndWithoutEncrypt) {
  // The lowest value has no positive counterpart in 32 bits, so reading the digits first and
  // negating afterwards would overflow on it.
  const int32_t values[] = {0, 1, -1, 50, 123456789, std::numeric_limits<int32_t>::max(),
                            std::numeric_limits<int32_t>::min()};
  for (bool encrypt : {false, true}) {
    for (int32_t v : values) {
      prefs.SetInt("n", v, encrypt);
      EXPECT_EQ(prefs.GetInt("n", encrypt), v) << encrypt;
      // A stored value wins over the given default, also when it is 0.
      EXPECT_EQ(prefs.GetInt("n", 99, encrypt), v) << encrypt;
    }
  }
  prefs.SetInt("plain", -42, false);
  EXPECT_EQ(store.GetString("plain"), "-42");  // stored as its decimal text
}

TEST_F(Serializer, FloatsRoundTripWithAndWithoutEncrypt) {
  // Includes both zeros, thirds that no short decimal gives exactly, the largest finite float, and
  // a value that rounds to the smallest one above zero.
  const float values[] = {0.0f, -0.0f, 0.1f, 1.0f / 3.0f, -2.5f, 3.4028235e38f, 1.0e-45f, 1234567.0f};
  for (bool encrypt : {false, true}) {
    for (float v : values) {
      prefs.SetFloat("f", v, encrypt);
      const float back = prefs.GetFloat("f", encrypt);
      EXPECT_EQ(back, v) << encrypt;
      // -0.0 equals 0.0 in a comparison, so the sign has to be checked by itself.
      EXPECT_EQ(std::signbit(back), std::signbit(v));
    }
  }
  prefs.SetFloat("plain", 0.1f, false);
  // The text is the shortest one that reads back as the same float, not a longer form such as
  // 0.100000001.
  EXPECT_EQ(store.GetString("plain"), "0.1");
}

TEST_F(Serializer, ObjectsRoundTripWithAndWithoutEncrypt) {
  const PlayerCard card{"Bo 过山车", -4, 0.1f, {7, 8, 9}, {{"a", 1}, {"b", -2}}};
  for (bool encrypt : {false, true}) {
    prefs.SetData("card", card, encrypt);
    EXPECT_EQ(prefs.GetData<PlayerCard>("card", "", encrypt), card) << encrypt;
    // An object with nothing in it is still a value: it must come back as an empty card and not as
    // none.
    prefs.SetData("card", PlayerCard{}, encrypt);
    EXPECT_EQ(prefs.GetData<PlayerCard>("card", "", encrypt), PlayerCard{}) << encrypt;

    const std::vector<int32_t> list = {3, 1, 4, 1, 5};
    prefs.SetData("list", list, encrypt);
    EXPECT_EQ(prefs.GetData<std::vector<int32_t>>("list", "", encrypt), list);
    const std::map<std::string, int32_t> table = {{"x", 1}, {"y", 2}};
    prefs.SetData("table", table, encrypt);
    // The extra parentheses keep the comma of the template arguments from splitting the macro's
    // arguments.
    EXPECT_EQ((prefs.GetData<std::map<std::string, int32_t>>("table", "", encrypt)), table);
    prefs.SetData("word", std::string("word"), encrypt);
    EXPECT_EQ(prefs.GetData<std::string>("word", "", encrypt), "word");
    prefs.SetData("pi", 3.14159, encrypt);
    // Exact equality holds because the object path stores the double's bytes and not a decimal
    // text.
    EXPECT_EQ(prefs.GetData<double>("pi", "", encrypt), 3.14159);
  }
  // Without encrypt the stored text is Base64 of the object's bytes.
  prefs.SetData("plain", card, false);
  std::optional<Bytes> bytes = Base64Decode(store.GetString("plain"));
  ASSERT_TRUE(bytes);
  EXPECT_EQ(*bytes, PreferenceSerializer::Serialize(card));
}

TEST_F(Serializer, GetDataOfAnotherTypeGivesNone) {
  prefs.SetData("card", PlayerCard{"C", 1, 1.0f, {}, {}}, true);
  // Whole bytes of another type are not an error but give none, so a caller cannot tell this from
  // a missing entry. Damaged bytes throw instead.
  EXPECT_EQ(prefs.GetData<std::vector<int32_t>>("card", "", true), std::nullopt);
  EXPECT_EQ(prefs.GetData<std::string>("card", "", true), std::nullopt);
  EXPECT_TRUE(prefs.GetData<PlayerCard>("card", "", true).has_value());
}

TEST_F(Serializer, GetDataReadsItsDefaultText) {
  // The default is a stored text like any other: Base64 of an object's bytes.
  const std::vector<int32_t> fallback = {10, 20};
  // The default is plain Base64 even when encrypt is true; it is not deciphered, only decoded.
  const std::string text = Base64Encode(PreferenceSerializer::Serialize(fallback));
  EXPECT_EQ(prefs.GetData<std::vector<int32_t>>("absent", text, true), fallback);
  EXPECT_EQ(prefs.GetData<std::vector<int32_t>>("absent", "", true), std::nullopt);
  EXPECT_EQ(prefs.GetData<std::vector<int32_t>>("absent", "", false), std::nullopt);
}

TEST_F(Serializer, HasKeyAndDeleteKeyUseTheHiddenNameWhenEncrypting) {
  prefs.SetInt("k", 5, true);
  // The flag selects the name, so one key can hold two separate entries. The steps below remove
  // one and check that the other keeps its value.
  prefs.SetInt("k", 6, false);
  EXPECT_TRUE(prefs.HasKey("k", true));
  EXPECT_TRUE(prefs.HasKey("k", false));
  prefs.DeleteKey("k", true);
  EXPECT_FALSE(prefs.HasKey("k", true));
  EXPECT_TRUE(prefs.HasKey("k", false));
  EXPECT_EQ(prefs.GetInt("k", false), 6);
  prefs.DeleteKey("k", false);
  EXPECT_FALSE(prefs.HasKey("k", false));
}

TEST(SerializerSqlite, HiddenNamesWithAZeroByteSurviveTheFileStore) {
  // MD5("key49") = 92 54 88 4d ee 5a 10 d6 16 af 3a 66 00 54 b8 34: the name holds a NUL.
  ASSERT_NE(PreferenceSerializer::HiddenKeyName("key49").find('\0'), std::string::npos);
  const auto dir = std::filesystem::temp_directory_path() / "gym-prefs-serializer";
  // The directory name is fixed, so what an interrupted run left behind must go first. Opening the
  // store then has to create the directory.
  std::filesystem::remove_all(dir);
  const std::string path = (dir / "prefs.sqlite").string();
  {
    auto store = engine::OpenSqlitePreferencesStore(path);
    PreferenceSerializer prefs(*store, PreferenceSerializer::kDefaultPrivateKey);
    prefs.SetString("key49", "kept", true);
    prefs.SetData("card", PlayerCard{"D", 2, 2.0f, {2}, {}}, true);
    // The store is closed at the end of this block, so the reads below come from the file and not
    // from memory. A name cut at its zero byte would no longer be found there.
    ASSERT_TRUE(store->Flush());
  }
  {
    auto store = engine::OpenSqlitePreferencesStore(path);
    PreferenceSerializer prefs(*store, PreferenceSerializer::kDefaultPrivateKey);
    EXPECT_EQ(prefs.GetString("key49", "", true), "kept");
    EXPECT_EQ(prefs.GetData<PlayerCard>("card", "", true), (PlayerCard{"D", 2, 2.0f, {2}, {}}));
  }
  std::filesystem::remove_all(dir);
}

// ---- failures: an error to the caller, the store unchanged ----

template <class Call>
void ExpectFailure(CountingStore& store, Kind kind, Call call, const char* what) {
  // Taken right before the call, so writes made to prepare a case do not count against it.
  const int writes = store.writes;
  try {
    call();
    // Records the failure and goes on, so the check for unwanted writes still runs.
    ADD_FAILURE() << what << ": no error";
  } catch (const PreferenceError& e) {
    EXPECT_EQ(e.kind(), kind) << what << ": " << e.what();
  }
  EXPECT_EQ(store.writes, writes) << what << ": the store was written";
}

TEST_F(Serializer, AWrongKeyFailsEveryEncryptedRead) {
  prefs.SetString("s", "secret", true);
  prefs.SetInt("n", 7, true);
  prefs.SetData("card", PlayerCard{"E", 1, 0.0f, {}, {}}, true);
  // Key names do not depend on the cipher key, so this serializer finds the entries and fails only
  // when deciphering them.
  PreferenceSerializer wrong(store, "NOT-THE-KEY-0000000000");
  // A wrong key is noticed through the padding. Random bytes pass that test about once in 256
  // times, but with fixed texts and keys the outcome is the same on every run.
  ExpectFailure(store, Kind::Undecipherable, [&] { (void)wrong.GetString("s", "", true); }, "GetString");
  ExpectFailure(store, Kind::Undecipherable, [&] { (void)wrong.GetInt("n", true); }, "GetInt");
  ExpectFailure(store, Kind::Undecipherable, [&] { (void)wrong.GetData<PlayerCard>("card", "", true); }, "GetData");
  // The right key still reads them.
  EXPECT_EQ(prefs.GetString("s", "", true), "secret");
  EXPECT_EQ(prefs.GetInt("n", true), 7);
}

TEST_F(Serializer, BadPaddingFails) {
  const std::string name = PreferenceSerializer::HiddenKeyName("p");
  // Whole blocks under the right key whose last block does not end in a PKCS#7 pad.
  for (const char* lastBlock : {"7807070707070700", "7807070707070709", "7807070707070307"}) {
    // Enciphered without the padding step, so the block deciphers to exactly these bytes and the
    // unpadding has to refuse them.
    std::optional<Bytes> cipher = triple_des::EncryptBlocks(prefs.cipherKey(), FromHex(lastBlock));
    ASSERT_TRUE(cipher);
    store.SetString(name, Base64Encode(*cipher));
    // The default "d" stands in for a missing entry only; a damaged one must throw and not be
    // hidden behind it.
    ExpectFailure(store, Kind::Undecipherable, [&] { (void)prefs.GetString("p", "d", true); }, lastBlock);
  }
  // Not whole blocks.
  store.SetString(name, Base64Encode(Text("five!")));
  ExpectFailure(store, Kind::Undecipherable, [&] { (void)prefs.GetString("p", "d", true); }, "five bytes");
}

TEST_F(Serializer, BadBase64Fails) {
  // Put in the store directly, because an encrypted write would turn the text into valid Base64.
  store.SetString(PreferenceSerializer::HiddenKeyName("b"), "not base64!");
  ExpectFailure(store, Kind::NotBase64, [&] { (void)prefs.GetString("b", "", true); }, "GetString");
  ExpectFailure(store, Kind::NotBase64, [&] { (void)prefs.GetFloat("b", true); }, "GetFloat");
  // An object's text without encrypt is Base64 too.
  store.SetString("plain-object", "%%%%");
  ExpectFailure(store, Kind::NotBase64, [&] { (void)prefs.GetData<PlayerCard>("plain-object", "", false); }, "GetData");
  // And inside an enciphered entry.
  prefs.SetString("inner", "***not-base64***", true);
  ExpectFailure(store, Kind::NotBase64, [&] { (void)prefs.GetData<PlayerCard>("inner", "", true); }, "GetData inner");
}

TEST_F(Serializer, TextsThatAreNotNumbersFail) {
  for (bool encrypt : {false, true}) {
    // Numbers are stored as text under the same names, so a string write can plant what the number
    // reads must refuse.
    prefs.SetString("n", "twelve", encrypt);
    ExpectFailure(store, Kind::NotANumber, [&] { (void)prefs.GetInt("n", encrypt); }, "GetInt twelve");
    // The default of 1.0 must not cover up a text that is present but unreadable.
    ExpectFailure(store, Kind::NotANumber, [&] { (void)prefs.GetFloat("n", 1.0f, encrypt); }, "GetFloat twelve");
    // The same entry is wrong for an int and right for a float: 1.5 must not be cut down to 1.
    prefs.SetString("n", "1.5", encrypt);
    ExpectFailure(store, Kind::NotANumber, [&] { (void)prefs.GetInt("n", encrypt); }, "GetInt 1.5");
    EXPECT_EQ(prefs.GetFloat("n", encrypt), 1.5f);
    // All digits, but above 2147483647, so it must fail and not wrap round or stop at the limit.
    prefs.SetString("n", "99999999999", encrypt);
    ExpectFailure(store, Kind::NotANumber, [&] { (void)prefs.GetInt("n", encrypt); }, "GetInt too big");
  }
}

TEST_F(Serializer, BytesThatAreNotAWholeObjectFail) {
  Bytes bytes = PreferenceSerializer::Serialize(PlayerCard{"F", 1, 1.0f, {1, 2, 3}, {}});
  const std::string name = "cut";
  // Cuts near the start, a little further in, and two bytes before the end, so the reader has to
  // notice missing bytes at different depths.
  for (size_t cut : {size_t{3}, size_t{12}, bytes.size() - 2}) {
    prefs.SetString(name, Base64Encode(Bytes(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(cut))), true);
    ExpectFailure(store, Kind::NotDeserializable, [&] { (void)prefs.GetData<PlayerCard>(name, "", true); }, "cut short");
  }
  Bytes longer = bytes;
  // One byte too many is refused like one too few: the object has to use up its bytes exactly.
  longer.push_back(0);
  prefs.SetString(name, Base64Encode(longer), true);
  ExpectFailure(store, Kind::NotDeserializable, [&] { (void)prefs.GetData<PlayerCard>(name, "", true); }, "bytes left over");
  // A header claiming a name longer than the bytes.
  Bytes header(8, 0xFF);
  prefs.SetString(name, Base64Encode(header), true);
  ExpectFailure(store, Kind::NotDeserializable, [&] { (void)prefs.GetData<PlayerCard>(name, "", true); }, "header");
}

}  // namespace
