#pragma once
// The policies; each is one file of this folder, listed by sim/policy_registry.cpp.
#include <memory>

#include "sim/policy.h"

std::unique_ptr<Policy> MakeIdlePolicy();
std::unique_ptr<Policy> MakeCheapestPolicy();
std::unique_ptr<Policy> MakeBestReturnPolicy();
std::unique_ptr<Policy> MakeAdsPolicy();
std::unique_ptr<Policy> MakeCasualPolicy();
std::unique_ptr<Policy> MakeSwitcherPolicy();
