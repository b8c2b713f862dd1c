#pragma once
// What the server answers, apart from HTTP: one function per message id, from the parsed
// request to the reply message.
#include <functional>
#include <optional>
#include <string>

#include <httplib.h>

#include "net/proto/MessageData.pb.h"
#include "server/server_config.h"
#include "server/server_records.h"

// The reply to a login once its record is written: the install time kept for the client
// (first seen), the configured difficulty and ratio, err 0; err 1 and no install time when the
// records failed.
protobuf::Login LoginReply(const std::optional<std::string>& installTime, const ServerConfig& config);
// The event name echoed, eventStatus 1 when the configuration lets it through (else 0), err 0.
protobuf::SendEvent EventReply(const std::string& eventName, bool allowed);

// What POST /api/sendMessage answers: a sealed reply envelope, or a refusal and its reason.
struct MessageReply {
  bool accepted = false;
  std::string body;    // the reply envelope when accepted
  std::string reason;  // why not, when refused (plain ASCII; numbers from the request only)
};

// The reply to one message form (fields "playerID", "messageID", "messageData"): opens the
// envelope with the configured key, records the login or event, seals the reply. done runs
// once: at once for a refusal, else on the records' writer thread when the record is written.
// config must outlive the call.
void AnswerMessageFormLater(const httplib::Params& form, const ServerConfig& config, ServerRecords& records,
                            std::string nowText, std::function<void(MessageReply)> done);
// The same, waiting for the reply.
MessageReply AnswerMessageForm(const httplib::Params& form, const ServerConfig& config, ServerRecords& records,
                               const std::string& nowText);
