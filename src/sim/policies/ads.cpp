// As best-return, and watches every ad it is offered: the x3 rewards, the boosts, the floating bonus,
// the free upgrades, gem plus and the wheel's ad spin.
#include "sim/policies/policies.h"

#include "sim/policy_moves.h"

namespace {

class AdsPolicy final : public Policy {
 public:
  void Act(Player& player) override { PlayTurn(player, kStyle); }

 private:
  static constexpr PlayStyle kStyle{.buys = true, .bestReturn = true, .takeAds = true};
};

}  // namespace

std::unique_ptr<Policy> MakeAdsPolicy() { return std::make_unique<AdsPolicy>(); }
