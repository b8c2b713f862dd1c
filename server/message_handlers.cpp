#include "server/message_handlers.h"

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
