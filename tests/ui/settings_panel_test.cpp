// The settings panel's switches (what the player hears, what is saved) and the rating prompt,
// pressed on the screen as a finger would.
#include <gtest/gtest.h>

#include <string>

#include "engine/audio.h"
#include "engine/scene.h"
#include "engine/ui_button.h"
#include "engine/ui_image.h"
#include "simulation/gym_scene_manager.h"
#include "support/game_fixture.h"
#include "ui/sound_manager.h"

namespace {

using testing_support::TestGame;

// Runs a whole game, presses its controls by name and reads the outcome from the silent audio
// backend, the save data and the sprites on the buttons. SettingsGame owns the game and keeps
// references into it, so they are valid only as long as it lives. Its constructor runs one second
// first, because the opening fade must be over before controls are pressed.
struct SettingsGame {
  SettingsGame() : gym(game.gym()), audio(dynamic_cast<engine::SilentAudio&>(*game.scene().services().audio)) {
    game.RunSeconds(1.0);  // past the opening fade
  }
  void Press(const std::string& control) {
    // A failed ASSERT leaves only this helper, not the calling test, so the checks after a failed
    // press still run and may fail as well.
    ASSERT_TRUE(game.session().PressControl(control)) << control << " is not on screen";
    game.RunFrames(2);
  }
  // True only when all three players are muted in the backend. A false result therefore shows that
  // at least one can be heard, not that all can.
  bool AllMuted() const {
    const SoundManager& sound = *SoundManager::Instance();
    bool muted = true;
    for (const engine::AudioSource* p : {sound.backGroundMusicPlayer, sound.soundEffectPlayer, sound.UIEffectPlayer})
      muted = muted && audio.IsMuted(p->sourceId());
    return muted;
  }
  std::string SpriteOf(engine::Button* button) const { return button->gameObject()->GetComponent<engine::Image>()->sprite; }
  // Must stay declared before gym and audio: members are initialised in declaration order, and
  // both references are taken from the game.
  TestGame game;
  GymSceneManager& gym;
  engine::SilentAudio& audio;
};

TEST(SettingsPanel, SoundOffPlaysTheClickThenMutesEveryPlayer) {
  SettingsGame g;
  g.Press("OpenSettingPanelButton");
  ASSERT_TRUE(g.gym.screen.SettingPanel->activeSelf());
  EXPECT_EQ(g.SpriteOf(g.gym.screen.SoundOnOffButton), g.gym.screen.SoundActiveSprite);

  // Drops the click of the button that opened the panel, so the last recorded play belongs to the
  // sound switch.
  g.audio.Clear();
  g.Press("SoundOnOffButton");
  ASSERT_FALSE(g.audio.plays().empty());
  EXPECT_EQ(g.audio.plays().back().clip, "click");
  EXPECT_FALSE(g.audio.plays().back().muted) << "the click of the switch was not heard";
  EXPECT_FALSE(g.gym.saveData->IsSoundActive);
  EXPECT_EQ(g.SpriteOf(g.gym.screen.SoundOnOffButton), g.gym.screen.SoundInactiveSprite);
  // The saved flag and the sprite change with the press, but the mute waits for the click to be
  // heard, so it is checked a second later.
  g.game.RunSeconds(1.0);  // the click has played
  EXPECT_TRUE(g.AllMuted());

  g.audio.Clear();
  g.Press("SoundOnOffButton");
  EXPECT_TRUE(g.gym.saveData->IsSoundActive);
  EXPECT_FALSE(g.AllMuted());
  ASSERT_FALSE(g.audio.plays().empty());
  EXPECT_FALSE(g.audio.plays().back().muted);
  g.game.RunSeconds(1.0);
  EXPECT_FALSE(g.AllMuted()) << "a mute pending from the first press came after all";
}

TEST(SettingsPanel, SwitchesAreSavedAtOnceAndShownAtTheNextStart) {
  {
    SettingsGame g;
    g.Press("OpenSettingPanelButton");
    g.Press("ShakeOnOffButton");
    g.Press("SoundOnOffButton");
    EXPECT_EQ(g.SpriteOf(g.gym.screen.ShakeOnOffButton), g.gym.screen.ShakeInactiveSprite);
    // A second SaveData on the same store sees just what was written there. Reading it before the
    // panel is closed shows that the switches save by themselves, not the closing.
    SaveData reread(g.game.store());
    reread.Load();
    EXPECT_FALSE(reread.IsShakeActive);
    EXPECT_FALSE(reread.IsSoundActive);
    g.Press("CloseSettingPanelButton");
    EXPECT_FALSE(g.gym.screen.SettingPanel->activeSelf());
  }
  // A game started on a save with both switches off shows them off and starts muted.
  TestGame restarted(testing_support::WithSave([](SaveData& s) {
    s.IsSoundActive = false;
    s.IsShakeActive = false;
  }));
  restarted.RunFrames(1);
  GymSceneManager& gym = restarted.gym();
  EXPECT_EQ(gym.screen.SoundOnOffButton->gameObject()->GetComponent<engine::Image>()->sprite,
            gym.screen.SoundInactiveSprite);
  EXPECT_EQ(gym.screen.ShakeOnOffButton->gameObject()->GetComponent<engine::Image>()->sprite,
            gym.screen.ShakeInactiveSprite);
  auto& audio = dynamic_cast<engine::SilentAudio&>(*restarted.scene().services().audio);
  // Looked up after the restart, so this is the sound manager of the second game.
  EXPECT_TRUE(audio.IsMuted(SoundManager::Instance()->backGroundMusicPlayer->sourceId()));
}

TEST(RatingPanel, EveryButtonClosesThePromptAndThePlayerGoesOn) {
  for (const char* button : {"RatingPanelYesButton", "RatingPanelNoButton", "RatingPanelCloseButton"}) {
    // A new game for each button, since any of the three presses closes the prompt.
    SettingsGame g;
    g.gym.screen.RatingPanel->SetActive(true);  // as total level 6 of world 1 opens it
    g.game.RunFrames(1);
    g.Press(button);
    EXPECT_FALSE(g.gym.screen.RatingPanel->activeSelf()) << button;
    g.Press("OpenSettingPanelButton");
    EXPECT_TRUE(g.gym.screen.SettingPanel->activeSelf()) << "no press reaches the screen after " << button;
  }
}

}  // namespace
