#include "simulation/customer_flow_rules.h"

#include <algorithm>
#include <cmath>

#include "data/const_define.h"

float TrainingPay(float pFee, float pExtraFee, float pBathRate, int32_t pEquipmentLevel, float pExtraGoldRate,
                  bool pGoldDoubled) {
  const float doubling = pGoldDoubled ? 2.0f : 1.0f;
  const float ticket = (pFee + pExtraFee) * (1.0f + pBathRate);
  // Cut toward zero in float rather than through a 32-bit integer: the top tickets of world 4
  // pass 2^31, where the integer cut would turn the pay negative. Below 2^31 both agree, and
  // from 2^24 on every float is whole anyway.
  const float whole = std::trunc(ticket);
  return doubling * whole * static_cast<float>(pEquipmentLevel) * (1.0f + pExtraGoldRate);
}

float TrainingExperience(float pExtraExpRate, bool pExpDoubled, bool pIsSimple, int32_t pTotalLevel,
                         float pDifRatio) {
  const float gain = (pExpDoubled ? 2.0f : 1.0f) * (1.0f + pExtraExpRate);
  if (pIsSimple && pTotalLevel <= 40) return 4.0f * gain;
  return gain * (1.0f / (pDifRatio + 1.0f));
}

float GymSpeedRate(float pLevelOneTime, float pCurrentTime, float pAirConditionRate, bool pClickSpeedingUp,
                   bool pSpeedDoubled) {
  return pLevelOneTime / pCurrentTime * (1.0f + pAirConditionRate) * (pClickSpeedingUp ? ConstDefine::ClickSpeedUpRate : 1.0f) *
         (pSpeedDoubled ? 2.0f : 1.0f);
}

float OutGymSpeedRate(float pLevelOneGap, float pCurrentGap, bool pSpeedDoubled) {
  return pLevelOneGap / pCurrentGap * (pSpeedDoubled ? 2.0f : 1.0f);
}

int32_t DoorLateSteps(int32_t pSlotFreedStepsLeft, int32_t pHeadArrivedStepsLeft) {
  if (pSlotFreedStepsLeft < 0) return std::max(pHeadArrivedStepsLeft, 0);
  if (pHeadArrivedStepsLeft < 0) return pSlotFreedStepsLeft;
  return std::min(pSlotFreedStepsLeft, pHeadArrivedStepsLeft);
}
