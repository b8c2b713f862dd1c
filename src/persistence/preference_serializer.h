#pragma once
// The encrypted preference serializer: a wrapper of the key-value store that can hide
// both the key and the value of an entry, and that stores whole objects as Base64 of their
// binary serialization. No flow of the game calls it; the game's own save is stored in plain
// keys (persistence/save_data.h).
//
// With `encrypt`:
//   key   -> the MD5 digest of its UTF-8 bytes, read back as UTF-8 text by the one decoder of the
//            project (Utf8FromBytes: each invalid sequence becomes one U+FFFD);
//   value -> Base64 of Triple DES (two-key form K1 K2 K1, ECB, PKCS#7) of its UTF-8 bytes, keyed
//            by MD5 of the UTF-8 of the serializer's key text.
// Without it, key and text are stored as given.
//
// One object holds its store and key text rather than a static class: the store is a service of
// the running scene and the key a setting (prefs.serializer_key), not globals.
//
// Failures: a stored text that is not Base64, does not decipher (wrong key, bad padding, not
// whole blocks), does not parse as a number or does not deserialize throws PreferenceError to
// the caller, and nothing in the store is changed. A key text whose digest makes an unusable
// Triple DES key (a weak DES key, or K1 equal to K2) fails every operation that enciphers or
// deciphers the same way, before anything is written.
//
// Objects (SetData / GetData) go through cereal's portable binary archive, after a header naming
// their type: an 8-byte little-endian length and the type's name (PreferenceDataName below).
// GetData of another type than the one stored gives none: it is not of the requested type.
#include <cstdint>
#include <cstring>
#include <map>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <cereal/archives/portable_binary.hpp>
#include <cereal/types/map.hpp>
#include <cereal/types/string.hpp>
#include <cereal/types/vector.hpp>

#include "net/bytes.h"
#include "persistence/triple_des.h"

namespace engine {
class PreferencesStore;
class Settings;
}  // namespace engine

class PreferenceError : public std::runtime_error {
 public:
  enum class Kind {
    NotBase64,          // the stored text is not Base64
    Undecipherable,     // not whole blocks, or the padding is wrong (a wrong key, most often)
    NotANumber,         // GetInt / GetFloat of a text that is not a number
    NotDeserializable,  // GetData of bytes that are not a serialized object of the named type
    NotSerializable,    // SetData of an object the archive refused
    UnusableKey,        // the key text's digest is not a usable Triple DES key
  };
  PreferenceError(Kind kind, const std::string& message) : std::runtime_error(message), kind_(kind) {}
  Kind kind() const { return kind_; }

 private:
  Kind kind_;
};

// The name a stored object's header carries. A class names itself with
//   static constexpr const char* kPreferenceDataName = "PlayerCard";
// (and a cereal `serialize` member); other types specialize this template. Names must stay the
// same for as long as stored data should read back.
template <class T>
struct PreferenceDataName {
  static std::string Get() { return T::kPreferenceDataName; }
};
template <>
struct PreferenceDataName<std::string> {
  static std::string Get() { return "string"; }
};
template <>
struct PreferenceDataName<int32_t> {
  static std::string Get() { return "int32"; }
};
template <>
struct PreferenceDataName<int64_t> {
  static std::string Get() { return "int64"; }
};
template <>
struct PreferenceDataName<float> {
  static std::string Get() { return "float"; }
};
template <>
struct PreferenceDataName<double> {
  static std::string Get() { return "double"; }
};
template <>
struct PreferenceDataName<bool> {
  static std::string Get() { return "bool"; }
};
template <class T>
struct PreferenceDataName<std::vector<T>> {
  static std::string Get() { return "vector<" + PreferenceDataName<T>::Get() + ">"; }
};
template <class K, class V>
struct PreferenceDataName<std::map<K, V>> {
  static std::string Get() { return "map<" + PreferenceDataName<K>::Get() + "," + PreferenceDataName<V>::Get() + ">"; }
};

class PreferenceSerializer {
 public:
  // The default key text (the setting's default).
  static constexpr const char* kDefaultPrivateKey = "R5T8W2KA41HXB7Q9V3S6PZ";

  PreferenceSerializer(engine::PreferencesStore& store, std::string_view privateKey);
  // Keyed by the setting prefs.serializer_key.
  static PreferenceSerializer FromSettings(engine::PreferencesStore& store, const engine::Settings& settings);

  // ---- the operations ----
  void SetString(std::string_view key, std::string_view value, bool encrypt);
  // Without encrypt: the stored text, or defaultValue. With it: defaultValue (none when that is
  // empty) if nothing or the empty text is stored under the hidden key name; else the deciphered
  // text.
  std::optional<std::string> GetString(std::string_view key, std::string_view defaultValue, bool encrypt) const;

  void SetInt(std::string_view key, int32_t value, bool encrypt);
  int32_t GetInt(std::string_view key, bool encrypt) const;  // default 0
  int32_t GetInt(std::string_view key, int32_t defaultValue, bool encrypt) const;
  void SetFloat(std::string_view key, float value, bool encrypt);
  float GetFloat(std::string_view key, bool encrypt) const;  // default 0
  float GetFloat(std::string_view key, float defaultValue, bool encrypt) const;
  // A default without `encrypt` would be taken for `encrypt`: say both.
  int32_t GetInt(std::string_view, int32_t) const = delete;
  float GetFloat(std::string_view, float) const = delete;
  float GetFloat(std::string_view, double) const = delete;

  bool HasKey(std::string_view key, bool encrypt) const;
  void DeleteKey(std::string_view key, bool encrypt);

  // Stores Base64 of the object's bytes through SetString; none (nullptr, or an empty optional)
  // deletes the entry instead.
  template <class T>
  void SetData(std::string_view key, const T& serializableObject, bool encrypt) {
    SetDataBytes(key, Serialize(serializableObject), encrypt);
  }
  template <class T>
  void SetData(std::string_view key, const std::optional<T>& serializableObject, bool encrypt) {
    if (serializableObject) SetData(key, *serializableObject, encrypt);
    else DeleteKey(key, encrypt);
  }
  void SetData(std::string_view key, std::nullptr_t, bool encrypt) { DeleteKey(key, encrypt); }

  // GetString(prefKey, defaultValue, encrypt): none or empty gives none; otherwise the object,
  // or none when it was stored as another type.
  template <class T>
  std::optional<T> GetData(std::string_view prefKey, std::string_view defaultValue, bool encrypt) const {
    std::optional<Bytes> bytes = GetDataBytes(prefKey, defaultValue, encrypt);
    if (!bytes) return std::nullopt;
    return Deserialize<T>(*bytes);
  }

  // ---- the forms, for tests and tools ----
  static std::string HiddenKeyName(std::string_view key);
  std::string HiddenValue(std::string_view value) const;        // throws UnusableKey
  std::string RevealValue(std::string_view hiddenValue) const;  // throws as GetString does
  const triple_des::ThreeKey& cipherKey() const { return cipherKey_; }

  // The object's bytes: the type header, then the archive. Throws NotSerializable.
  template <class T>
  static Bytes Serialize(const T& object) {
    std::string bytes = TypeHeader(PreferenceDataName<T>::Get());
    try {
      std::ostringstream out(std::ios::binary);
      {
        cereal::PortableBinaryOutputArchive archive(out);
        archive(object);
      }
      bytes += out.str();
    } catch (const std::exception& e) {
      throw PreferenceError(PreferenceError::Kind::NotSerializable, std::string("SetData: ") + e.what());
    }
    return Bytes(bytes.begin(), bytes.end());
  }
  // None when the header names another type; throws NotDeserializable for bytes that are not a
  // whole object of the named type.
  template <class T>
  static std::optional<T> Deserialize(const Bytes& bytes) {
    size_t bodyStart = 0;
    if (!HeaderNames(bytes, PreferenceDataName<T>::Get(), &bodyStart)) return std::nullopt;
    T object{};
    try {
      std::istringstream in(std::string(bytes.begin() + static_cast<std::ptrdiff_t>(bodyStart), bytes.end()),
                            std::ios::binary);
      {
        cereal::PortableBinaryInputArchive archive(in);
        archive(object);
      }
      if (in.peek() != std::char_traits<char>::eof()) throw std::runtime_error("bytes left after the object");
    } catch (const std::exception& e) {
      throw PreferenceError(PreferenceError::Kind::NotDeserializable, std::string("GetData: ") + e.what());
    }
    return object;
  }

 private:
  static std::string TypeHeader(const std::string& name);
  // True when the header names `name`; throws NotDeserializable when there is no whole header.
  static bool HeaderNames(const Bytes& bytes, const std::string& name, size_t* bodyStart);
  void SetDataBytes(std::string_view key, const Bytes& bytes, bool encrypt);
  std::optional<Bytes> GetDataBytes(std::string_view prefKey, std::string_view defaultValue, bool encrypt) const;
  void RequireUsableKey() const;

  engine::PreferencesStore& store_;
  std::string _privateKey;
  triple_des::ThreeKey cipherKey_{};
  bool keyUsable_ = false;
};
