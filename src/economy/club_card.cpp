// The club card, the shop's third tab: the player's progress at a glance, per world (total level,
// gold, trainings finished, time played) and shared (gems, manager, owned customer types). The
// training count and the play time are the card's own store keys; both are written without a
// flush and reach the disk with the next save, which every training makes.
#include <algorithm>
#include <string>

#include "ads/anti_cheating_helper.h"
#include "data/const_define.h"
#include "economy/world_rules.h"
#include "engine/localization.h"
#include "engine/prefs_store.h"
#include "engine/scene.h"
#include "engine/ui_text.h"
#include "rewards/reward_rules.h"
#include "simulation/gym_scene_manager.h"

namespace {

std::string TrainingsKey(int32_t world) { return "ClubTrainings" + std::to_string(world); }
std::string PlaySecondsKey(int32_t world) { return "ClubPlaySeconds" + std::to_string(world); }

// Both keys of a world, built once for the four worlds: every training writes them.
struct ClubKeys {
  std::string trainings, playSeconds;
};
ClubKeys KeysOf(int32_t world) { return {TrainingsKey(world), PlaySecondsKey(world)}; }
// The built keys of worlds 1-4; another world's in *scratch.
const ClubKeys& KeysFor(int32_t world, ClubKeys* scratch) {
  static const ClubKeys built[] = {KeysOf(1), KeysOf(2), KeysOf(3), KeysOf(4)};
  if (world >= 1 && world <= 4) return built[world - 1];
  *scratch = KeysOf(world);
  return *scratch;
}

}  // namespace

void GymSceneManager::CountClubTraining() {
  engine::PreferencesStore& store = *scene().services().prefs;
  ClubKeys scratch;
  const std::string& key = KeysFor(CurrentWorldIndex, &scratch).trainings;
  store.SetInt(key, store.GetInt(key) + 1);
  WriteClubPlayTime();
}

void GymSceneManager::StartClubPlayTime() {
  clubPlaySecondsAtLoad = scene().services().prefs->GetFloat(PlaySecondsKey(CurrentWorldIndex));
  clubPlayLoadTime = scene().time().time;
}

float GymSceneManager::ClubPlaySeconds() const {
  return clubPlaySecondsAtLoad + std::max(0.0f, scene().time().time - clubPlayLoadTime);
}

void GymSceneManager::WriteClubPlayTime() {
  ClubKeys scratch;
  scene().services().prefs->SetFloat(KeysFor(CurrentWorldIndex, &scratch).playSeconds, ClubPlaySeconds());
}

void GymSceneManager::RefreshClubPanel() {
  const engine::Localization& texts = *scene().services().localization;
  const engine::PreferencesStore& store = *scene().services().prefs;
  for (const WorldRow& row : WorldRows()) {
    const int32_t w = row.index;
    const size_t e = static_cast<size_t>(w - 1);
    const std::string suffix = std::to_string(w);
    engine::Text* stats = screen.ClubWorldStatsTextList[e];
    engine::Text* play = screen.ClubWorldPlayTextList[e];
    if (!saveData->CheckUnlockWorld(w, AntiCheatingHelper::isSimple())) {
      stats->text = texts.Format("ClubWorldLocked", {std::to_string(WorldUnlockLevelNeeded(w, AntiCheatingHelper::isSimple()))});
      play->text.clear();
      continue;
    }
    // The current world from memory (it may be ahead of a pending write), the others as saved.
    const bool current = w == CurrentWorldIndex;
    const int32_t level = current ? saveData->TotalLevel : store.GetInt("TotalLevel" + suffix);
    const float gold = current ? saveData->Gold : store.GetFloat("Gold" + suffix);
    const float seconds = current ? ClubPlaySeconds() : store.GetFloat(PlaySecondsKey(w));
    stats->text = texts.Format("ClubWorldStats", {std::to_string(level), GetNumberStringByValue(gold)});
    play->text = texts.Format("ClubWorldPlay", {std::to_string(store.GetInt(TrainingsKey(w))), FormatAwayTime(texts, seconds)});
  }
  screen.ClubGemText->text = texts.Format("ClubGems", {GetNumberStringByValue(static_cast<float>(saveData->Gem))});
  screen.ClubManagerText->text = saveData->ManagerLevel > 0
                                     ? texts.Format("ClubManager", {std::to_string(saveData->ManagerLevel)})
                                     : texts.Get("ClubNoManager");
  int32_t owned = 0;
  for (int32_t level : saveData->CustomerLevelList) owned += level > 0 ? 1 : 0;
  screen.ClubMembersText->text =
      texts.Format("ClubMembers", {std::to_string(owned), std::to_string(saveData->CustomerLevelList.size())});
}
