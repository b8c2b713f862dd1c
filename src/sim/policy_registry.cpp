/*
 * Ties each policy name to the function that makes it, in one table that both the lookup and the
 * list of names read.
 */
#include <array>

#include "sim/policies/policies.h"
#include "sim/policy.h"

namespace {

struct PolicyRow {
  const char* name;
  std::unique_ptr<Policy> (*make)();
};

// The count must match the rows, because a spare row would hold a null name.
const std::array<PolicyRow, 6> kPolicies{{
    {"idle", MakeIdlePolicy},
    {"cheapest", MakeCheapestPolicy},
    {"best-return", MakeBestReturnPolicy},
    {"ads", MakeAdsPolicy},
    {"casual", MakeCasualPolicy},
    {"switcher", MakeSwitcherPolicy},
}};

}  // namespace

// The name must match exactly; each call makes a new policy, owned by the caller.
std::unique_ptr<Policy> MakePolicy(std::string_view name) {
  for (const PolicyRow& row : kPolicies)
    if (name == row.name) return row.make();
  return nullptr;
}

const std::vector<std::string>& PolicyNames() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> all;
    for (const PolicyRow& row : kPolicies) all.emplace_back(row.name);
    return all;
  }();
  return names;
}
