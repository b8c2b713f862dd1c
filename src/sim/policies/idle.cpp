// Opens the game and never buys: takes what is free (the offline reward, the level-ups, the check-in, the
// free wheel spin) and closes what pops up.
#include "sim/policies/policies.h"

#include "sim/policy_moves.h"

namespace {

class IdlePolicy final : public Policy {
 public:
  void Act(Player& player) override { PlayTurn(player, kStyle); }

 private:
  static constexpr PlayStyle kStyle{.buys = false};
};

}  // namespace

std::unique_ptr<Policy> MakeIdlePolicy() { return std::make_unique<IdlePolicy>(); }
