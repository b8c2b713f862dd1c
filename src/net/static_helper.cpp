/*
 * Checks the deployment settings of the server link and, once they have all passed, copies them
 * into the values shared by the game. The transport takes its address and key from there, and the
 * request services take the advertising id. Configure is meant to run before them, since until
 * then the built-in defaults apply.
 */
#include "net/static_helper.h"

#include <algorithm>
#include <filesystem>
#include <optional>

#include "engine/settings.h"
#include "net/advertising_id.h"
#include "net/crypt_des.h"
#include "net/crypto_base.h"
#include "net/text_encoding.h"

namespace SecurityHelper {

// The enum has a fixed underlying type, so casting an unlisted id is well defined: 1500 matches no
// case, leaves the switch and comes back as "1500".
std::string PHPMessageTypeName(int32_t messageType) {
  switch (static_cast<PHPMessageType>(messageType)) {
    case PHPMessageType::None: return "None";
    case PHPMessageType::RequestPlayerData: return "RequestPlayerData";
    case PHPMessageType::UpdateUserNameAndIcon: return "UpdateUserNameAndIcon";
    case PHPMessageType::UpdatePlayerDataIpAddress: return "UpdatePlayerDataIpAddress";
    case PHPMessageType::SendWinStatus: return "SendWinStatus";
    case PHPMessageType::RequestPayJoinFee: return "RequestPayJoinFee";
    case PHPMessageType::SaveRoomInfoData: return "SaveRoomInfoData";
    case PHPMessageType::SendWinStatusAndSaveInfo: return "SendWinStatusAndSaveInfo";
    case PHPMessageType::Register: return "Register";
    case PHPMessageType::RedueceCoin: return "RedueceCoin";
    case PHPMessageType::RequestVersionData: return "RequestVersionData";
    case PHPMessageType::IsBindGoogleAuthenticator: return "IsBindGoogleAuthenticator";
    case PHPMessageType::VerifyGoogleFACode: return "VerifyGoogleFACode";
    case PHPMessageType::LOGINDATA: return "LOGINDATA";
    case PHPMessageType::SENDEVENT: return "SENDEVENT";
  }
  return std::to_string(messageType);
}

// Adds a slash only where the base does not end in one: "a" and "a/" both give
// "a/api/sendMessage".
std::string MessageEndpoint(std::string_view baseAddress) {
  std::string url(baseAddress);
  if (url.empty() || url.back() != '/') url += '/';
  return url + "api/sendMessage";
}

bool StaticHelper::Configure(const engine::Settings& settings, const std::string& dataDir,
                             std::string* error) {
  const std::string& key = settings.Get("server.message_key");
  if (key.empty() || !IsAscii(key)) {
    // The two directions of the envelope read the key as code units and as UTF-8 bytes; they
    // agree only for ASCII, so any other key would make every reply undecodable.
    if (error) *error = "setting server.message_key: must be a non-empty ASCII text";
    return false;
  }
  // Sixteen digits make the eight bytes of one DES block. The size is tested as well as the parse,
  // because the copy into block below has no check of its own.
  const std::optional<Bytes> iv = CryptoBase::Instance().HexToByte(settings.Get("server.des_iv"));
  if (!iv || iv->size() != 8) {
    if (error) *error = "setting server.des_iv: must be 16 upper-case hex digits";
    return false;
  }
  const std::string& base = settings.Get("server.url");
  // Searching backwards from position 0 can match only at the start, which makes this a prefix
  // test. It is case-sensitive.
  if (base.rfind("http://", 0) != 0 && base.rfind("https://", 0) != 0) {
    if (error) *error = "setting server.url: must start with http:// or https://";
    return false;
  }
  // Assignments begin only after the last check, so a refused setting leaves every shared value as
  // it was.
  baseRequestURL() = MessageEndpoint(base);
  rc4pwd() = key;
  CryptDES::Block block;
  std::copy(iv->begin(), iv->end(), block.begin());
  // CryptDES gets the same key text as rc4pwd; the two are set together so that they agree.
  CryptDES::Configure(key, block);
  advertisingIdPath() = dataDir.empty() ? std::string()
                                      : (std::filesystem::path(dataDir) / "advertising_id").string();
  return true;
}

// Nothing is cached here: each call goes by the path held at that moment, which is empty before
// Configure.
std::string StaticHelper::GetAdvertisingId() {
  return ReadOrCreateAdvertisingId(advertisingIdPath(), MakeRandomAdvertisingId);
}

}  // namespace SecurityHelper
