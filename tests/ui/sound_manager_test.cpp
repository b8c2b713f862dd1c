// The sound manager: which player plays which clip, cutting off what that player played, and one
// mute for all three players. The silent backend records what a device would have played.
#include "ui/sound_manager.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/audio.h"
#include "engine/prefs_store.h"
#include "engine/scene.h"
#include "persistence/save_data.h"
#include "support/game_fixture.h"

namespace {

// Plays sounds through a sound manager on a bare scene and compares them with what the silent
// backend recorded, matching plays to players by source id. The fixture runs one frame, so the
// tests start with the music already on record, and those that look at single plays clear the
// record first. The last test starts a whole game on a prepared store instead, to show that the
// saved switch reaches the players.
class SoundManagerTest : public ::testing::Test {
 protected:
  SoundManagerTest() : scene(Services()) {
    // The clock belongs to the scene, so it can be connected only here, once both exist, and
    // before the first frame starts the music.
    audio.SetTimeSource(&scene.time());
    sound = CreateSoundManager(scene);
    scene.Frame(1.0f / 60.0f);  // start: the music begins
  }
  engine::Services Services() {
    engine::Services services;
    services.audio = &audio;
    return services;
  }
  // Clip names played on a player, in order.
  std::vector<std::string> PlayedOn(const engine::AudioSource* player) const {
    std::vector<std::string> clips;
    // Covers the plays since the last Clear, or since construction if there was none.
    for (const auto& play : audio.plays())
      if (play.sourceId == player->sourceId()) clips.push_back(play.clip);
    return clips;
  }
  std::vector<engine::AudioSource*> Players() const {
    return {sound->backGroundMusicPlayer, sound->soundEffectPlayer, sound->UIEffectPlayer};
  }

  // Declared before the scene because Services() hands its address to the scene's constructor.
  // Destruction runs the other way round, so the backend also outlasts the scene.
  engine::SilentAudio audio{testing_support::ContentDir()};
  engine::Scene scene;
  SoundManager* sound = nullptr;
};

TEST_F(SoundManagerTest, TheInstanceIsTheOneCreatedAndTheMusicStartsAtStart) {
  EXPECT_EQ(SoundManager::Instance(), sound);
  ASSERT_EQ(PlayedOn(sound->backGroundMusicPlayer), std::vector<std::string>{"music"});
  EXPECT_TRUE(audio.plays().front().loop);
  EXPECT_TRUE(sound->backGroundMusicPlayer->isPlaying());
}

TEST_F(SoundManagerTest, EachPlayGoesToItsOwnPlayer) {
  engine::AudioSource* ui = sound->UIEffectPlayer;
  engine::AudioSource* effects = sound->soundEffectPlayer;
  struct Case {
    std::function<void()> play;
    engine::AudioSource* player;
    const char* clip;
  };
  // The lambdas run in the loop, not here, so each sound starts after the record was cleared and
  // must be the single entry in it.
  const Case cases[] = {
      {[&] { sound->PlaySFX_Click(); }, ui, "click"},
      {[&] { sound->PlaySFX_Close(); }, ui, "close"},
      {[&] { sound->PlaySFX_SwitchToNewPart(); }, ui, "new_part"},
      {[&] { sound->PlaySFX_AddGold(); }, effects, "coin"},
      {[&] { sound->PlaySFX_EquipmentAppear(); }, effects, "equipment_appear"},
  };
  for (const Case& c : cases) {
    audio.Clear();
    c.play();
    ASSERT_EQ(audio.plays().size(), 1u) << c.clip;
    const auto& play = audio.plays().front();
    EXPECT_EQ(play.sourceId, c.player->sourceId()) << c.clip;
    EXPECT_EQ(play.clip, c.clip);
    EXPECT_FALSE(play.oneShot) << c.clip << " replaces what its player played";
    EXPECT_EQ(c.player->clip->name, c.clip);
  }
}

TEST_F(SoundManagerTest, ASecondClickRestartsTheClickAndAGoldGainPlaysBesideIt) {
  audio.Clear();
  sound->PlaySFX_Click();
  scene.Frame(0.05f);
  sound->PlaySFX_AddGold();
  sound->PlaySFX_Click();
  EXPECT_EQ(PlayedOn(sound->UIEffectPlayer), (std::vector<std::string>{"click", "click"}));
  EXPECT_EQ(PlayedOn(sound->soundEffectPlayer), std::vector<std::string>{"coin"});
  EXPECT_TRUE(sound->UIEffectPlayer->isPlaying());
  // The second click came after the coin, so the coin still playing shows that a click cuts off
  // its own player and leaves the other alone.
  EXPECT_TRUE(sound->soundEffectPlayer->isPlaying());
}

TEST_F(SoundManagerTest, MuteSilencesAllThreeWhileTheMusicPlaysOn) {
  sound->MuteAllSound();
  // Checks the flag on the component and the state in the backend, since the flag alone would not
  // show that the mute arrived there.
  for (engine::AudioSource* player : Players()) {
    EXPECT_TRUE(player->mute());
    EXPECT_TRUE(audio.IsMuted(player->sourceId()));
  }
  sound->PlaySFX_Click();
  EXPECT_TRUE(audio.plays().back().muted) << "a sound started while muted plays silently";
  // 120 frames of 1/60 s let the music run on for two seconds while muted, so a restart on
  // unmuting would be a real jump back.
  for (int i = 0; i < 120; ++i) scene.Frame(1.0f / 60.0f);

  sound->OpenAllSound();
  for (engine::AudioSource* player : Players()) EXPECT_FALSE(audio.IsMuted(player->sourceId()));
  // Unmuting makes the running music heard where it has got to: it is not started again.
  EXPECT_EQ(PlayedOn(sound->backGroundMusicPlayer), std::vector<std::string>{"music"});
  // A single "music" entry rules out a second start. The stop count also rules out a player that
  // was stopped in between.
  EXPECT_EQ(audio.stopCount(sound->backGroundMusicPlayer->sourceId()), 0);
  EXPECT_TRUE(sound->backGroundMusicPlayer->isPlaying());
}

TEST(SoundManagerInGame, AGameSavedWithTheSoundOffStartsMuted) {
  testing_support::GameOptions options;
  options.prepareStore = [](engine::PreferencesStore& store) {
    // Load comes before the switch is set, so whatever it may write to the new store cannot
    // replace the 0.
    SaveData(store).Load();
    store.SetInt("IsSoundActive", 0);
  };
  testing_support::TestGame game(options);
  game.RunFrames(1);
  SoundManager* sound = SoundManager::Instance();
  ASSERT_NE(sound, nullptr);
  // The game was never told to mute: the state has to come from the store, within the first frame.
  for (engine::AudioSource* player : {sound->backGroundMusicPlayer, sound->soundEffectPlayer, sound->UIEffectPlayer})
    EXPECT_TRUE(player->mute());
}

}  // namespace
