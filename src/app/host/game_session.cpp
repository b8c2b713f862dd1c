/*
 * Assembles the gym from its content, save, clock, settings and services, and steps it for a host.
 * Create loads the content, opens the store, makes the remaining services, then the scene that
 * borrows them, the service objects and last the gym itself; a failure in loading, opening or
 * building returns null. From then on each Frame delivers finished network replies, steps the
 * scene and lifts a pressed finger. Quit ends the scene, gives open requests a limited time and
 * flushes the save, while Report puts the current state into JSON.
 */
#include "app/host/game_session.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>

#include "ads/anti_cheating_helper.h"
#include "ads/ad_services.h"
#include "ads/attribution_sdk.h"
#include "ads/sdk_ads_manager.h"
#include "ads/simulated_ad_screen.h"
#include "engine/audio.h"
#include "engine/http.h"
#include "engine/language.h"
#include "engine/localization.h"
#include "engine/log.h"
#include "engine/prefs_store.h"
#include "engine/random.h"
#include "engine/resources.h"
#include "engine/settings.h"
#include "engine/ui_event_system.h"
#include "engine/wall_clock.h"
#include "app/host/network_objects.h"
#include "persistence/save_guard.h"
#include "persistence/time_manager.h"
#include "rewards/check_in_rules.h"
#include "rewards/turn_table.h"
#include "simulation/game_component_types.h"
#include "simulation/gym_content.h"
#include "simulation/gym_scene_manager.h"
#include "ui/language_choice.h"
#include "ui/sound_manager.h"

// Owns what the scene reaches through plain pointers, so it has to outlive the scene. store,
// ownClock and silentAudio stay null when the caller brings its own, offsetClock when no offset is
// asked for and http when nothing needs the network. offsetClock is declared after ownClock, on
// which it may be built, and so is destroyed before it.
struct GameSession::Services {
  std::unique_ptr<engine::PreferencesStore> store;
  std::unique_ptr<engine::WallClock> ownClock;
  std::unique_ptr<engine::WallClock> offsetClock;
  std::unique_ptr<engine::Random> random;
  std::unique_ptr<engine::Resources> resources;
  std::unique_ptr<engine::Localization> localization;
  std::unique_ptr<engine::SilentAudio> silentAudio;
  std::unique_ptr<engine::HttpClient> http;
  engine::Settings settings;
};

// An empty variable counts as unset. XDG_DATA_HOME=/data gives /data/gym; otherwise
// HOME=/home/player gives /home/player/.local/share/gym; with neither, the relative gym-data
// depends on the working directory.
std::string DefaultDataDir() {
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::string(xdg) + "/gym";
  if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.local/share/gym";
  return "gym-data";
}

std::string SaveStorePath(const std::string& dataDir) { return dataDir + "/prefs.sqlite"; }

namespace {

// The save: the injected store, an in-memory one, or the SQLite file in the data directory.
engine::PreferencesStore* OpenStore(const SessionOptions& options, std::unique_ptr<engine::PreferencesStore>* own,
                                    std::string* error) {
  // An injected store remains the caller's: own stays empty, so the session will not destroy it.
  // It also wins over inMemoryStore.
  if (options.store) return options.store;
  if (options.inMemoryStore) {
    *own = engine::MakeMemoryPreferencesStore();
    return own->get();
  }
  std::error_code ec;
  // A directory that already exists is not an error here, and with ec given a failure comes back
  // as a code instead of an exception.
  std::filesystem::create_directories(options.dataDir, ec);
  if (ec) {
    *error = "cannot create the data directory " + options.dataDir + ": " + ec.message();
    return nullptr;
  }
  *own = engine::OpenSqlitePreferencesStore(SaveStorePath(options.dataDir));
  return own->get();
}

// The prefabs and the translations of the content directory; false with the first problem.
bool LoadContent(const SessionOptions& options, std::unique_ptr<engine::Resources>* resources,
                 std::unique_ptr<engine::Localization>* localization, std::string* error) {
  *resources = std::make_unique<engine::Resources>(options.contentDir);
  engine::RegisterBuiltinComponentTypes(**resources);
  RegisterGameComponentTypes(**resources);
  if (!(*resources)->LoadAll(error)) return false;
  *localization = std::make_unique<engine::Localization>();
  // && stops at the first failure, so error keeps the message of the step that failed.
  return (*localization)->LoadLanguages(options.contentDir + "/localization", engine::ShippedLanguages(), error) &&
         CheckGymContent(**resources, error);
}

// The injected clock or the machine's, moved by the run's offset when it has one.
engine::WallClock* ChooseClock(const SessionOptions& options, std::unique_ptr<engine::WallClock>* own,
                               std::unique_ptr<engine::WallClock>* offset) {
  engine::WallClock* clock = options.clock;
  if (!clock) {
    *own = engine::MakeSystemWallClock();
    clock = own->get();
  }
  // Zero means no offset, so the clock is used as it is and offset stays empty.
  if (options.clockOffsetSeconds == 0.0) return clock;
  // The offset keeps its sign: -3600 sets the run one hour back. The cast drops any part finer
  // than the system clock's own tick.
  const auto by = std::chrono::duration_cast<std::chrono::system_clock::duration>(
      std::chrono::duration<double>(options.clockOffsetSeconds));
  *offset = std::make_unique<engine::OffsetWallClock>(*clock, by);
  return offset->get();
}

}  // namespace

bool GameSession::CreateServiceObjects(const SessionOptions& options, engine::WallClock* clock, std::string* error) {
  // Creation order is update order: the event system first, so presses are handled before the
  // game looks at the pointer; then the services the gym calls; the gym last.
  engine::Scene& scene = *scene_;
  scene.CreateObject("EventSystem")->AddComponent<engine::EventSystem>();
  scene.CreateObject("TimeManager")->AddComponent<TimeManager>();
  // The attribution and the ad simulations write one event log.
  auto sdkLog = std::make_shared<SdkEventLog>(
      options.dataDir.empty() ? std::string("/dev/null")
                              : (std::filesystem::path(options.dataDir) / kSdkEventLogFileName).string(),
      clock, &scene.time());
  NetworkSetup networkSetup{options.dataDir};
  networkSetup.sdkLog = sdkLog;
  if (options.connectToServer && !CreateNetworkObjects(scene, networkSetup, error)) return false;
  CreateSoundManager(scene);
  // A run without ads is complete here; this is success, not a failure.
  if (!options.withAdsManager) return true;
  AdServicesSetup ads;
  ads.log = sdkLog;
  ads.seed = options.seed;
  std::string adError;
  ads.simulation = AdSimulationSettings::FromSettings(services_->settings, &adError);
  // Problems with the ad settings arrive in adError, so the string is tested rather than the
  // returned value.
  if (!adError.empty()) {
    *error = adError;
    return false;
  }
  ads.playerCloses = options.playerClosesAds;
  ads.nativeProductsFile = options.contentDir + "/Ads/NativeAds.json";
  return CreateAdServices(scene, ads, error).has_value();
}

// Runs after CreateServiceObjects, so the gym finds its services in the scene and is updated after
// them.
bool GameSession::CreateGym(const SessionOptions& options, std::string* error) {
  engine::GameObject* gymRoot = services_->resources->Instantiate(*scene_, kGymScenePrefab);
  if (!gymRoot) {
    *error = "the content has no gym scene (Scenes/Gym)";
    return false;
  }
  gym_ = AttachGymSceneManager(*gymRoot, error);
  if (!gym_) return false;
  // Needs gym_, since the warning's panel and text belong to the gym's screen.
  gymRoot->AddComponent<SaveGuard>()->Bind(gym_->screen.SaveWarning, gym_->screen.SaveWarningText);
  if (options.withAdsManager) AttachNativeAdPanels(gym_->objects.UICanvas);
  return true;
}

std::unique_ptr<GameSession> GameSession::Create(const SessionOptions& options, const engine::Settings& settings,
                                                 std::string* error) {
  std::unique_ptr<GameSession> session(new GameSession());
  session->services_ = std::make_unique<Services>();
  Services& services = *session->services_;
  // A copy owned by the session: the scene is given its address below, so the caller's object may
  // go away.
  services.settings = settings;

  // Content first: a game that cannot start from its content never opens (or creates) the save.
  if (!LoadContent(options, &services.resources, &services.localization, error)) return nullptr;
  engine::PreferencesStore* store = OpenStore(options, &services.store, error);
  if (!store) return nullptr;
  ApplyStartLanguage(*services.localization, services.settings.Get("ui.language"), store, options.systemLocales);
  services.random = std::make_unique<engine::Random>(options.seed);
  engine::WallClock* clock = ChooseClock(options, &services.ownClock, &services.offsetClock);
  engine::AudioSystem* audio = options.audio;
  if (!audio) {
    services.silentAudio = std::make_unique<engine::SilentAudio>(options.contentDir);
    audio = services.silentAudio.get();
  }
  // The check-in asks the time service even when no login is sent, if the settings say so.
  const bool asksTimeService =
      ParseDaySource(services.settings.Get("checkin.day_source"), options.connectToServer) == DaySource::Service;
  // http stays null when neither the login nor the check-in needs it, which is why Frame and Quit
  // test it.
  if (options.connectToServer || asksTimeService)
    services.http = std::make_unique<engine::HttpClient>(engine::HttpOptionsFromSettings(services.settings));

  // Plain pointers into services_, or to the caller's store, clock and audio, which therefore must
  // live as long as the session.
  engine::Services sceneServices;
  sceneServices.clock = clock;
  sceneServices.random = services.random.get();
  sceneServices.prefs = store;
  sceneServices.resources = services.resources.get();
  sceneServices.localization = services.localization.get();
  sceneServices.audio = audio;
  sceneServices.settings = &services.settings;
  sceneServices.http = services.http.get();
  sceneServices.openUrl = options.openUrl;
  session->scene_ = std::make_unique<engine::Scene>(sceneServices);
  engine::Scene& scene = *session->scene_;
  scene.SetViewerFree(options.viewerFree);
  // Set only now because the time belongs to the scene, which did not exist when the silent player
  // was made; an injected audio system is left alone.
  if (services.silentAudio) services.silentAudio->SetTimeSource(&scene.time());
  scene.input().SetScreenSize(540, 960);

  if (!session->CreateServiceObjects(options, clock, error) || !session->CreateGym(options, error)) return nullptr;
  // The gym has loaded its save. Kept as the start-up backup once the first frame has used it,
  // so that a save the game cannot start from never pushes a good backup out; nor does one that
  // held values the game had to repair, since the backups may hold it as it was before the fault.
  const bool saveWorthBackingUp = session->gym_->saveData->RepairedValueCount() == 0;
  session->startUpBackupPending_ = saveWorthBackingUp;
  return session;
}

GameSession::~GameSession() {
  scene_.reset();  // components may use the services while they are destroyed
}

void GameSession::Frame(float realDelta) {
  // Before the step, so the scene can act in this same frame on replies that have arrived.
  if (services_->http) services_->http->DeliverCompleted();
  scene_->Frame(realDelta);
  finger_.ReleaseAfterFrame(scene_->input());
  // Runs after the first step and clears its flag, so the backup is asked for once per session.
  if (startUpBackupPending_) {
    startUpBackupPending_ = false;
    scene_->services().prefs->BackUpLoadedState();  // on the store's own thread
  }
}

void GameSession::Quit() {
  scene_->MakeContextCurrent();  // the values below are this game's
  scene_->Quit();
  // The scene quits first, so requests made on the way out can still be served.
  // headless.network_wait_s bounds the wait: 1.5 gives 1500 milliseconds.
  if (services_->http) {
    auto budget = std::chrono::duration<double>(services_->settings.GetDouble("headless.network_wait_s"));
    services_->http->DeliverUntilIdle(std::chrono::duration_cast<std::chrono::milliseconds>(budget));
  }
  // Last, so that values written while quitting or by late replies are stored too.
  scene_->services().prefs->Flush();
}

bool GameSession::PressControl(const std::string& name) {
  // The gym's own screen is searched first, then the simulated ad screen if there is one; a name
  // on both goes to the gym's control. A name on neither reaches Press as null and gives false.
  engine::GameObject* control = gym_->objects.UICanvas->FindDeep(name);
  if (!control && SimulatedAdScreen::instance()) control = SimulatedAdScreen::instance()->gameObject()->FindDeep(name);
  return finger_.Press(scene_->input(), control);
}

namespace {

// Full-screen ads shown in this run: {"direct": {"rewarded": 2}, ...}.
nlohmann::json AdsShownReport() {
  nlohmann::json shown = nlohmann::json::object();
  if (!SimulatedAdScreen::instance()) return shown;
  for (const auto& [key, count] : SimulatedAdScreen::instance()->shownCounts) {
    // Keys have the form "direct/rewarded": the part before the first slash picks the outer entry,
    // the rest the inner one. Both are created on first use.
    const size_t slash = key.find('/');
    shown[key.substr(0, slash)][key.substr(slash + 1)] = count;
  }
  return shown;
}

}  // namespace

nlohmann::json GameSession::Report() const {
  scene_->MakeContextCurrent();  // the values below are this game's
  // With another ads manager, or none, adRewardsPaid and installAgeSeconds report 0.
  const auto* sdkAds = dynamic_cast<const SdkAdsManager*>(AdsManager::instance());  // null for the stand-in
  const GymSceneManager& g = *gym_;
  const SaveData& s = *g.saveData;
  const engine::PreferencesStore& store = *scene_->services().prefs;
  // Position 0 holds world 1 and position 3 world 4.
  nlohmann::json worldsUnlocked = nlohmann::json::array();
  for (int32_t w = 1; w <= 4; ++w) worldsUnlocked.push_back(s.CheckUnlockWorld(w, AntiCheatingHelper::isSimple()));
  // Reads the state at the moment of the call. offlineReward is 0 unless its panel is open, and
  // the values read from the store fall back to the defaults given here when the save has none,
  // such as 1 for NewDay and 0 for CheckInDay.
  return nlohmann::json{
      {"world", g.CurrentWorldIndex},
      {"part", g.CurrentPartIndex},
      {"gold", s.Gold},
      {"gem", s.Gem},
      {"TicketLevel", s.TicketLevel},
      {"SpeedLevel", s.SpeedLevel},
      {"EquipmentLevel", s.EquipmentLevel},
      {"NewComeFrequencyLevel", s.NewComeFrequencyLevel},
      {"WaitLineCapacityLevel", s.WaitLineCapacityLevel},
      {"TotalLevel", s.TotalLevel},
      {"EnergyDrinkLevel", s.EnergyDrinkLevel},
      {"AirConditionLevel", s.AirConditionLevel},
      {"BathRoomLevel", s.BathRoomLevel},
      {"CurrentTicketCount", s.CurrentTicketCount},
      {"ManagerLevel", s.ManagerLevel},
      {"gymCustomerCapacity", g.gymCustomerCapacity},
      {"queueCustomerCapacity", g.queueCustomerCapacity},
      {"queueCount", g.queueCustomerList.size()},
      {"gymCount", g.gymCustomerList.size()},
      {"outCount", g.outGymCustomerList.size()},
      {"emptyEquipmentCount", g.emptyEquipmentList.size()},
      {"trainingsFinished", g.trainingsFinished},
      {"gameSeconds", scene_->time().time},
      {"isServerController", AntiCheatingHelper::isServerController()},
      {"isSimple", AntiCheatingHelper::isSimple()},
      {"difRatioa", AntiCheatingHelper::difRatioa()},
      {"goldEarnRate", gym_->CalculateGoldEarnRate(0)},
      {"offlineRewardOffered", g.screen.OffLineRewardPanel->activeSelf()},
      {"offlineReward", g.screen.OffLineRewardPanel->activeSelf() ? g.offLineBaseReward : 0.0f},
      {"isDoublingGold", g.isDoublingGold},
      {"isDoublingExp", g.isDoublingExp},
      {"isDoublingSpeed", g.isDoublingSpeed},
      {"isDoubleShowing", g.isDoubleShowing},
      {"IsFloatShowing", g.IsFloatShowing},
      {"IsSoundActive", s.IsSoundActive},
      {"IsShakeActive", s.IsShakeActive},
      {"totalAdsCount", SdkAdsManager::_totalAdsCount()},
      {"adsShown", AdsShownReport()},
      {"adRewardsPaid", sdkAds ? sdkAds->rewardCallbacksRun : 0},
      {"wheelSpinsPaid", TurnTable::Instance() ? TurnTable::Instance()->spinsPaid() : 0},
      {"installAgeSeconds", sdkAds ? sdkAds->GetInstallTimeSeconds() : 0.0},
      {"gemPlusRemainTime", g.gemPlusRemainTime},
      {"gemPlusFreeCount", g.gemPlusFreeCount},
      {"NewDay", store.GetInt("NewDay", 1)},
      {"CheckInDay", store.GetInt("CheckInDay", 0)},
      {"DayOfYear", store.GetInt("DayOfYear", 0)},
      {"NewDayForTurnTable", store.GetInt("NewDayForTurnTable", 1)},
      {"checkInOpen", g.screen.checkIn.checkInPop->activeSelf()},
      {"wheelOpen", g.screen.turnTable.panel->activeSelf()},
      {"gemPlusOpen", g.screen.GemPlusPanel->activeSelf()},
      {"CurrentWorldIndex", g.CurrentWorldIndex},
      {"CustomerLevels", s.CustomerLevelList},
      {"worldsUnlocked", worldsUnlocked},
      {"shopOpen", g.screen.ShopPanel->activeSelf()},
      {"worldPanelOpen", g.screen.WorldSelectionPanel->activeSelf()},
  };
}
