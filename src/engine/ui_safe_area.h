#pragma once
// The part of the screen the game's own controls may use. A view the platform lays over the game
// (an ad banner along the bottom) reserves its strip in ScreenReservations; a SafeArea keeps its
// object's rect clear of that strip, so everything laid out inside it moves up while the banner
// shows, as phone games keep their controls out from under a banner. Nothing tappable of the game
// is ever under such a view.
#include "engine/object.h"

namespace engine {

class Scene;

// What views over the game take of the screen, in screen pixels. One per game.
struct ScreenReservations {
  float bottomPixels = 0.0f;  // a strip along the bottom edge, the whole width
};
ScreenReservations& ReservedScreen(const Scene& scene);

// On a node laid out in its parent's whole rect: the node becomes that rect less the reserved
// bottom strip (anchors stretched, pivot at the bottom edge; its other layout fields are its own).
// Applied at Start and every frame, so a banner that comes or goes, or a window that changes size,
// moves the node's contents by the next frame.
class SafeArea : public Component {
 public:
  void Start() override { Apply(); }
  void Update() override { Apply(); }
  // Lays the node out for the reservations now (for a caller that changed them mid-frame).
  void Apply();
};

}  // namespace engine
