/*
 * Posts one protobuf message as a form and turns the reply body back into message bytes.
 * SendMessage seals the message and starts the request, and its completion passes the response to
 * HandleReply, which opens the envelope. Both directions read the key from StaticHelper at the
 * moment they run, so StaticHelper::Configure has to come before the first request for the
 * configured key and address to apply.
 */
#include "net/php_message_script.h"

#include "engine/log.h"
#include "engine/prefs_store.h"
#include "engine/scene.h"
#include "net/message_envelope.h"
#include "net/static_helper.h"

using SecurityHelper::PHPMessageTypeName;
using SecurityHelper::StaticHelper;

PhpMessageScript* PhpMessageScript::FindIn(engine::Scene& scene) {
  PhpMessageScript* found = nullptr;
  // The walk visits the remaining components after a match too; the null test keeps the first one
  // found.
  scene.ForEachComponent([&](engine::Component* c) {
    if (found == nullptr) found = dynamic_cast<PhpMessageScript*>(c);
  });
  return found;
}

std::string PhpMessageScript::SerializePB(const google::protobuf::Message& pb) {
  return SealEnvelope(pb, StaticHelper::rc4pwd());
}

std::optional<Bytes> PhpMessageScript::DeSerialize(const std::string& msg) {
  return OpenEnvelope(msg, StaticHelper::rc4pwd());
}

void PhpMessageScript::SendMessage(const google::protobuf::Message& pb, int32_t messageType,
                                   EventHandler alarmEventHandler, engine::HttpRequestGroup* owner) {
  const engine::Services& services = scene().services();
  // A missing store and a missing "PID" both give an empty playerID, and the request is still
  // sent.
  const std::string playerId = services.prefs ? services.prefs->GetString("PID", "") : std::string();
  const engine::FormFields form = {
      {"playerID", playerId},
      {"messageID", std::to_string(messageType)},
      {"messageData", SerializePB(pb)},
  };
  // A missing client is reported through HandleReply as a response holding only an error text,
  // before SendMessage returns.
  if (services.http == nullptr) {
    engine::HttpResponse noClient;
    noClient.error = "no HTTP client is available";
    HandleReply(messageType, alarmEventHandler, noClient);
    return;
  }
  engine::HttpRequestGroup& group = owner ? *owner : requests_;
  // The completion captures no transport: the request may outlive it when another owner holds it.
  group.PostForm(*services.http, StaticHelper::baseRequestURL(), form,
                 [messageType, handler = std::move(alarmEventHandler)](const engine::HttpResponse& r) {
                   HandleReply(messageType, handler, r);
                 });
}

void PhpMessageScript::HandleReply(int32_t messageType, const EventHandler& handler,
                                   const engine::HttpResponse& response) {
  if (!response.ok()) {
    engine::log::Warn("CallBack Fail messageType =" + PHPMessageTypeName(messageType));
    engine::log::Warn("handshake. err details " + response.error);
    return;
  }
  std::optional<Bytes> message = DeSerialize(response.body);
  // A successful HTTP status does not prove an envelope. The log gets the body's size, not its
  // text.
  if (!message) {
    engine::log::Error("SendMessage " + PHPMessageTypeName(messageType) +
                       ": the reply is not a message envelope (" +
                       std::to_string(response.body.size()) + " bytes)");
    return;
  }
  if (handler) handler(*message);
}

void PhpMessageScript::OnDestroy() { requests_.CancelAll(); }
