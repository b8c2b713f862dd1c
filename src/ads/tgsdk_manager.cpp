// The router keeps one placement at a time and two callbacks made once for every request; the
// routing table below is the only place that knows which feature a placement pays.
#include "ads/tgsdk_manager.h"

#include <functional>

#include "ads/ads_manager.h"
#include "rewards/check_in.h"
#include "rewards/turn_table.h"
#include "simulation/gym_scene_manager.h"
#include "ui/sound_manager.h"

namespace {

struct RewardRoute {
  std::string_view placement;
  void (*routine)();  // nullptr: the feature that pays it is not in the game yet
};

GymSceneManager* Gym() { return GymSceneManager::Instance(); }

// Features reach their reward routines through their single instances; a reward arriving after
// the instance is gone (scene change) is dropped.
constexpr RewardRoute kRewardRoutes[] = {
    {TGSDKManager::LEVEL_UP_MULTI3, [] { if (Gym()) Gym()->CompleteLevelUpMulti3(); }},
    {TGSDKManager::DOUBLE_GOLD, [] { if (Gym()) Gym()->CompleteDoubleBonusAD(ADType::DoubleGold); }},
    {TGSDKManager::DOUBLE_EXP, [] { if (Gym()) Gym()->CompleteDoubleBonusAD(ADType::DoubleExp); }},
    {TGSDKManager::DOUBLE_SPEED, [] { if (Gym()) Gym()->CompleteDoubleBonusAD(ADType::DoubleSpeed); }},
    {TGSDKManager::RANDOM_FLOAT, [] { if (Gym()) Gym()->GiveFloatingBonusReward(); }},
    {TGSDKManager::OFFLINE_REWARD_MULTI3, [] { if (Gym()) Gym()->CompleteOffLineMulti3(); }},
    {TGSDKManager::GEM_PLUS, [] { if (Gym()) Gym()->GetGemPlusReward(); }},
    {TGSDKManager::DOUBLE_SIGNIN, [] { if (CheckIn::Instance()) CheckIn::Instance()->OnCompleteAD(); }},
    {TGSDKManager::TURN_TABLE, [] { if (TurnTable::Instance()) TurnTable::Instance()->CompleteAD(); }},
    {TGSDKManager::TICKET_LV_PLUS, [] { if (Gym()) Gym()->OnFreeTicketCallback(); }},
    {TGSDKManager::SPEED_LV_PLUS, [] { if (Gym()) Gym()->OnFreeSpeedCallback(); }},
    {TGSDKManager::EQUIPMENT_LV_PLUS, [] { if (Gym()) Gym()->OnFreeEquipmentCallback(); }},
};

const RewardRoute* FindRoute(std::string_view placement) {
  for (const RewardRoute& route : kRewardRoutes)
    if (route.placement == placement) return &route;
  return nullptr;
}

void RestoreSoundAfterAd() {
  GymSceneManager* gym = Gym();
  if (gym && gym->saveData && gym->saveData->IsSoundActive && SoundManager::Instance())
    SoundManager::Instance()->OpenAllSound();
}

}  // namespace

bool IsRoutedPlacement(std::string_view pPlacement) { return FindRoute(pPlacement) != nullptr; }

bool TGSDKManager::CouldShowAD(std::string_view /*pScene*/) {
  return AdsManager::instance() && AdsManager::instance()->isRewardedAdsReady();
}

bool TGSDKManager::ShowAD(std::string_view pScene) {
  if (!CouldShowAD(pScene)) return false;
  if (SoundManager::Instance()) SoundManager::Instance()->MuteAllSound();
  currentSceneStr() = std::string(pScene);
  static const std::function<void()> onReward = [] { OnADRewardCallback(); };
  static const std::function<void()> onClose = [] { RestoreSoundAfterAd(); };
  AdsManager::instance()->ShowRewardedAds(onReward, onClose);
  return true;
}

void TGSDKManager::OnADRewardCallback() {
  const RewardRoute* route = FindRoute(currentSceneStr());
  if (route && route->routine) route->routine();
}
