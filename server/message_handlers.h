#pragma once
// What the server answers, apart from HTTP: one function per message id, from the parsed
// request to the reply message.
#include <string>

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
