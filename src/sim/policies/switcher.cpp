// As best-return, and moves on to the next world as soon as it opens.
#include "sim/policies/policies.h"

#include "sim/policy_moves.h"

namespace {

class SwitcherPolicy final : public Policy {
 public:
  void Act(Player& player) override { PlayTurn(player, kStyle); }

 private:
  static constexpr PlayStyle kStyle{.buys = true, .bestReturn = true, .switchesWorlds = true};
};

}  // namespace

std::unique_ptr<Policy> MakeSwitcherPolicy() { return std::make_unique<SwitcherPolicy>(); }
