// The wait for a rewarded ad behind an ad button: the dots of the notice, the readiness poll in
// real time, and the end of the display by readiness or by stopping the button's tweens.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/localization.h"
#include "engine/scene.h"
#include "engine/ui.h"
#include "ui/ad_wait_display.h"

namespace {

TEST(AdWaitDisplayRules, DotsHiddenCycleThreeTwoOneNone) {
  // Nine steps cover the cycle of four twice and then its start again, so a sequence that ended
  // after one round would fail.
  const int32_t want[] = {3, 2, 1, 0, 3, 2, 1, 0, 3};
  for (int32_t step = 0; step < 9; ++step) EXPECT_EQ(HiddenDotsAtStep(step), want[step]) << step;
}

TEST(AdWaitDisplayRules, WithoutLastCharacters) {
  struct Case {
    std::string text;
    int32_t count;
    std::string want;
  };
  // Asking for more characters than there are gives an empty string. In the last case the final
  // character takes two bytes, so cutting a single byte would leave half of it behind.
  for (const Case& c : {Case{"Wait...", 3, "Wait"}, Case{"Wait...", 0, "Wait..."}, Case{"Wait...", 1, "Wait.."},
                        Case{"ab", 3, ""}, Case{"", 2, ""},
                        // Code points, not bytes: "广告。。。" loses whole characters.
                        Case{"\xE5\xB9\xBF\xE5\x91\x8A\xE3\x80\x82\xE3\x80\x82\xE3\x80\x82", 3,
                             "\xE5\xB9\xBF\xE5\x91\x8A"},
                        Case{"caf\xC3\xA9", 1, "caf"}}) {
    EXPECT_EQ(WithoutLastCharacters(c.text, c.count), c.want) << c.text << " - " << c.count;
  }
}

class AdWaitDisplayTest : public ::testing::Test {
 protected:
  AdWaitDisplayTest() : scene(Services()) {
    button = scene.CreateObject("ADButton")->AddComponent<engine::Button>();
    notice = scene.CreateObject("ADNotAvailableText")->AddComponent<engine::Text>();
    // The notice starts hidden so that the tests can tell that Begin is what shows it.
    notice->gameObject()->SetActive(false);
  }
  engine::Services Services() {
    localization.Set("AD is not available", "No ad yet...");
    engine::Services services;
    services.localization = &localization;
    return services;
  }
  void Step(float seconds) { scene.Frame(seconds); }
  void Begin() {
    // The callback reads adReady each time it is asked, so a test can make the ad ready in the
    // middle of a wait, and it counts the questions to expose the polling rhythm.
    AdWaitDisplay::Of(*button).Begin(*notice, [this] {
      ++readyQuestions;
      return adReady;
    });
  }

  // This member must stay above the scene: members are built in the order of declaration, and the
  // scene's initializer calls Services, which already fills the localization.
  engine::Localization localization;
  engine::Scene scene;
  engine::Button* button = nullptr;
  engine::Text* notice = nullptr;
  bool adReady = false;
  int readyQuestions = 0;
};

TEST_F(AdWaitDisplayTest, TrailingDotsAppearOneByOne) {
  Begin();
  EXPECT_FALSE(button->interactable);
  EXPECT_TRUE(notice->gameObject()->activeSelf());
  std::vector<std::string> seen{notice->text};
  for (int i = 0; i < 8; ++i) {
    // Two quarter-second frames make up each half second, so the text has to follow elapsed time
    // and not the number of frames.
    Step(0.25f);
    Step(0.25f);
    seen.push_back(notice->text);
  }
  const std::vector<std::string> want = {"No ad yet...", "No ad yet", "No ad yet.", "No ad yet..",
                                         "No ad yet...", "No ad yet",  "No ad yet.", "No ad yet..",
                                         "No ad yet..."};
  EXPECT_EQ(seen, want);
  EXPECT_EQ(readyQuestions, 4);  // once a second
  EXPECT_FALSE(button->interactable);
}

TEST_F(AdWaitDisplayTest, ReadyAdEndsTheWait) {
  Begin();
  Step(1.0f);
  Step(0.5f);
  // The poll at 1 s found no ad. It becomes ready at 1.5 s, so the next question, at 2 s, is the
  // first that can end the wait.
  adReady = true;
  Step(0.25f);
  EXPECT_FALSE(button->interactable);  // asked only at whole seconds
  Step(0.25f);
  EXPECT_TRUE(button->interactable);
  EXPECT_FALSE(notice->gameObject()->activeSelf());
  EXPECT_FALSE(AdWaitDisplay::Of(*button).IsWaiting());
  EXPECT_FALSE(scene.tweens().IsTweening(button->gameObject()->id()));
  const int asked = readyQuestions;
  Step(3.0f);
  EXPECT_EQ(readyQuestions, asked);
}

TEST_F(AdWaitDisplayTest, RunsInRealTime) {
  // A time scale of 0 stops game time, yet the dots must still change at 0.5 s and the poll must
  // still come at 1 s.
  scene.time().timeScale = 0.0f;
  Begin();
  Step(0.5f);
  EXPECT_EQ(notice->text, "No ad yet");
  adReady = true;
  Step(0.5f);
  EXPECT_TRUE(button->interactable);
}

TEST_F(AdWaitDisplayTest, StoppingTheButtonsTweensEndsIt) {
  Begin();
  Step(0.5f);
  // The tweens are stopped before the first poll is due. The ad is then made ready, so that a poll
  // left running would enable the button and be noticed. Whoever stops the wait this way has to
  // restore the button and notice themselves.
  scene.tweens().KillOwner(button->gameObject()->id());
  EXPECT_FALSE(AdWaitDisplay::Of(*button).IsWaiting());
  adReady = true;
  const std::string shown = notice->text;
  Step(2.0f);
  EXPECT_EQ(readyQuestions, 0);
  EXPECT_FALSE(button->interactable);  // left as it was
  EXPECT_EQ(notice->text, shown);
}

TEST_F(AdWaitDisplayTest, BeginAgainReplacesTheRunningWait) {
  Begin();
  Step(0.5f);
  Begin();
  EXPECT_EQ(notice->text, "No ad yet...");
  // The first wait would have polled at the end of this step and the second polls half a second
  // later, so a leftover first wait would make the count 2.
  Step(0.5f);
  EXPECT_EQ(notice->text, "No ad yet");  // the dots start over, one rewrite per half second
  Step(0.5f);
  EXPECT_EQ(readyQuestions, 1);  // one poll, not two
  // One wait runs two tweens, the dots and the poll; a wait that was not replaced would leave
  // four.
  EXPECT_EQ(scene.tweens().ActiveCount(), 2u);
}

TEST_F(AdWaitDisplayTest, DestroyingThePanelMidWaitIsSafe) {
  engine::GameObject* panel = scene.CreateObject("Panel");
  button->gameObject()->SetParent(panel);
  notice->gameObject()->SetParent(panel);
  Begin();
  Step(0.5f);
  // Button and notice both go with the panel, so their pointers must not be used from here on. The
  // steps below run past the times of the next dot change and poll, which must no longer happen.
  scene.Destroy(panel);
  Step(0.1f);
  Step(2.0f);
  EXPECT_EQ(readyQuestions, 0);
  EXPECT_EQ(scene.tweens().ActiveCount(), 0u);
}

}  // namespace
