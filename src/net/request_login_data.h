#pragma once
// The login request (message id 2001): tells the server which app, version and device starts,
// and hands the parsed reply to the handler stored last. A new request replaces the stored
// handler, so every reply, earlier requests' included, goes to the newest one; it is never
// cleared.
#include <functional>

#include "engine/http.h"
#include "net/bytes.h"
#include "net/proto/MessageData.pb.h"
#include "engine/singleton.h"

class RequestLoginData : public Singleton<RequestLoginData> {
 public:
  using LoginHandler = std::function<void(const protobuf::Login& data)>;

  explicit RequestLoginData(bool isPersistent = true) : Singleton(isPersistent) {}

  LoginHandler callback;  // the handler of the next reply

  void ReqLoginData(LoginHandler _action);
  // The transport's callback: parses the reply, logs it, and calls the stored handler.
  void CB_ReqLoginData(const Bytes& msgData);

  void OnDestroy() override;

 private:
  engine::HttpRequestGroup requests_;  // cancelled when this service goes away
};
