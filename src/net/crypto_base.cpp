/*
 * Converts bytes to and from upper-case hex and applies RC4, where enciphering and deciphering are
 * the same XOR with a key-dependent stream. A cipher call expands its key into a 256-byte
 * permutation and starts a fresh KeyStream from it, so no message continues another's stream. The
 * instance methods compute that permutation anew, while the two static Rc4 methods take it from a
 * per-thread cache. The text routes differ in whether they feed 16-bit code units or bytes to the
 * cipher.
 */
#include "net/crypto_base.h"

#include <cassert>
#include <numeric>
#include <utility>

#include "net/text_encoding.h"

namespace {

// Value of one hex digit, or -1. Exactly 0-9 and A-F: the characters between '9' and 'A'
// (":" to "@") and lower case are not digits.
int HexDigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

constexpr char kHexDigits[] = "0123456789ABCDEF";

template <class KeyUnits>
CryptoBase::State KeySchedule(const KeyUnits& key) {
  // The length is the divisor in the index below, so an empty key would divide by zero.
  assert(!key.empty() && "RC4 needs a non-empty key");
  CryptoBase::State s;
  std::iota(s.begin(), s.end(), uint8_t{0});
  uint8_t j = 0;
  for (size_t i = 0; i < 256; ++i) {
    // The key repeats over the 256 steps and j wraps modulo 256. For the key "AB" (65, 66), j is 0
    // + 0 + 65 = 65 at i = 0, then 65 + 1 + 66 = 132 at i = 1.
    j = static_cast<uint8_t>(j + s[i] + static_cast<uint8_t>(key[i % key.size()]));
    std::swap(s[i], s[j]);
  }
  return s;
}

// The RC4 output stream, one byte per call.
class KeyStream {
 public:
  // Keeps its own copy, because Next() swaps entries and would otherwise spoil the cached schedule
  // for the next message.
  explicit KeyStream(const CryptoBase::State& s) : s_(s) {}
  uint8_t Next() {
    i_ = static_cast<uint8_t>(i_ + 1);
    j_ = static_cast<uint8_t>(j_ + s_[i_]);
    std::swap(s_[i_], s_[j_]);
    // Both entries are read after the swap, and the cast wraps their sum into the table's 0-255
    // range.
    return s_[static_cast<uint8_t>(s_[i_] + s_[j_])];
  }

 private:
  CryptoBase::State s_;
  uint8_t i_ = 0;
  uint8_t j_ = 0;
};

// The schedule of the last key this thread used: the envelope's key rarely changes, and its
// 256-step schedule would otherwise be most of the work of a small message.
const CryptoBase::State& CachedSchedule(std::string_view key) {
  thread_local std::string cachedKey;
  thread_local CryptoBase::State cached{};
  // An empty cachedKey means that this thread has no schedule yet. The returned reference stays
  // valid, but a later call with another key overwrites what it refers to.
  if (cachedKey.empty() || key != cachedKey) {
    cached = KeySchedule(key);
    cachedKey.assign(key);
  }
  return cached;
}

}  // namespace

CryptoBase& CryptoBase::Instance() {
  static CryptoBase instance;
  return instance;
}

std::optional<Bytes> CryptoBase::HexToByte(std::string_view szHex) const {
  if (szHex.empty() || szHex.size() % 2 != 0) return std::nullopt;
  Bytes out;
  out.reserve(szHex.size() / 2);
  for (size_t i = 0; i < szHex.size(); i += 2) {
    const int high = HexDigitValue(szHex[i]);
    const int low = HexDigitValue(szHex[i + 1]);
    // One bad digit discards the bytes already decoded; a partial result is not returned.
    if (high < 0 || low < 0) return std::nullopt;
    out.push_back(static_cast<uint8_t>(high * 16 + low));
  }
  return out;
}

std::optional<std::string> CryptoBase::ByteToHex(std::span<const uint8_t> vByte) {
  if (vByte.empty()) return std::nullopt;
  std::string out;
  out.reserve(vByte.size() * 2);
  for (uint8_t b : vByte) {
    out += kHexDigits[b >> 4];
    out += kHexDigits[b & 0x0F];
  }
  return out;
}

CryptoBase::State CryptoBase::rc4_init(std::u16string_view key) const { return KeySchedule(key); }

std::string CryptoBase::rc4_crypt(std::u16string_view key, std::u16string_view value) const {
  KeyStream stream(rc4_init(key));
  std::string out;
  out.reserve(value.size() * 2);
  for (char16_t c : value) {
    // One stream byte is used per code unit and only the low 8 bits are kept, so a unit above 0xFF
    // loses its high byte.
    const auto b = static_cast<uint8_t>((c ^ stream.Next()) & 0xFF);
    out += kHexDigits[b >> 4];
    out += kHexDigits[b & 0x0F];
  }
  return out;
}

std::string CryptoBase::rc4_crypt(std::string_view key, std::string_view value) const {
  return rc4_crypt(Utf16FromUtf8(key), Utf16FromUtf8(value));
}

std::optional<std::string> CryptoBase::Decode(std::string_view data, std::string_view keyStr) const {
  std::optional<Bytes> bytes = HexToByte(data);
  if (!bytes) return std::nullopt;
  return Decode(*bytes, keyStr);
}

std::string CryptoBase::Decode(const Bytes& data, std::string_view keyStr) const {
  // rc4_algorithm works in place, so the caller's bytes are copied first.
  Bytes out = data;
  rc4_algorithm(std::span(reinterpret_cast<const uint8_t*>(keyStr.data()), keyStr.size()), out);
  return Utf8FromBytes(out);
}

std::string CryptoBase::Rc4AsciiToHex(std::string_view key, std::string_view ascii) {
  KeyStream stream(CachedSchedule(key));
  std::string out(ascii.size() * 2, '\0');
  char* o = out.data();
  for (char c : ascii) {
    const auto b = static_cast<uint8_t>(static_cast<uint8_t>(c) ^ stream.Next());
    *o++ = kHexDigits[b >> 4];
    *o++ = kHexDigits[b & 0x0F];
  }
  return out;
}

std::optional<Bytes> CryptoBase::Rc4HexToBytes(std::string_view key, std::string_view hex) {
  if (hex.empty() || hex.size() % 2 != 0) return std::nullopt;
  KeyStream stream(CachedSchedule(key));
  Bytes out(hex.size() / 2);
  for (size_t i = 0; i < out.size(); ++i) {
    const int high = HexDigitValue(hex[2 * i]);
    const int low = HexDigitValue(hex[2 * i + 1]);
    if (high < 0 || low < 0) return std::nullopt;
    // Decodes and deciphers in one pass: "3F" is 3 * 16 + 15 = 63, which is then XORed with the
    // next stream byte.
    out[i] = static_cast<uint8_t>((high * 16 + low) ^ stream.Next());
  }
  return out;
}

void CryptoBase::rc4_algorithm(std::span<const uint8_t> key, std::span<uint8_t> data) const {
  KeyStream stream(KeySchedule(key));
  for (uint8_t& b : data) b ^= stream.Next();
}
