// Buys the cheapest upgrade it can afford the moment it can, collects every level-up and spends its
// gems in the shop.
#include "sim/policies/policies.h"

#include "sim/policy_moves.h"

namespace {

class CheapestPolicy final : public Policy {
 public:
  void Act(Player& player) override { PlayTurn(player, kStyle); }

 private:
  static constexpr PlayStyle kStyle{.buys = true};
};

}  // namespace

std::unique_ptr<Policy> MakeCheapestPolicy() { return std::make_unique<CheapestPolicy>(); }
