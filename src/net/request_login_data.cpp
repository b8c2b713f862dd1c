/*
 * Builds the login message from the clock, the settings and the advertising id, and gives it to
 * the transport found in the scene. The reply comes back through CB_ReqLoginData, which parses it
 * and calls the handler held in callback. A failure on the way is logged and the handler is not
 * told.
 */
#include "net/request_login_data.h"

#include "engine/log.h"
#include "engine/scene.h"
#include "engine/settings.h"
#include "engine/wall_clock.h"
#include "net/date_time_forms.h"
#include "net/message_wire.h"
#include "net/pb_request_manager.h"
#include "net/php_message_script.h"
#include "net/static_helper.h"

using SecurityHelper::PHPMessageType;
using SecurityHelper::StaticHelper;

void RequestLoginData::ReqLoginData(LoginHandler _action) {
  // Stored before the transport is looked up: even when nothing can be sent, the new handler is in
  // place and receives the reply of an earlier request still under way.
  callback = std::move(_action);
  const engine::Services& services = scene().services();
  protobuf::Login login;
  login.set_firstlogintime(FormatInvariant(CivilUtcNow(*services.clock)));
  login.set_version(services.settings->Get("app.version"));
  login.set_appid(services.settings->Get("app.id"));
  login.set_clientid(StaticHelper::GetAdvertisingId());
  engine::log::Info("login data =>" + login.firstlogintime());

  PhpMessageScript* transport = PhpMessageScript::FindIn(scene());
  if (transport == nullptr) {
    engine::log::Error("ReqLoginData: no PhpMessageScript is running; the login is not sent");
    return;
  }
  // The lambda holds a bare this, so the request is owned by requests_, which OnDestroy cancels
  // before this service is gone.
  transport->SendMessage(login, static_cast<int32_t>(PHPMessageType::LOGINDATA),
                         [this](const Bytes& msgData) { CB_ReqLoginData(msgData); }, &requests_);
}

void RequestLoginData::CB_ReqLoginData(const Bytes& msgData) {
  protobuf::Login data;
  if (!ParseMessage(msgData, data)) {
    engine::log::Error("CB_ReqLoginData: the reply does not parse as a Login message");
    return;
  }
  engine::log::Info("login data : time =>" + data.firstlogintime() + ", err:" + std::to_string(data.err()));
  // A copy: the handler may send a new request, which replaces the stored one mid-call.
  if (auto handler = callback) handler(data);
}

void RequestLoginData::OnDestroy() {
  requests_.CancelAll();
  // The facade may be wired to another login service, whose pointer has to stay.
  if (PBRequestManager::Instance() && PBRequestManager::Instance()->loginHandler == this)
    PBRequestManager::Instance()->loginHandler = nullptr;
  Singleton::OnDestroy();
}
