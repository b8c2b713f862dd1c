/*
 * Wraps Nettle's DES3 and MD5 in functions that keep no state between calls. The padded pair adds
 * or strips padding around the block pair, which checks the length, builds the key schedule and
 * returns an empty optional on failure.
 */
#include "persistence/triple_des.h"

#include <nettle/des.h>
#include <nettle/md5.h>

#include <algorithm>

namespace triple_des {

static_assert(kBlockSize == DES3_BLOCK_SIZE);
// Nettle gets only a bare pointer to the key, so this check is what ties the array's length to the
// bytes it reads.
static_assert(sizeof(ThreeKey) == DES3_KEY_SIZE);

ThreeKey ExpandTwoKey(const TwoKey& key) {
  ThreeKey out;
  std::copy(key.begin(), key.end(), out.begin());
  // The first copy fills bytes 0-15 and this one 16-23, so no byte of out stays unset.
  std::copy(key.begin(), key.begin() + 8, out.begin() + 16);
  return out;
}

std::array<uint8_t, 16> Md5(std::string_view bytes) {
  md5_ctx ctx;
  md5_init(&ctx);
  md5_update(&ctx, bytes.size(), reinterpret_cast<const uint8_t*>(bytes.data()));
  std::array<uint8_t, 16> digest;
  static_assert(sizeof(digest) == MD5_DIGEST_SIZE);
  md5_digest(&ctx, digest.size(), digest.data());
  return digest;
}

namespace {

std::optional<des3_ctx> Schedule(const ThreeKey& key) {
  des3_ctx ctx;
  if (!des3_set_key(&ctx, key.data())) return std::nullopt;  // a weak key among the three
  return ctx;
}

}  // namespace

std::optional<Bytes> EncryptBlocks(const ThreeKey& key, const Bytes& blocks) {
  if (blocks.size() % kBlockSize != 0) return std::nullopt;
  std::optional<des3_ctx> ctx = Schedule(key);
  if (!ctx) return std::nullopt;
  Bytes out(blocks.size());
  // Zero bytes count as whole blocks and give an empty result without calling Nettle.
  if (!blocks.empty()) des3_encrypt(&*ctx, blocks.size(), out.data(), blocks.data());
  return out;
}

std::optional<Bytes> DecryptBlocks(const ThreeKey& key, const Bytes& blocks) {
  if (blocks.size() % kBlockSize != 0) return std::nullopt;
  std::optional<des3_ctx> ctx = Schedule(key);
  if (!ctx) return std::nullopt;
  Bytes out(blocks.size());
  if (!blocks.empty()) des3_decrypt(&*ctx, blocks.size(), out.data(), blocks.data());
  return out;
}

Bytes Pkcs7Pad(const Bytes& plain) {
  // Five bytes get three bytes of 3; eight bytes get a full extra block of 8s, so the last byte is
  // always a pad length.
  const size_t padding = kBlockSize - plain.size() % kBlockSize;
  Bytes out = plain;
  out.insert(out.end(), padding, static_cast<uint8_t>(padding));
  return out;
}

std::optional<Bytes> Pkcs7Unpad(const Bytes& padded) {
  if (padded.empty() || padded.size() % kBlockSize != 0) return std::nullopt;
  const uint8_t padding = padded.back();
  // This must precede the loop: with at least 8 bytes present and a pad of at most 8, the start
  // index cannot wrap below zero.
  if (padding == 0 || padding > kBlockSize) return std::nullopt;
  for (size_t i = padded.size() - padding; i < padded.size(); ++i)
    if (padded[i] != padding) return std::nullopt;
  return Bytes(padded.begin(), padded.end() - padding);
}

std::optional<Bytes> EncryptPadded(const ThreeKey& key, const Bytes& plain) {
  // Padding always makes whole blocks, so only a refused key gives none here.
  return EncryptBlocks(key, Pkcs7Pad(plain));
}

std::optional<Bytes> DecryptPadded(const ThreeKey& key, const Bytes& cipher) {
  if (cipher.empty()) return std::nullopt;
  std::optional<Bytes> padded = DecryptBlocks(key, cipher);
  if (!padded) return std::nullopt;
  return Pkcs7Unpad(*padded);
}

}  // namespace triple_des
