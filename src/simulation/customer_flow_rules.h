#pragma once
// The formulas of the customer flow as plain functions over plain values, so each can be checked
// against its worked examples: the spawn timer, the pay and experience of a finished training,
// and the two speed rates. All arithmetic is 32-bit float, as the game's balance is.
#include <cstdint>

// The spawn timer after one frame. The threshold drawn after a spawn is gap × (0.7 + 0.6 u),
// halved while speed is doubled, and the timer keeps what it had above the old threshold minus
// the new one (so it may go negative).
struct SpawnTimer {
  float accumulate = 0.0f;  // seconds counted toward the threshold
  float threshold = 0.0f;   // seconds; the threshold of this round
};
// Adds pDeltaTime; when the threshold is reached, draws the next one from pDrawUniform() (a
// number in [0, 1], asked only then) and answers true: a customer is due.
template <class DrawUniform>
bool StepSpawnTimer(SpawnTimer& pTimer, float pDeltaTime, float pGap, bool pSpeedDoubled, DrawUniform&& pDrawUniform) {
  pTimer.accumulate += pDeltaTime;
  if (pTimer.accumulate < pTimer.threshold) return false;
  float threshold = pGap * (0.7f + 0.6f * static_cast<float>(pDrawUniform()));
  if (pSpeedDoubled) threshold *= 0.5f;
  pTimer.threshold = threshold;
  pTimer.accumulate -= threshold;  // the new threshold, not the one just reached
  return true;
}

// Gold of one finished training: d × trunc((fee + extra) × (1 + bath)) × level × (1 + bonus), d = 2
// while gold is doubled; trunc cuts toward zero to a whole number (also beyond 2^31, where a
// 32-bit integer cut would overflow). The pay itself is not made whole (24.2 is a possible pay).
float TrainingPay(float pFee, float pExtraFee, float pBathRate, int32_t pEquipmentLevel, float pExtraGoldRate,
                  bool pGoldDoubled);

// Experience one finished training adds (before the full-bar check): e = (2 while experience is
// doubled, else 1) × (1 + extra rate); 4 × e under the server's easy difficulty up to total level
// 40, otherwise e ÷ (difRatioa + 1).
float TrainingExperience(float pExtraExpRate, bool pExpDoubled, bool pIsSimple, int32_t pTotalLevel,
                         float pDifRatio);

// Rate of running, training and finishing: level-1 time ÷ current time × (1 + air condition rate)
// × 1.5 while a tap acts × 2 while speed is doubled.
float GymSpeedRate(float pLevelOneTime, float pCurrentTime, float pAirConditionRate, bool pClickSpeedingUp,
                   bool pSpeedDoubled);
// Rate of walking in the line and out: level-1 gap ÷ current gap × 2 while speed is doubled.
float OutGymSpeedRate(float pLevelOneGap, float pCurrentGap, bool pSpeedDoubled);

// Fine steps the door's news of the last coarse frame came late: the door was ready (a free
// slot and the head of the line at it) when the later of the two happened, given as the steps
// left in that frame; news of only one (-1 for the other) means the other was ready before. No
// news: nothing to give back.
int32_t DoorLateSteps(int32_t pSlotFreedStepsLeft, int32_t pHeadArrivedStepsLeft);
