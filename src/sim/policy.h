#pragma once
// A player policy: what a kind of player presses, decided before each played frame from what the
// screen and the game show. Each policy is one file under sim/policies/; the registry
// (sim/policy_registry.cpp) names them.
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class Player;

class Policy {
 public:
  virtual ~Policy() = default;
  // Before a played frame in which the player may press; presses at most one control.
  virtual void Act(Player& player) = 0;
  // A session of play lasts this long (game seconds), then the player is away for AwaySeconds
  // (wall-clock seconds, the game paused) and comes back. Endless by default.
  virtual double SessionSeconds() const { return std::numeric_limits<double>::infinity(); }
  virtual double AwaySeconds() const { return 0.0; }
};

// The policy of that name ("idle", "cheapest", ...), or nullptr.
std::unique_ptr<Policy> MakePolicy(std::string_view name);
// Every policy name, in the order reports list them.
const std::vector<std::string>& PolicyNames();
