#pragma once
// A start-up component that sends a login of its own when its scene starts and keeps what the
// reply says in state of its game that nothing else reads. The attribution gate's state, not
// this one's, drives the game. Note that its login replaces the gate's stored handler (the
// request handler keeps only the newest), so a scene that carries it leaves the gate without
// replies.
#include <cstdint>
#include <optional>

#include "engine/game_context.h"
#include "engine/object.h"
#include "net/date_time_forms.h"
#include "net/proto/MessageData.pb.h"

class LoginManager;

// The values LoginManager keeps for its game (engine/game_context.h).
struct LoginManagerShared {
  std::optional<LocalDateTime> installTime{};
  bool isServerController = false;
  bool isSimple = false;
  float difRatioa = 0.0f;
  LoginManager* active_ = nullptr;
  bool awaitingReply_ = false;
};

class LoginManager : public engine::Component {
 public:
  static LoginManagerShared& Shared() { return engine::CurrentGameContext().Get<LoginManagerShared>(); }
  static std::optional<LocalDateTime>& installTime() { return Shared().installTime; }  // from the last applied reply
  static bool& isServerController() { return Shared().isServerController; }  // set once this component asked for a login
  static bool& isSimple() { return Shared().isSimple; }  // the last applied reply had difficulty 1
  static float& difRatioa() { return Shared().difRatioa; }  // the last applied reply's difRatio

  void Awake() override;
  void Start() override { TrackStartLevelTime(); }
  void OnDestroy() override;  // logs a login that is still without its reply (abandoned at quit)

  static void TrackStartLevelTime();
  static void PBLoginCallBack(const protobuf::Login& data);

  // Back to the start state of a process (for tests and tools that run several games).
  static void ResetState();

 private:
  static LoginManager*& active_() { return Shared().active_; }  // whose scene's store and settings these use
  static bool& awaitingReply_() { return Shared().awaitingReply_; }  // a login went out and no reply reached the callback
};
