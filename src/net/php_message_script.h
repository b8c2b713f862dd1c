#pragma once
// The transport of the server link: one message out as a POSTed form, its reply back as bytes.
// The form has three fields in this order: "playerID" (the store's "PID", empty when absent),
// "messageID" (decimal) and "messageData" (the envelope, see message_envelope.h). The reply
// body is an envelope of the same kind. Failures are logged here and never reach the callback.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "engine/http.h"
#include "engine/object.h"
#include "net/bytes.h"

namespace engine {
class Scene;
}
namespace google::protobuf {
class Message;
}

class PhpMessageScript : public engine::Component {
 public:
  using EventHandler = std::function<void(const Bytes& msgData)>;

  // The transport among the running services of scene (the first one); nullptr when none runs.
  static PhpMessageScript* FindIn(engine::Scene& scene);

  // Starts one request and returns at once. alarmEventHandler (may be empty) runs later, on the
  // main thread, with the reply's message bytes, at most once. The request belongs to owner
  // (the transport itself when nullptr): when the owner goes away first, the request is
  // cancelled and nothing is called.
  void SendMessage(const google::protobuf::Message& pb, int32_t messageType,
                   EventHandler alarmEventHandler, engine::HttpRequestGroup* owner = nullptr);

  // The envelope of pb under the shared key (StaticHelper::rc4pwd()).
  static std::string SerializePB(const google::protobuf::Message& pb);
  // The message bytes of an envelope; none when it is not one.
  static std::optional<Bytes> DeSerialize(const std::string& msg);

  void OnDestroy() override;

  // The reply of one request as the transport judges it: logs each failure and passes the
  // message bytes on only for a successful, decodable reply.
  static void HandleReply(int32_t messageType, const EventHandler& handler,
                          const engine::HttpResponse& response);

 private:
  engine::HttpRequestGroup requests_;  // requests sent without an owner of their own
};
