/*
 * Asks the server about one named event, along the same path as the login request. ReqSendEvent
 * fills the message and hands it to the scene's transport, and CB_ReqSendEvent parses the reply
 * and calls the handler held in reqAction. When no transport runs or the reply does not parse, the
 * handler is not called and the log has the only trace.
 */
#include "net/request_send_event.h"

#include "engine/log.h"
#include "engine/scene.h"
#include "engine/settings.h"
#include "net/message_wire.h"
#include "net/pb_request_manager.h"
#include "net/php_message_script.h"
#include "net/static_helper.h"

using SecurityHelper::PHPMessageType;
using SecurityHelper::StaticHelper;

void RequestSendEvent::ReqSendEvent(const std::string& _sendEventName, SendEventHandler _action) {
  // Replaced first, so an earlier request still under way answers to this handler even if the new
  // event cannot be sent.
  reqAction = std::move(_action);
  const engine::Services& services = scene().services();
  protobuf::SendEvent event;
  event.set_appid(services.settings->Get("app.id"));
  event.set_version(services.settings->Get("app.version"));
  event.set_clientid(StaticHelper::GetAdvertisingId());
  event.set_eventname(_sendEventName);

  PhpMessageScript* transport = PhpMessageScript::FindIn(scene());
  if (transport == nullptr) {
    engine::log::Error("ReqSendEvent: no PhpMessageScript is running; the event is not sent");
    return;
  }
  // Passing requests_ as owner ties the request to this service, whose bare this the lambda uses.
  transport->SendMessage(event, static_cast<int32_t>(PHPMessageType::SENDEVENT),
                         [this](const Bytes& msgData) { CB_ReqSendEvent(msgData); }, &requests_);
}

void RequestSendEvent::CB_ReqSendEvent(const Bytes& msgData) {
  protobuf::SendEvent data;
  if (!ParseMessage(msgData, data)) {
    engine::log::Error("CB_ReqSendEvent: the reply does not parse as a SendEvent message");
    return;
  }
  // A copy: the handler may send a new request, which replaces the stored one mid-call.
  if (auto handler = reqAction) handler(data);
  // Reads only the local data, so a handler that replaced reqAction has no effect on this line.
  engine::log::Info("sendevent data : EventStatus =>" + std::to_string(data.eventstatus()) +
                    ", err:" + std::to_string(data.err()) + ", eventName:" + data.eventname());
}

void RequestSendEvent::OnDestroy() {
  requests_.CancelAll();
  // Cleared only if the facade still points here; another event service wired to it stays in use.
  if (PBRequestManager::Instance() && PBRequestManager::Instance()->eventHandler == this)
    PBRequestManager::Instance()->eventHandler = nullptr;
  Singleton::OnDestroy();
}
