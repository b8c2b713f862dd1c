#include "server/message_handlers.h"

#include <charconv>
#include <initializer_list>
#include <future>
#include <optional>

#include "net/message_envelope.h"
#include "net/message_wire.h"
#include "net/static_helper.h"

namespace {

using SecurityHelper::PHPMessageType;

// Takes the whole text or nothing: "12" parses, while "12x", " 12", "+12", an empty text and
// 99999999999 (over int32) give nullopt.
std::optional<int32_t> ParseMessageId(const std::string& text) {
  int32_t value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
  return value;
}

// Null means the field is absent; one sent empty gives a pointer to an empty string. The pointer
// leads into form and lasts no longer than it.
const std::string* FormValue(const httplib::Params& form, const std::string& key) {
  const auto it = form.lower_bound(key);  // the first of repeated fields, as sent
  return it == form.end() || it->first != key ? nullptr : &it->second;
}

MessageReply Refuse(std::string reason) { return {false, {}, std::move(reason)}; }

// The first of the named texts that is longer than the records keep, as the refusal's reason.
std::optional<std::string> OverlongText(std::initializer_list<std::pair<const char*, const std::string*>> texts) {
  for (const auto& [name, text] : texts)
    if (text->size() > ServerRecords::kMaxTextBytes)
      return std::string(name) + " is over " + std::to_string(ServerRecords::kMaxTextBytes) + " bytes";
  return std::nullopt;
}

}  // namespace

protobuf::Login LoginReply(const std::optional<std::string>& installTime, const ServerConfig& config) {
  protobuf::Login reply;
  if (!installTime) {
    reply.set_err(1);
    return reply;
  }
  reply.set_firstlogintime(*installTime);
  reply.set_err(0);
  reply.set_difficulty(config.difficulty);
  reply.set_difratio(config.difRatio);
  return reply;
}

protobuf::SendEvent EventReply(const std::string& eventName, bool allowed) {
  protobuf::SendEvent reply;
  reply.set_eventname(eventName);
  reply.set_eventstatus(allowed ? 1 : 0);
  reply.set_err(0);
  return reply;
}

void AnswerMessageFormLater(const httplib::Params& form, const ServerConfig& config, ServerRecords& records,
                            std::string nowText, std::function<void(MessageReply)> done) {
  const std::string* idText = FormValue(form, "messageID");
  const std::string* envelope = FormValue(form, "messageData");
  if (!idText || !envelope) return done(Refuse("the form lacks messageID or messageData"));
  const std::optional<int32_t> messageId = ParseMessageId(*idText);
  if (!messageId) return done(Refuse("messageID is not a number"));
  const bool login = *messageId == static_cast<int32_t>(PHPMessageType::LOGINDATA);
  if (!login && *messageId != static_cast<int32_t>(PHPMessageType::SENDEVENT))
    return done(Refuse("unknown message id " + std::to_string(*messageId)));

  // The empty envelope is the empty message: every field at its default.
  std::optional<Bytes> bytes = envelope->empty() ? Bytes{} : OpenEnvelope(*envelope, config.messageKey);
  if (!bytes) return done(Refuse("messageData is not a message envelope"));

  static const std::string kNoPlayer;
  const std::string* playerId = FormValue(form, "playerID");
  if (!playerId) playerId = &kNoPlayer;
  if (login) {
    protobuf::Login request;
    if (!ParseMessage(*bytes, request)) return done(Refuse("messageData is not a Login message"));
    if (auto overlong = OverlongText({{"clientId", &request.clientid()}, {"appId", &request.appid()},
                                      {"version", &request.version()}, {"playerID", playerId}}))
      return done(Refuse(*overlong));
    ServerRecords::Login record{request.clientid(), request.appid(), request.version(), *playerId};
    return records.RecordLoginLater(
        std::move(record), std::move(nowText),
        [&config, done = std::move(done)](std::optional<std::string> installTime) {
          done({true, SealEnvelope(LoginReply(installTime, config), config.messageKey), {}});
        });
  }
  protobuf::SendEvent request;
  if (!ParseMessage(*bytes, request)) return done(Refuse("messageData is not a SendEvent message"));
  if (auto overlong = OverlongText({{"clientId", &request.clientid()}, {"eventName", &request.eventname()}}))
    return done(Refuse(*overlong));
  const bool allowed = IsEventAllowed(config, request.eventname());
  // The reply does not depend on the journal: a failed write is logged by the records.
  records.RecordEventLater(request.clientid(), request.eventname(), allowed, std::move(nowText),
                           [&config, name = request.eventname(), allowed, done = std::move(done)](bool) {
                             done({true, SealEnvelope(EventReply(name, allowed), config.messageKey), {}});
                           });
}

MessageReply AnswerMessageForm(const httplib::Params& form, const ServerConfig& config, ServerRecords& records,
                               const std::string& nowText) {
  // The wait keeps the promise in place until the callback has set it. Calling this on the
  // records' writer thread would block the very thread that has to answer.
  std::promise<MessageReply> reply;
  auto future = reply.get_future();
  AnswerMessageFormLater(form, config, records, nowText, [&reply](MessageReply r) { reply.set_value(std::move(r)); });
  return future.get();
}
