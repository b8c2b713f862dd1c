#pragma once
// The event request (message id 2002): asks the server whether an event may be passed on.
// Like the login, the handler stored last receives every reply, and is never cleared.
#include <functional>
#include <string>

#include "engine/http.h"
#include "net/bytes.h"
#include "net/proto/MessageData.pb.h"
#include "engine/singleton.h"

class RequestSendEvent : public Singleton<RequestSendEvent> {
 public:
  using SendEventHandler = std::function<void(const protobuf::SendEvent& data)>;

  explicit RequestSendEvent(bool isPersistent = true) : Singleton(isPersistent) {}

  SendEventHandler reqAction;  // the handler of the next reply

  void ReqSendEvent(const std::string& _sendEventName, SendEventHandler _action);
  // The transport's callback: parses the reply, calls the stored handler, then logs.
  void CB_ReqSendEvent(const Bytes& msgData);

  void OnDestroy() override;

 private:
  engine::HttpRequestGroup requests_;  // cancelled when this service goes away
};
