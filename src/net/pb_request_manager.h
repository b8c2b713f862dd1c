#pragma once
// The request facade: game code asks it for a login or an event request, and it passes the
// request on to the handler service configured for that kind. Without a configured handler the
// request is silently not sent and the caller's handler never runs.
#include <string>

#include "engine/game_context.h"
#include "engine/object.h"
#include "net/request_login_data.h"
#include "net/request_send_event.h"

class PBRequestManager;

// The values PBRequestManager keeps for its game (engine/game_context.h).
struct PBRequestManagerShared {
  PBRequestManager* Instance = nullptr;
};

class PBRequestManager : public engine::Component {
 public:
  static PBRequestManagerShared& Shared() { return engine::CurrentGameContext().Get<PBRequestManagerShared>(); }
  static PBRequestManager*& Instance() { return Shared().Instance; }  // the live facade, set at creation

  RequestLoginData* loginHandler = nullptr;  // may be absent; cleared when that service ends
  ::RequestSendEvent* eventHandler = nullptr;  // may be absent; cleared when that service ends

  PBRequestManager(RequestLoginData* login, ::RequestSendEvent* event)
      : loginHandler(login), eventHandler(event) {}

  void Awake() override { Instance() = this; }
  void OnDestroy() override {
    if (Instance() == this) Instance() = nullptr;
  }

  void RequestLogin(RequestLoginData::LoginHandler _action) {
    if (loginHandler) loginHandler->ReqLoginData(std::move(_action));
  }
  void RequestSendEvent(const std::string& _sendEventName, ::RequestSendEvent::SendEventHandler _action) {
    if (eventHandler) eventHandler->ReqSendEvent(_sendEventName, std::move(_action));
  }
};
