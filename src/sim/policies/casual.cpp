// As best-return in ten-minute sessions four times a day; in between the game is away, and the player
// comes back to the offline reward, the check-in and gem plus as a returning player sees them.
#include "sim/policies/policies.h"

#include "sim/policy_moves.h"

namespace {

class CasualPolicy final : public Policy {
 public:
  void Act(Player& player) override { PlayTurn(player, kStyle); }
  double SessionSeconds() const override { return 10.0 * 60.0; }
  double AwaySeconds() const override { return 6.0 * 3600.0 - 10.0 * 60.0; }

 private:
  static constexpr PlayStyle kStyle{.buys = true, .bestReturn = true};
};

}  // namespace

std::unique_ptr<Policy> MakeCasualPolicy() { return std::make_unique<CasualPolicy>(); }
