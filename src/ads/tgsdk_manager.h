#pragma once
// The rewarded-ad router: every rewarded ad of the game is asked for here under a placement
// name, and the reward comes back to the routine that belongs to that placement. Sound is muted
// while the ad plays and comes back on close when the saved sound switch is on. Requests are not
// queued: a second request before the first pays takes over the placement. Main thread only.
#include <string>
#include <string_view>

#include "engine/game_context.h"

class TGSDKManager;

// The values TGSDKManager keeps for its game (engine/game_context.h).
struct TGSDKManagerShared {
  std::string currentSceneStr{};
};

class TGSDKManager {
 public:
  static TGSDKManagerShared& Shared() { return engine::CurrentGameContext().Get<TGSDKManagerShared>(); }
  // ---- The routed placements (each value equals its name) ----
  static constexpr const char* LEVEL_UP_MULTI3 = "LEVEL_UP_MULTI3";
  static constexpr const char* DOUBLE_GOLD = "DOUBLE_GOLD";
  static constexpr const char* DOUBLE_EXP = "DOUBLE_EXP";
  static constexpr const char* DOUBLE_SPEED = "DOUBLE_SPEED";
  static constexpr const char* RANDOM_FLOAT = "RANDOM_FLOAT";
  static constexpr const char* OFFLINE_REWARD_MULTI3 = "OFFLINE_REWARD_MULTI3";
  static constexpr const char* GEM_PLUS = "GEM_PLUS";
  static constexpr const char* DOUBLE_SIGNIN = "DOUBLE_SIGNIN";
  static constexpr const char* TURN_TABLE = "TURN_TABLE";
  static constexpr const char* TICKET_LV_PLUS = "TICKET_LV_PLUS";
  static constexpr const char* SPEED_LV_PLUS = "SPEED_LV_PLUS";
  static constexpr const char* EQUIPMENT_LV_PLUS = "EQUIPMENT_LV_PLUS";

  // The placement of the most recent successful request: empty at first, overwritten by every
  // successful request, never cleared (a repeated reward runs the same routine again).
  static std::string& currentSceneStr() { return Shared().currentSceneStr; }

  // True when an ads manager exists and has a rewarded ad ready. The label is not used: callers
  // pass a placement, a label of their own or "" and all get the same answer.
  static bool CouldShowAD(std::string_view pScene);
  // Asks for a rewarded ad for the placement. False, touching nothing, when CouldShowAD is
  // false; otherwise mutes all sound, takes the placement, starts the ad and returns true.
  static bool ShowAD(std::string_view pScene);
  // Runs the reward routine of currentSceneStr (exact, case-sensitive match); an unknown
  // placement, or one whose feature is not in the game, is dropped silently.
  static void OnADRewardCallback();

  TGSDKManager() = delete;
};

// Whether the placement is one of the twelve the router knows (exact, case-sensitive).
bool IsRoutedPlacement(std::string_view pPlacement);
