// Saves for the upgrade that raises gold per second most per gold spent, by a player's estimate of
// the gym's earnings; collects what is free and spends its gems.
#include "sim/policies/policies.h"

#include "sim/policy_moves.h"

namespace {

class BestReturnPolicy final : public Policy {
 public:
  void Act(Player& player) override { PlayTurn(player, kStyle); }

 private:
  static constexpr PlayStyle kStyle{.buys = true, .bestReturn = true};
};

}  // namespace

std::unique_ptr<Policy> MakeBestReturnPolicy() { return std::make_unique<BestReturnPolicy>(); }
