/*
 * Keeps one identifier in a file and reads it back at each start. When the file is missing, a new
 * identifier is checked, written and then read back through the same path as an old one, so the
 * result is what the file holds. Failures give a fixed marker text instead of an exception.
 */
#include "net/advertising_id.h"

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <system_error>

namespace {

// Bytes above 0x7F fail whether char is signed (negative, below 0x20) or unsigned (above 0x7E).
bool IsPrintableAscii(const std::string& text) {
  for (char c : text)
    if (c < 0x20 || c > 0x7E) return false;
  return true;
}

std::string TrimLineEnd(std::string text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  return text;
}

bool WriteWhole(const std::string& path, const std::string& content) {
  const std::string temporary = path + ".tmp";
  {
    // The inner scope closes the stream before the rename.
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out << content << '\n';
    out.flush();
    if (!out) return false;
  }
  std::error_code error;
  std::filesystem::rename(temporary, path, error);
  if (error) {
    std::filesystem::remove(temporary, error);
    return false;
  }
  return true;
}

}  // namespace

std::string ReadOrCreateAdvertisingId(const std::string& path, const std::function<std::string()>& makeId) {
  if (path.empty()) return kNoAdvertisingId;
  std::error_code error;
  if (!std::filesystem::exists(path, error)) {
    // A failed check is not a missing file; creating one here could replace an existing
    // identifier.
    if (error) return kNoAdvertisingId;
    const std::string fresh = makeId();
    if (!IsPrintableAscii(fresh) || !WriteWhole(path, fresh)) return kNoAdvertisingId;
  }
  if (!std::filesystem::is_regular_file(path, error)) return kNoAdvertisingId;
  std::ifstream in(path, std::ios::binary);
  if (!in) return kNoAdvertisingId;
  std::stringstream content;
  content << in.rdbuf();
  if (in.bad()) return kNoAdvertisingId;
  const std::string id = TrimLineEnd(content.str());
  if (!IsPrintableAscii(id)) return kNoAdvertisingId;
  // A file with only line ends counts as empty too, since they were trimmed first.
  if (id.empty()) return kEmptyAdvertisingId;
  return id;
}

std::string MakeRandomAdvertisingId() {
  std::random_device entropy;
  std::array<uint8_t, 16> bytes;
  for (size_t i = 0; i < bytes.size(); i += 4) {
    const uint32_t word = entropy();
    for (size_t k = 0; k < 4; ++k) bytes[i + k] = static_cast<uint8_t>(word >> (8 * k));
  }
  // Only the high four bits change: 0xA7 becomes 0x47.
  bytes[6] = static_cast<uint8_t>((bytes[6] & 0x0F) | 0x40);  // version 4: random
  bytes[8] = static_cast<uint8_t>((bytes[8] & 0x3F) | 0x80);  // the standard variant
  // 32 hex digits, 4 hyphens and the terminating zero.
  char text[37];
  std::snprintf(text, sizeof text,
                "%02x%02x%02x%02x-%02x%02x-%02x%02x-%02x%02x-%02x%02x%02x%02x%02x%02x", bytes[0],
                bytes[1], bytes[2], bytes[3], bytes[4], bytes[5], bytes[6], bytes[7], bytes[8],
                bytes[9], bytes[10], bytes[11], bytes[12], bytes[13], bytes[14], bytes[15]);
  return text;
}
