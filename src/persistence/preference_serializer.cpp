/*
 * Stores texts, numbers and whole objects in the preferences store, either plainly or with key
 * name and value hidden. Numbers and objects are first turned into text and then share SetString
 * and GetString, so encryption is decided in one place. The constructor derives the cipher key
 * once and records whether it is usable; it does not throw, and plain operations work even with an
 * unusable key. An entry has to be read with the same encrypt flag it was written with, because
 * the flag also selects the name it is stored under.
 */
#include "persistence/preference_serializer.h"

#include <charconv>
#include <nettle/des.h>

#include "engine/prefs_store.h"
#include "engine/settings.h"
#include "net/base64.h"
#include "net/text_encoding.h"

namespace {

using Kind = PreferenceError::Kind;

// The width of the length field that TypeHeader writes and HeaderNames reads. Another value would
// make objects already stored unreadable.
constexpr size_t kHeaderLengthBytes = 8;

// Two DES keys are the same key when they differ only in their parity bits.
bool SameDesKey(const uint8_t* a, const uint8_t* b) {
  // The lowest bit of each DES key byte is parity and plays no part in the cipher, so 0x10 and
  // 0x11 count as equal.
  for (size_t i = 0; i < DES_KEY_SIZE; ++i)
    if ((a[i] & 0xFE) != (b[i] & 0xFE)) return false;
  return true;
}

// The whole text has to be one number. from_chars skips no leading blanks and takes no plus sign;
// "12x" leaves a rest, and 2147483648 is out of range for int32_t. Each of these throws
// NotANumber.
template <class Number>
Number ParseNumber(const std::string& text, const char* what) {
  Number value{};
  const char* begin = text.data();
  const char* end = begin + text.size();
  auto [stop, ec] = std::from_chars(begin, end, value);
  if (text.empty() || ec != std::errc() || stop != end)
    throw PreferenceError(Kind::NotANumber, std::string(what) + ": the stored text '" + text + "' is not a number");
  return value;
}

template <class Number>
std::string NumberText(Number value) {
  // Ample for any int32_t and for the shortest form of any float. to_chars writes no terminator,
  // so the text ends at stop.
  char buffer[64];
  auto [stop, ec] = std::to_chars(buffer, buffer + sizeof(buffer), value);
  return std::string(buffer, stop);
}

}  // namespace

PreferenceSerializer::PreferenceSerializer(engine::PreferencesStore& store, std::string_view privateKey)
    : store_(store), _privateKey(privateKey) {
  // The 16 digest bytes are two 8-byte DES keys, K1 followed by K2.
  const std::array<uint8_t, 16> digest = triple_des::Md5(_privateKey);
  triple_des::TwoKey twoKey;
  std::copy(digest.begin(), digest.end(), twoKey.begin());
  cipherKey_ = triple_des::ExpandTwoKey(twoKey);
  des3_ctx probe;
  // With K1 equal to K2, the encrypt-decrypt-encrypt chain would cancel down to single DES.
  // des3_set_key returns 0 for a weak key; probe exists only for that answer.
  keyUsable_ = !SameDesKey(twoKey.data(), twoKey.data() + DES_KEY_SIZE) && des3_set_key(&probe, cipherKey_.data());
}

PreferenceSerializer PreferenceSerializer::FromSettings(engine::PreferencesStore& store,
                                                        const engine::Settings& settings) {
  return PreferenceSerializer(store, settings.Get("prefs.serializer_key"));
}

// ---- the forms ----

std::string PreferenceSerializer::HiddenKeyName(std::string_view key) {
  // Depends on the entry's key alone, not on the cipher key, so HasKey and DeleteKey work with
  // encrypt even when keyUsable_ is false.
  const std::array<uint8_t, 16> digest = triple_des::Md5(key);
  return Utf8FromBytes(Bytes(digest.begin(), digest.end()));
}

void PreferenceSerializer::RequireUsableKey() const {
  if (!keyUsable_)
    throw PreferenceError(Kind::UnusableKey,
                          "the preference serializer's key does not make a usable Triple DES key");
}

std::string PreferenceSerializer::HiddenValue(std::string_view value) const {
  RequireUsableKey();
  // PKCS#7 adds at least one byte: 5 bytes become 8, and 8 become 16, stored as 12 and 24 Base64
  // characters. Even an empty value fills one block, so a hidden value is never an empty text.
  std::optional<Bytes> cipher = triple_des::EncryptPadded(cipherKey_, Bytes(value.begin(), value.end()));
  if (!cipher) throw PreferenceError(Kind::UnusableKey, "the preference serializer's key was refused");
  return Base64Encode(*cipher);
}

std::string PreferenceSerializer::RevealValue(std::string_view hiddenValue) const {
  RequireUsableKey();
  std::optional<Bytes> cipher = Base64Decode(hiddenValue);
  if (!cipher) throw PreferenceError(Kind::NotBase64, "the stored value is not Base64");
  std::optional<Bytes> plain = triple_des::DecryptPadded(cipherKey_, *cipher);
  if (!plain)
    throw PreferenceError(Kind::Undecipherable,
                          "the stored value does not decipher (a wrong key, bad padding or not whole blocks)");
  // Bytes that are not valid UTF-8 come back as U+FFFD. Objects are unaffected, because their
  // bytes are Base64 text before they are enciphered.
  return Utf8FromBytes(*plain);
}

// ---- texts ----

void PreferenceSerializer::SetString(std::string_view key, std::string_view value, bool encrypt) {
  if (!encrypt) {
    store_.SetString(key, value);
    return;
  }
  const std::string hidden = HiddenValue(value);  // may throw: nothing written yet
  store_.SetString(HiddenKeyName(key), hidden);
}

std::optional<std::string> PreferenceSerializer::GetString(std::string_view key, std::string_view defaultValue,
                                                           bool encrypt) const {
  if (!encrypt) return store_.GetString(key, defaultValue);
  // Tested before the lookup, so an unusable key throws even when nothing is stored, instead of
  // passing for a missing entry.
  RequireUsableKey();
  const std::string stored = store_.GetString(HiddenKeyName(key), "");
  // SetString with encrypt cannot leave an empty text here, since HiddenValue yields at least one
  // block; empty therefore counts as not stored.
  if (stored.empty()) {
    if (defaultValue.empty()) return std::nullopt;
    return std::string(defaultValue);
  }
  return RevealValue(stored);
}

// ---- numbers ----

void PreferenceSerializer::SetInt(std::string_view key, int32_t value, bool encrypt) {
  SetString(key, NumberText(value), encrypt);
}

int32_t PreferenceSerializer::GetInt(std::string_view key, bool encrypt) const { return GetInt(key, 0, encrypt); }

int32_t PreferenceSerializer::GetInt(std::string_view key, int32_t defaultValue, bool encrypt) const {
  // The default travels as text, -5 as "-5", and is never empty, so a missing entry parses back to
  // the default. An empty text stored plainly throws NotANumber instead.
  std::optional<std::string> text = GetString(key, NumberText(defaultValue), encrypt);
  return ParseNumber<int32_t>(text.value_or(""), "GetInt");
}

// The device's regional form of a float is the C locale's here: '.' and the shortest digits that
// read back as the same float.
void PreferenceSerializer::SetFloat(std::string_view key, float value, bool encrypt) {
  SetString(key, NumberText(value), encrypt);
}

float PreferenceSerializer::GetFloat(std::string_view key, bool encrypt) const { return GetFloat(key, 0.0f, encrypt); }

float PreferenceSerializer::GetFloat(std::string_view key, float defaultValue, bool encrypt) const {
  // The shortest digits restore the same float, so a default such as 0.1f comes back exactly after
  // its trip through "0.1".
  std::optional<std::string> text = GetString(key, NumberText(defaultValue), encrypt);
  return ParseNumber<float>(text.value_or(""), "GetFloat");
}

// ---- keys ----

bool PreferenceSerializer::HasKey(std::string_view key, bool encrypt) const {
  // Looks under one name only: an entry written with encrypt is not found without it, and the
  // reverse.
  return encrypt ? store_.HasKey(HiddenKeyName(key)) : store_.HasKey(key);
}

void PreferenceSerializer::DeleteKey(std::string_view key, bool encrypt) {
  if (encrypt) store_.DeleteKey(HiddenKeyName(key));
  else store_.DeleteKey(key);
}

// ---- objects ----

std::string PreferenceSerializer::TypeHeader(const std::string& name) {
  std::string header(kHeaderLengthBytes, '\0');
  uint64_t length = name.size();
  // Lowest byte first, whatever the machine's byte order: "int32" gives 05, seven zero bytes and
  // the name, 13 bytes in all.
  for (size_t i = 0; i < kHeaderLengthBytes; ++i) header[i] = static_cast<char>((length >> (8 * i)) & 0xFF);
  return header + name;
}

bool PreferenceSerializer::HeaderNames(const Bytes& bytes, const std::string& name, size_t* bodyStart) {
  if (bytes.size() < kHeaderLengthBytes)
    throw PreferenceError(Kind::NotDeserializable, "GetData: the stored bytes have no type header");
  uint64_t length = 0;
  // Widened before the shift, which reaches 56 bits and would not fit an int.
  for (size_t i = 0; i < kHeaderLengthBytes; ++i) length |= static_cast<uint64_t>(bytes[i]) << (8 * i);
  // The stored length may be any 64-bit value, so it is compared with what remains instead of
  // being added to 8, where it could wrap round. The size test above keeps the subtraction from
  // going below zero.
  if (length > bytes.size() - kHeaderLengthBytes)
    throw PreferenceError(Kind::NotDeserializable, "GetData: the stored type header is cut short");
  *bodyStart = kHeaderLengthBytes + static_cast<size_t>(length);
  // bodyStart is set even when the names differ; Deserialize uses it only after a true result.
  return std::string_view(reinterpret_cast<const char*>(bytes.data()) + kHeaderLengthBytes, length) == name;
}

void PreferenceSerializer::SetDataBytes(std::string_view key, const Bytes& bytes, bool encrypt) {
  // With encrypt the stored text is Base64 twice over: here around the object, then in HiddenValue
  // around the cipher bytes.
  SetString(key, Base64Encode(bytes), encrypt);
}

std::optional<Bytes> PreferenceSerializer::GetDataBytes(std::string_view prefKey, std::string_view defaultValue,
                                                        bool encrypt) const {
  std::optional<std::string> text = GetString(prefKey, defaultValue, encrypt);
  if (!text || text->empty()) return std::nullopt;
  // A default passes through here as well, so a non-empty one has to be the Base64 of a serialized
  // object, not a plain text.
  std::optional<Bytes> bytes = Base64Decode(*text);
  if (!bytes) throw PreferenceError(Kind::NotBase64, "GetData: the stored object is not Base64");
  return bytes;
}
