// The settings panel's switches (what the player hears, what is saved), its language button and
// the rating prompt, pressed on the screen as a finger would.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "engine/audio.h"
#include "engine/language.h"
#include "engine/localization.h"
#include "engine/scene.h"
#include "engine/ui_button.h"
#include "engine/ui_image.h"
#include "engine/ui_text.h"
#include "simulation/gym_scene_manager.h"
#include "support/game_fixture.h"
#include "ui/language_choice.h"
#include "ui/sound_manager.h"

namespace {

using testing_support::TestGame;

// A running game with shortcuts for pressing controls and reading back what the player sees and
// hears. The audio service must be a SilentAudio: the cast is to a reference, so any other type
// throws std::bad_cast while the fixture is being built.
struct SettingsGame {
  explicit SettingsGame(testing_support::GameOptions options = {})
      : game(std::move(options)),
        gym(game.gym()),
        audio(dynamic_cast<engine::SilentAudio&>(*game.scene().services().audio)) {
    game.RunSeconds(1.0);  // past the opening fade
  }
  // Presses a control by name and runs two frames, so callers see the state after the press was
  // handled; a test that compares two games has to count these frames. A failed ASSERT leaves just
  // this method, and the calling test goes on.
  void Press(const std::string& control) {
    ASSERT_TRUE(game.session().PressControl(control)) << control << " is not on screen";
    game.RunFrames(2);
  }
  // True when the music, effect and UI players are all muted, so a false result means that at
  // least one is audible, not that all three are.
  bool AllMuted() const {
    const SoundManager& sound = *SoundManager::Instance();
    bool muted = true;
    for (const engine::AudioSource* p : {sound.backGroundMusicPlayer, sound.soundEffectPlayer, sound.UIEffectPlayer})
      muted = muted && audio.IsMuted(p->sourceId());
    return muted;
  }
  std::string SpriteOf(engine::Button* button) const { return button->gameObject()->GetComponent<engine::Image>()->sprite; }
  const engine::Localization& texts() { return *game.scene().services().localization; }
  std::string LabelText(const char* name) {
    // The name has to belong to an object somewhere below the UI canvas that carries a Text, since
    // both lookups are dereferenced directly.
    return gym.screen.UICanvas->FindDeep(name)->GetComponent<engine::Text>()->text;
  }
  // Has to stay declared before gym and audio: members are initialised in the order of
  // declaration, and both references are taken from the game.
  TestGame game;
  GymSceneManager& gym;
  engine::SilentAudio& audio;
};

TEST(SettingsPanel, SoundOffPlaysTheClickThenMutesEveryPlayer) {
  SettingsGame g;
  g.Press("OpenSettingPanelButton");
  ASSERT_TRUE(g.gym.screen.SettingPanel->activeSelf());
  EXPECT_EQ(g.SpriteOf(g.gym.screen.SoundOnOffButton), g.gym.screen.SoundActiveSprite);

  // Forgets the sounds of opening the panel, so that the last recorded play below comes from the
  // switch itself.
  g.audio.Clear();
  g.Press("SoundOnOffButton");
  ASSERT_FALSE(g.audio.plays().empty());
  EXPECT_EQ(g.audio.plays().back().clip, "click");
  EXPECT_FALSE(g.audio.plays().back().muted) << "the click of the switch was not heard";
  EXPECT_FALSE(g.gym.saveData->IsSoundActive);
  EXPECT_EQ(g.SpriteOf(g.gym.screen.SoundOnOffButton), g.gym.screen.SoundInactiveSprite);
  // The saved flag and the sprite change with the press, but the players are muted later, or the
  // click would be cut off. The wait covers that delay.
  g.game.RunSeconds(1.0);  // the click has played
  EXPECT_TRUE(g.AllMuted());

  g.audio.Clear();
  g.Press("SoundOnOffButton");
  EXPECT_TRUE(g.gym.saveData->IsSoundActive);
  EXPECT_FALSE(g.AllMuted());
  ASSERT_FALSE(g.audio.plays().empty());
  EXPECT_FALSE(g.audio.plays().back().muted);
  // Waits as long as the mute after the first press was given, so a delayed mute that the second
  // press failed to cancel would show up here.
  g.game.RunSeconds(1.0);
  EXPECT_FALSE(g.AllMuted()) << "a mute pending from the first press came after all";
}

TEST(SettingsPanel, SwitchesAreSavedAtOnceAndShownAtTheNextStart) {
  {
    // The inner block destroys this game before the restarted one is built, so the two never run
    // side by side.
    SettingsGame g;
    g.Press("OpenSettingPanelButton");
    g.Press("ShakeOnOffButton");
    g.Press("SoundOnOffButton");
    EXPECT_EQ(g.SpriteOf(g.gym.screen.ShakeOnOffButton), g.gym.screen.ShakeInactiveSprite);
    // A second SaveData on the same store sees what was written, not what the running game holds
    // in memory. It is read before the panel is closed, so a save made on closing would come too
    // late.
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
  // One frame, without the one-second wait of the click: a game that starts with sound off has to
  // be muted from the beginning.
  restarted.RunFrames(1);
  GymSceneManager& gym = restarted.gym();
  EXPECT_EQ(gym.screen.SoundOnOffButton->gameObject()->GetComponent<engine::Image>()->sprite,
            gym.screen.SoundInactiveSprite);
  EXPECT_EQ(gym.screen.ShakeOnOffButton->gameObject()->GetComponent<engine::Image>()->sprite,
            gym.screen.ShakeInactiveSprite);
  auto& audio = dynamic_cast<engine::SilentAudio&>(*restarted.scene().services().audio);
  EXPECT_TRUE(audio.IsMuted(SoundManager::Instance()->backGroundMusicPlayer->sourceId()));
}

// Every shown label, by its path from the scene's root, with its text.
void CollectShownTexts(const engine::GameObject& object, const std::string& path,
                       std::vector<std::pair<std::string, std::string>>* out) {
  // An inactive object hides its whole subtree, so the walk stops here. A disabled label is left
  // out by itself, and its children are still visited.
  if (!object.activeSelf()) return;
  const std::string here = path + "/" + object.name;
  if (const auto* label = object.GetComponent<engine::Text>(); label && label->enabled)
    out->emplace_back(here, label->text);
  for (const auto& child : object.children()) CollectShownTexts(*child, here, out);
}
std::vector<std::pair<std::string, std::string>> ShownTexts(engine::Scene& scene) {
  std::vector<std::pair<std::string, std::string>> texts;
  for (const auto& root : scene.roots()) CollectShownTexts(*root, "", &texts);
  // Sorting by path and then text makes two scenes comparable even if their siblings stand in a
  // different order. Labels that share a path all stay in the list, so a missing or an extra one
  // still makes a difference.
  std::sort(texts.begin(), texts.end());
  return texts;
}

TEST(SettingsPanel, TheLanguageButtonGoesThroughEveryLanguageAndSavesEachAtOnce) {
  SettingsGame g;
  ASSERT_EQ(g.texts().language(), "en") << "a test game has no system locale";
  g.Press("OpenSettingPanelButton");
  g.game.RunFrames(1);  // the panel's labels start in the frame after it opened
  EXPECT_EQ(g.LabelText("LanguageButtonLabel"), "English");
  // Leaves out the first shipped language, because the game is already in it; the press after the
  // loop has to come back to it.
  const std::vector<std::string> order(engine::ShippedLanguages().begin() + 1, engine::ShippedLanguages().end());
  for (const std::string& language : order) {
    g.audio.Clear();
    g.Press("LanguageButton");
    ASSERT_EQ(g.texts().language(), language);
    // Read straight from the store with the panel still open and no explicit save in between, so
    // the press itself must have written the key.
    EXPECT_EQ(g.game.store().GetString(kLanguageKey), language);
    // The expected texts come from the table of the language just chosen, so labels that kept the
    // previous language's words fail wherever the two differ.
    EXPECT_EQ(g.LabelText("LanguageButtonLabel"), g.texts().Get("LanguageName"));
    EXPECT_EQ(g.LabelText("SettingPanelTitle"), g.texts().Get("SettingsTitle"));
    ASSERT_FALSE(g.audio.plays().empty());
    EXPECT_EQ(g.audio.plays().back().clip, "click");
  }
  g.Press("LanguageButton");
  EXPECT_EQ(g.texts().language(), "en") << "after the last comes the first";
  EXPECT_EQ(g.LabelText("LanguageButtonLabel"), "English");
}

// What the player sees after a switch is what a game started in that language shows: the
// labels of terms and those the game writes (levels, the level bar, prices, "Max").
TEST(SettingsPanel, ASwitchedScreenReadsAsOneStartedInThatLanguage) {
  // Both games start from this same save, so that the language is what sets them apart.
  auto played = [](SaveData& s) {
    s.TotalLevel = 30;
    s.Gold = 5e6f;
    s.NewComeFrequencyLevel = s.WaitLineCapacityLevel = s.EnergyDrinkLevel = 19;  // their top: "Max"
    s.AirConditionLevel = s.BathRoomLevel = 3;
    s.FTUE_CompleteUpgradeIn15Second = s.FTUE_CompleteFirstTotalLevelUp = s.FTUE_CompleteClickFitnessPanel = true;
  };
  for (const char* language : {"de", "ja"}) {
    SCOPED_TRACE(language);
    SettingsGame switched(testing_support::WithSave(played));
    switched.Press("OpenSettingPanelButton");
    int presses = 0;
    // The limit of ten keeps a language that is never reached from looping forever; the ASSERT
    // after the loop then reports it. Going en, es, pt-BR, de takes three presses.
    while (switched.texts().language() != language && presses < 10) {
      switched.Press("LanguageButton");
      ++presses;
    }
    ASSERT_EQ(switched.texts().language(), language);

    testing_support::GameOptions options = testing_support::WithSave(played);
    options.settings = {std::string("ui.language=") + language};
    SettingsGame started(options);
    started.Press("OpenSettingPanelButton");
    // Each Press ran two frames in the switched game, so three presses are made up for by six
    // frames here. Without them customers and gold would be at different points and the texts
    // could differ for that reason alone.
    started.game.RunFrames(2 * presses);  // the same frames, so the same customers and gold
    EXPECT_EQ(ShownTexts(switched.game.scene()), ShownTexts(started.game.scene()));
  }
}

TEST(SettingsPanel, TheSavedLanguageIsTheNextStartsUnlessTheSettingSaysOtherwise) {
  auto japanese = [](engine::PreferencesStore& store) { store.SetString(kLanguageKey, "ja"); };
  testing_support::GameOptions saved;
  saved.prepareStore = japanese;
  SettingsGame g(saved);
  g.Press("OpenSettingPanelButton");
  g.game.RunFrames(1);
  EXPECT_EQ(g.texts().language(), "ja");
  // A literal instead of a lookup through texts(), which would agree with the label even if the
  // wrong table had been loaded under this language's code.
  EXPECT_EQ(g.LabelText("SettingPanelTitle"), "設定");

  testing_support::GameOptions overridden;
  overridden.prepareStore = japanese;
  // The store still says "ja", so Spanish on the screen shows that the setting outranks the saved
  // choice.
  overridden.settings = {"ui.language=es"};
  SettingsGame o(overridden);
  o.Press("OpenSettingPanelButton");
  o.game.RunFrames(1);
  EXPECT_EQ(o.texts().language(), "es");
  EXPECT_EQ(o.LabelText("SettingPanelTitle"), "Ajustes");
}

TEST(RatingPanel, EveryButtonClosesThePromptAndThePlayerGoesOn) {
  for (const char* button : {"RatingPanelYesButton", "RatingPanelNoButton", "RatingPanelCloseButton"}) {
    // A new game for each button, so that no prompt or panel left by the previous button can
    // affect the next.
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
