#pragma once
// What the server answers, apart from HTTP: one function per message id, from the parsed
// request to the reply message.
#include <string>

#include <httplib.h>

#include "net/proto/MessageData.pb.h"
#include "server/server_config.h"
#include "server/server_records.h"

struct ReplyContext {
  const ServerConfig& config;
  ServerRecords& records;
  std::string nowText;   // the server's UTC time, "yyyy-MM-dd HH:mm:ss"
  std::string playerId;  // the form's "playerID"
};

// The install time kept for the client (first seen), the configured difficulty and ratio,
// err 0; err 1 and no install time when the records fail.
protobuf::Login AnswerLogin(const protobuf::Login& request, ReplyContext& context);
// The event name echoed, eventStatus 1 when the configuration lets it through (else 0), err 0.
protobuf::SendEvent AnswerEvent(const protobuf::SendEvent& request, ReplyContext& context);

// What POST /api/sendMessage answers: a sealed reply envelope, or a refusal and its reason.
struct MessageReply {
  bool accepted = false;
  std::string body;    // the reply envelope when accepted
  std::string reason;  // why not, when refused (plain ASCII; numbers from the request only)
};

// The reply to one message form (fields "playerID", "messageID", "messageData"): opens the
// envelope with the configured key, answers login or event, seals the reply.
MessageReply AnswerMessageForm(const httplib::Params& form, const ServerConfig& config, ServerRecords& records,
                               const std::string& nowText);
