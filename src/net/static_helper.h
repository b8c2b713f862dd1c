#pragma once
// The static settings of the server link: the message endpoint, the shared key, the message
// ids and the advertising id. Configure() sets them from the deployment settings at start-up;
// the key is a secret and never goes to the log.
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/game_context.h"

namespace engine {
class Settings;
}

namespace SecurityHelper {

// The message ids of the form's "messageID"; their names appear in the failure log.
enum class PHPMessageType : int32_t {
  None = 1000,
  RequestPlayerData = 1001,
  UpdateUserNameAndIcon = 1002,
  UpdatePlayerDataIpAddress = 1003,
  SendWinStatus = 1004,
  RequestPayJoinFee = 1005,
  SaveRoomInfoData = 1006,
  SendWinStatusAndSaveInfo = 1007,
  Register = 1008,
  RedueceCoin = 1009,
  RequestVersionData = 1010,
  IsBindGoogleAuthenticator = 1011,
  VerifyGoogleFACode = 1012,
  LOGINDATA = 2001,  // carries Login
  SENDEVENT = 2002,  // carries SendEvent
};

// The enumeration name of a message id ("LOGINDATA"); the decimal number for any other value.
std::string PHPMessageTypeName(int32_t messageType);

class StaticHelper;

// The values StaticHelper keeps for its game (engine/game_context.h).
struct StaticHelperShared {
  std::string baseRequestURL = "http://127.0.0.1:8080/api/sendMessage";
  std::string rc4pwd = "K4827_tavro_secretwork";
  std::string advertisingIdPath{};
};

class StaticHelper {
 public:
  static StaticHelperShared& Shared() { return engine::CurrentGameContext().Get<StaticHelperShared>(); }
  static std::string& baseRequestURL() { return Shared().baseRequestURL; }
  static std::string& rc4pwd() { return Shared().rc4pwd; }  // secret: never logged
  // Where the per-installation advertising id is kept; empty: no place, the id is "DEFAULT".
  static std::string& advertisingIdPath() { return Shared().advertisingIdPath; }

  // Reads "server.url", "server.message_key" and "server.des_iv" and keeps the advertising id
  // under dataDir. Returns false with a message naming the setting when a value is unusable
  // (the key must be non-empty ASCII, the IV 16 hex digits); the link then keeps its defaults.
  static bool Configure(const engine::Settings& settings, const std::string& dataDir, std::string* error);

  // The device's advertising identifier: created once per installation and kept in the data
  // directory; "DEFAULT" when it cannot be read or created, "none" when it is empty.
  static std::string GetAdvertisingId();
};

// base + "api/sendMessage", with one slash between them.
std::string MessageEndpoint(std::string_view baseAddress);

}  // namespace SecurityHelper
