#include "ui/gain_texts.h"

#include <algorithm>

#include "economy/number_format.h"
#include "engine/resources.h"
#include "engine/scene.h"
#include "engine/ui.h"
#include "simulation/gym_content.h"

namespace {

bool Overlap(const engine::Rect& a, const engine::Rect& b) {
  return a.xMin() < b.xMax() && b.xMin() < a.xMax() && a.yMin() < b.yMax() && b.yMin() < a.yMax();
}

std::string GainLabel(float amount) { return std::string("+").append(ShortNumberText(amount)); }

// What of a text's rect its letters take: as tall as the rect, about as wide as its characters
// (the prefab's rect leaves room for the longest amounts).
engine::Rect Footprint(const engine::Rect& rect, const engine::Text* label, float scale) {
  if (!label) return rect;
  constexpr float kCharacterWidth = 0.62f;  // of the font size, a bold digit
  const float width = std::min(rect.width, label->fontSize * kCharacterWidth * scale * static_cast<float>(label->text.size()));
  return engine::Rect{rect.center().x - width * 0.5f, rect.y, width, rect.height};
}

}  // namespace

int FreePlaceInColumn(const engine::Rect& wanted, const std::vector<engine::Rect>& live, int places) {
  for (int place = 0; place < places; ++place) {
    engine::Rect at = wanted;
    at.y += static_cast<float>(place) * wanted.height;
    if (std::none_of(live.begin(), live.end(), [&](const engine::Rect& r) { return Overlap(at, r); })) return place;
  }
  return -1;
}

void GainTexts::Show(engine::GameObject& layer, const engine::Canvas* canvas, const GainText& text) {
  GainTexts* texts = layer.GetComponent<GainTexts>();
  if (!texts) texts = layer.AddComponent<GainTexts>();
  texts->Add(canvas, text);
}

std::vector<std::pair<engine::GameObject*, engine::Rect>> GainTexts::LiveTexts() {
  std::vector<std::pair<engine::GameObject*, engine::Rect>> found;
  for (const auto& child : gameObject()->children()) {
    if (child->isMarkedForDestroy() || !live_.count(child->id())) continue;
    if (const auto* rect = child->GetComponent<engine::RectTransform>())
      found.push_back({child.get(), Footprint(rect->CanvasRect(), child->GetComponentInChildren<engine::Text>(),
                                              child->localScale.x)});
  }
  // Forget what has gone (removed at the end of its life, or with its layer's other children).
  for (auto it = live_.begin(); it != live_.end();) {
    const bool present = std::any_of(found.begin(), found.end(), [&](const auto& f) { return f.first->id() == it->first; });
    it = present ? std::next(it) : live_.erase(it);
  }
  return found;
}

void GainTexts::Add(const engine::Canvas* canvas, const GainText& text) {
  engine::Scene& s = scene();
  const float factor = canvas ? canvas->ScaleFactor() : 1.0f;
  const std::vector<std::pair<engine::GameObject*, engine::Rect>> live = LiveTexts();

  engine::GameObject* effect = s.services().resources->Instantiate(s, kGainTextPrefab, gameObject());
  if (!effect) return;  // Instantiate has said which prefab is missing
  auto* rect = effect->GetComponent<engine::RectTransform>();
  auto* label = effect->GetComponentInChildren<engine::Text>();
  effect->localScale = engine::Vec3(text.scale);

  engine::Vec2 lift(0.0f);
  if (label) label->text = GainLabel(text.amount);
  if (rect) {
    rect->SetPivotInCanvas(text.from / factor);
    const engine::Rect wanted = Footprint(rect->CanvasRect(), label, text.scale);
    std::vector<engine::Rect> rects;
    for (const auto& l : live) rects.push_back(l.second);
    const int place = FreePlaceInColumn(wanted, rects, kColumnPlaces);
    if (place < 0) {
      // Every place is taken: the amount joins the text over the wanted place.
      for (const auto& [other, otherRect] : live) {
        if (!Overlap(wanted, otherRect)) continue;
        float& amount = live_[other->id()];
        amount += text.amount;
        if (auto* otherLabel = other->GetComponentInChildren<engine::Text>()) otherLabel->text = GainLabel(amount);
        s.Destroy(effect);
        return;
      }
    }
    lift = engine::Vec2(0.0f, static_cast<float>(std::max(place, 0)) * wanted.height);
  }
  live_[effect->id()] = text.amount;
  if (label && text.color) label->color = *text.color;
  if (rect) {
    rect->SetPivotInCanvas(text.to / factor + lift);
    const engine::Vec2 arrival = rect->anchoredPosition();
    rect->SetPivotInCanvas(text.from / factor + lift);
    s.tweens().LocalMove(effect, engine::Vec3(arrival, effect->localPosition.z), kMoveSeconds);
  }
  // Both the move and the removal belong to the text itself, so a text that goes with its layer
  // takes them along.
  s.routines().StartDelayed(effect->id(), "RemoveGainText", kLifeSeconds, [&s, effect] { s.Destroy(effect); });
}
