/*
 * Builds the roller-coaster scene from content and lets a host drive it through Frame,
 * PressControl and Quit. Create makes the services first, then a scene that borrows them by
 * pointer, then the ride on the scene's root object; a failure on the way gives up the half-built
 * session. The back button just raises a flag, which the host collects with TakeSwitchRequest, so
 * the scene is not torn down from inside its own update.
 */
#include "app/host/coaster_session.h"

#include "coaster/battle_scene_manager.h"
#include "engine/language.h"
#include "engine/localization.h"
#include "engine/log.h"
#include "engine/random.h"
#include "engine/resources.h"
#include "engine/scene.h"
#include "engine/settings.h"
#include "engine/ui.h"
#include "simulation/game_component_types.h"
#include "ui/language_choice.h"

std::unique_ptr<CoasterSession> CoasterSession::Create(const CoasterOptions& options, const engine::Settings& settings,
                                                       std::string* error) {
  // The constructor is private, which std::make_unique cannot reach. Each early return below
  // destroys the session and whatever it already holds.
  std::unique_ptr<CoasterSession> session(new CoasterSession());
  // A copy, so the scene's pointer to the settings does not depend on the caller's object.
  session->settings_ = std::make_unique<engine::Settings>(settings);
  session->resources_ = std::make_unique<engine::Resources>(options.contentDir);
  engine::RegisterBuiltinComponentTypes(*session->resources_);
  RegisterGameComponentTypes(*session->resources_);  // the rider's Customer component
  if (!session->resources_->LoadAll(error)) return nullptr;
  session->localization_ = std::make_unique<engine::Localization>();
  if (!session->localization_->LoadLanguages(options.contentDir + "/localization", engine::ShippedLanguages(), error))
    return nullptr;
  ApplyStartLanguage(*session->localization_, settings.Get("ui.language"), nullptr, options.systemLocales);
  session->random_ = std::make_unique<engine::Random>(options.seed);

  engine::Services services;  // no store, clock, audio or network: the coaster keeps nothing
  services.random = session->random_.get();
  services.resources = session->resources_.get();
  services.localization = session->localization_.get();
  services.settings = session->settings_.get();
  session->scene_ = std::make_unique<engine::Scene>(services);
  engine::Scene& scene = *session->scene_;
  scene.input().SetScreenSize(540, 960);

  // The event system first, so a press is handled before the ride looks at the pointer.
  scene.CreateObject("EventSystem")->AddComponent<engine::EventSystem>();
  engine::GameObject* root = session->resources_->Instantiate(scene, "Scenes/Coaster");
  if (!root) {
    *error = "the content has no roller-coaster scene (Scenes/Coaster)";
    return nullptr;
  }
  session->canvas_ = root->FindDeep("UICanvas");
  engine::GameObject* back = root->FindDeep("BackToGymButton");
  engine::Button* backButton = back ? back->GetComponent<engine::Button>() : nullptr;
  // PressControl searches below canvas_ and the listener is added to backButton, so neither may be
  // null past this point.
  if (!session->canvas_ || !backButton) {
    *error = "the coaster scene has no UICanvas with a BackToGymButton";
    return nullptr;
  }
  session->coaster_ = AttachBattleSceneManager(*root, error);
  if (!session->coaster_) return nullptr;
  // The listener lives on a button in the scene this session owns, so the plain pointer stays
  // valid while it can be called.
  CoasterSession* raw = session.get();
  backButton->onClick.AddListener([raw] { raw->backRequested_ = true; });
  return session;
}

CoasterSession::~CoasterSession() {
  scene_.reset();  // components may use the services while they are destroyed
}

// A finger put down by PressControl is seen down by this step and lifted after it, so the scene
// sees the release in the next one.
void CoasterSession::Frame(float realDelta) {
  scene_->Frame(realDelta);
  finger_.ReleaseAfterFrame(scene_->input());
}

void CoasterSession::Pause(bool paused) { scene_->Pause(paused); }

void CoasterSession::Quit() { scene_->Quit(); }

bool CoasterSession::PressControl(const std::string& name) {
  return finger_.Press(scene_->input(), canvas_->FindDeep(name));
}

// Leaves next untouched when nothing is pending; several presses before a call count as one
// request.
bool CoasterSession::TakeSwitchRequest(SceneChoice* next) {
  if (!backRequested_) return false;
  backRequested_ = false;
  *next = SceneChoice::Gym;
  return true;
}

nlohmann::json CoasterSession::Report() const {
  const BattleSceneManager& c = *coaster_;
  return nlohmann::json{
      {"scene", "coaster"},
      {"gold", c.gold},
      {"totalLevel", c.totalLevel},
      {"process", c.process},
      {"ticketPrice", c.ticketPrice},
      {"speedRate", c.speedRate},
      {"carsCount", c.carsCount},
      {"stationCustomerCapacity", c.stationCustomerCapacity},
      {"queueCustomerCapacity", c.queueCustomerCapacity},
      {"newComeCustomerGap", c.newComeCustomerGap},
      {"queueCount", c.QueueCustomerList.size()},
      {"stationCount", c.StationCustomerList.size()},
      {"onTrainCount", c.OnTrainCustomerList.size()},
      {"leaveCount", c.LeaveCustomerList.size()},
      {"ridesCompleted", c.ridesCompleted},
      {"ridersCarried", c.ridersCarried},
      {"gameSeconds", scene_->time().time},
  };
}
