#pragma once
// A start-up component that sends a login of its own when its scene starts and keeps what the
// reply says in process-wide state that nothing else reads. The attribution gate's state, not
// this one's, drives the game. Note that its login replaces the gate's stored handler (the
// request handler keeps only the newest), so a scene that carries it leaves the gate without
// replies.
#include <cstdint>
#include <optional>

#include "engine/object.h"
#include "net/date_time_forms.h"
#include "net/proto/MessageData.pb.h"

class LoginManager : public engine::Component {
 public:
  static inline std::optional<LocalDateTime> installTime;  // from the last applied reply
  static inline bool isServerController = false;       // set once this component asked for a login
  static inline bool isSimple = false;                 // the last applied reply had difficulty 1
  static inline float difRatioa = 0.0f;                // the last applied reply's difRatio

  void Awake() override;
  void Start() override { TrackStartLevelTime(); }
  void OnDestroy() override;  // logs a login that is still without its reply (abandoned at quit)

  static void TrackStartLevelTime();
  static void PBLoginCallBack(const protobuf::Login& data);

  // Back to the start state of a process (for tests and tools that run several games).
  static void ResetState();

 private:
  static inline LoginManager* active_ = nullptr;  // whose scene's store and settings the statics use
  static inline bool awaitingReply_ = false;      // a login went out and no reply reached the callback
};
