#include "server/message_handlers.h"

#include <charconv>
#include <optional>

#include "net/message_envelope.h"
#include "net/message_wire.h"
#include "net/static_helper.h"

namespace {

using SecurityHelper::PHPMessageType;

std::optional<int32_t> ParseMessageId(const std::string& text) {
  int32_t value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
  return value;
}

const std::string* FormValue(const httplib::Params& form, const std::string& key) {
  const auto it = form.lower_bound(key);  // the first of repeated fields, as sent
  return it == form.end() || it->first != key ? nullptr : &it->second;
}

MessageReply Refuse(std::string reason) { return {false, {}, std::move(reason)}; }

}  // namespace

protobuf::Login AnswerLogin(const protobuf::Login& request, ReplyContext& context) {
  protobuf::Login reply;
  const std::optional<std::string> installTime = context.records.RecordLogin(
      {request.clientid(), request.appid(), request.version(), context.playerId}, context.nowText);
  if (!installTime) {
    reply.set_err(1);
    return reply;
  }
  reply.set_firstlogintime(*installTime);
  reply.set_err(0);
  reply.set_difficulty(context.config.difficulty);
  reply.set_difratio(context.config.difRatio);
  return reply;
}

protobuf::SendEvent AnswerEvent(const protobuf::SendEvent& request, ReplyContext& context) {
  protobuf::SendEvent reply;
  const bool allowed = IsEventAllowed(context.config, request.eventname());
  context.records.RecordEvent(request.clientid(), request.eventname(), allowed, context.nowText);
  reply.set_eventname(request.eventname());
  reply.set_eventstatus(allowed ? 1 : 0);
  reply.set_err(0);
  return reply;
}

MessageReply AnswerMessageForm(const httplib::Params& form, const ServerConfig& config, ServerRecords& records,
                               const std::string& nowText) {
  const std::string* idText = FormValue(form, "messageID");
  const std::string* envelope = FormValue(form, "messageData");
  if (!idText || !envelope) return Refuse("the form lacks messageID or messageData");
  const std::optional<int32_t> messageId = ParseMessageId(*idText);
  if (!messageId) return Refuse("messageID is not a number");
  const bool login = *messageId == static_cast<int32_t>(PHPMessageType::LOGINDATA);
  if (!login && *messageId != static_cast<int32_t>(PHPMessageType::SENDEVENT))
    return Refuse("unknown message id " + std::to_string(*messageId));

  // The empty envelope is the empty message: every field at its default.
  std::optional<Bytes> bytes = envelope->empty() ? Bytes{} : OpenEnvelope(*envelope, config.messageKey);
  if (!bytes) return Refuse("messageData is not a message envelope");

  const std::string* playerId = FormValue(form, "playerID");
  ReplyContext context{config, records, nowText, playerId ? *playerId : std::string()};
  if (login) {
    protobuf::Login request;
    if (!ParseMessage(*bytes, request)) return Refuse("messageData is not a Login message");
    return {true, SealEnvelope(AnswerLogin(request, context), config.messageKey), {}};
  }
  protobuf::SendEvent request;
  if (!ParseMessage(*bytes, request)) return Refuse("messageData is not a SendEvent message");
  return {true, SealEnvelope(AnswerEvent(request, context), config.messageKey), {}};
}
