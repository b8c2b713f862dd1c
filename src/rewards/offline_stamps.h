#pragma once
// The offline reward's stamps: "OffLineTimeTick" (the last pause or quit) and "OffLineTimeTick"
// followed by a world number (that world last left), local ticks on the game's clock as decimal
// text. They follow the rule of persistence/time_away.h: a stamp only moves forward.
#include <cstdint>
#include <optional>
#include <string>

namespace engine {
class Scene;
}

std::string OffLineStampKey(int32_t worldIndex);  // 0: the stamp of the last pause or quit
// Moves the stamp of a world (0: of the last pause or quit) to the game's clock now, or leaves it
// while the clock reads before it. Unflushed.
void AdvanceOffLineStamp(engine::Scene& scene, int32_t worldIndex);
// Seconds from the stamp to the game's clock now, 0 while the clock reads before it; nullopt
// without a stamp or with one that is no tick count.
std::optional<float> OffLineSecondsAway(engine::Scene& scene, int32_t worldIndex);
