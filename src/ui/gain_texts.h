#pragma once
// The floating "+amount" texts of gains (a training's pay over its customer, a reward in the
// middle of the screen, gems under the counter). A full gym pays several customers standing close
// together within moments, so a new text that would start over one still rising near it takes
// the next free place of a short column above its point; when the whole column is taken, its
// amount joins the text it would have covered, which then shows the sum. The texts never pile up
// into one unreadable spot.
#include <cstdint>
#include <map>
#include <vector>

#include "engine/math.h"
#include "engine/object.h"
#include "engine/ui_rect.h"

namespace engine {
class Canvas;
}

// The first of `places` rects, wanted moved up by 0, 1, 2 ... times its own height, that overlaps
// none of `live`; -1 when every one does. Canvas units.
int FreePlaceInColumn(const engine::Rect& wanted, const std::vector<engine::Rect>& live, int places);

struct GainText {
  engine::Vec2 from{0.0f};   // screen pixels: where the text appears, its centre
  engine::Vec2 to{0.0f};     // screen pixels: where it glides to
  float scale = 1.0f;
  float amount = 0.0f;       // what it shows after the "+"
  const engine::Color* color = nullptr;  // null: the prefab's colour
};

// Lives on an effect layer of the screen (made on first use by Show).
class GainTexts : public engine::Component {
 public:
  static constexpr int kColumnPlaces = 4;     // places above the wanted one before texts merge
  static constexpr float kMoveSeconds = 0.7f;
  static constexpr float kLifeSeconds = 1.0f;

  // Shows a gain text on `layer` (a stretched layer of the canvas), spread or merged as above.
  static void Show(engine::GameObject& layer, const engine::Canvas* canvas, const GainText& text);

 private:
  // The live texts' objects (children of the layer) with their current rects, in canvas units;
  // forgets the texts that have gone.
  std::vector<std::pair<engine::GameObject*, engine::Rect>> LiveTexts();
  void Add(const engine::Canvas* canvas, const GainText& text);

  std::map<uint64_t, float> live_;  // the amount shown, by the text object's id
};
