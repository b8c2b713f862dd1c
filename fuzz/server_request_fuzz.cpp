// The reference server's answer to POST /api/sendMessage, from the form body on. The first byte
// picks the entry: 0 the form body as sent; 1 a login and 2 an event whose message bytes are the
// rest, sealed here, so the parser behind the cipher is reached directly.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/log.h"
#include "net/base64.h"
#include "net/crypto_base.h"
#include "server/form_decoding.h"
#include "server/log_text.h"
#include "server/message_handlers.h"
#include "server/server_records.h"

namespace {

ServerRecords& Records() {
  // Small caps keep a long run's memory flat and run the pruning often.
  static std::unique_ptr<ServerRecords> records = ServerRecords::Open(":memory:", {64, 64}, nullptr);
  return *records;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  engine::log::Configure(engine::log::Level::Error);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  static const ServerConfig config;
  const std::string rest(reinterpret_cast<const char*>(data) + 1, size - 1);
  httplib::Params form;
  switch (data[0] % 3) {
    case 0:
      ParseForm(rest, form);
      break;
    default: {
      const Bytes bytes(rest.begin(), rest.end());
      form = {{"playerID", "p"},
              {"messageID", data[0] % 3 == 1 ? "2001" : "2002"},
              {"messageData", CryptoBase::Instance().rc4_crypt(config.messageKey, Base64Encode(bytes))}};
    }
  }
  const MessageReply reply = AnswerMessageForm(form, config, Records(), "2024-03-07 17:05:09");
  if (reply.accepted && reply.body.empty()) __builtin_trap();  // a reply always carries err
  if (!reply.accepted && reply.reason.empty()) __builtin_trap();
  (void)EscapeForLog(rest);
  return 0;
}
