#include "net/login_manager.h"

#include "engine/log.h"
#include "net/login_reply.h"
#include "engine/prefs_store.h"
#include "engine/scene.h"
#include "engine/settings.h"
#include "net/pb_request_manager.h"

void LoginManager::Awake() { active_() = this; }

void LoginManager::OnDestroy() {
  if (active_() != this) return;
  // Quitting drops the request with the scene; without this line a login that never came back
  // (a slow or unreachable server) would leave no trace of why the session had no server state.
  if (awaitingReply_())
    engine::log::Warn("LoginManager: the scene ends before the login got a reply; the login is abandoned");
  awaitingReply_() = false;
  active_() = nullptr;
}

void LoginManager::TrackStartLevelTime() {
  if (active_() != nullptr && active_()->scene().services().prefs != nullptr)
    (void)active_()->scene().services().prefs->GetString("InstallTime");  // read, as ever; unused
  if (PBRequestManager::Instance() && PBRequestManager::Instance()->loginHandler) {
    PBRequestManager::Instance()->RequestLogin(PBLoginCallBack);
    awaitingReply_() = true;
  }
  isServerController() = true;
}

void LoginManager::PBLoginCallBack(const protobuf::Login& data) {
  awaitingReply_() = false;
  if (active_() == nullptr) {
    engine::log::Error("LoginManager.PBLoginCallBack: no LoginManager is running; the reply is dropped");
    return;
  }
  constexpr const char* kWho = "LoginManager.PBLoginCallBack";
  const std::optional<LoginReplyResult> reply =
      TakeLoginReplyTime(data, active_()->scene().services(), "SecurityInstallTime", kWho);
  if (!reply) return;
  installTime() = reply->installTime;
  engine::log::Error("3  installTimeStr ============" + reply->installTimeText);
  TakeLoginReplyDifficulty(data, kWho, &isSimple(), &difRatioa());
}

void LoginManager::ResetState() {
  installTime().reset();
  isServerController() = false;
  isSimple() = false;
  difRatioa() = 0.0f;
  awaitingReply_() = false;
}
