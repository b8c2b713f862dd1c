/*
 * Ties the component type names used in content to code that checks their JSON fields once and
 * hands back a builder for repeated use. Registration gives the resources one compiler per name. A
 * compiler reads the fields, reports trouble through the error string and then returns a null
 * builder, so a builder exists only for fields that passed. Customers, their controllers and the
 * two UI movers take no values, while the camera framing carries a list of frames.
 */
#include "simulation/game_component_types.h"

#include <nlohmann/json.hpp>

#include "engine/resources.h"
#include "engine/ui_loader_fields.h"
#include "simulation/customer_controller.h"
#include "ui/coin_falling_on_ui.h"
#include "ui/random_move_on_ui.h"
#include "simulation/gym_camera_framing.h"

namespace {

// A component the content only names: every value it holds is set by the game.
template <class T>
engine::ComponentCompiler FieldlessCompiler(const char* type) {
  // Only the pointer to the type name is kept, so callers must pass a string that outlives the
  // registered compiler, as a literal does.
  return [type](const nlohmann::json& fields, std::string* error) -> engine::ComponentBuilder {
    engine::ComponentFields f(fields, type);
    if (!f.Finish(error)) return nullptr;
    return [](engine::GameObject& target) { target.AddComponent<T>(); };
  };
}

// {"type": "GymCameraFraming", "frames": [{"position": [x, y, z], "orthographicSize": s}, ...]}
engine::ComponentBuilder CompileGymCameraFraming(const nlohmann::json& fields, std::string* error) {
  engine::ComponentFields f(fields, "GymCameraFraming");
  std::vector<GymCameraFraming::Frame> frames;
  const nlohmann::json* list = f.Raw("frames");
  if (!list || !list->is_array() || list->empty()) {
    f.Fail("frames", "expected a non-empty array of {position, orthographicSize}");
  } else {
    for (size_t i = 0; i < list->size() && f.ok(); ++i) {
      if (!(*list)[i].is_object()) {
        f.Fail("frames", "every frame must be an object");
        break;
      }
      // The index becomes part of the reader's name, so a fault in the third entry is reported
      // under "GymCameraFraming.frames[2]".
      engine::ComponentFields frame((*list)[i], "GymCameraFraming.frames[" + std::to_string(i) + "]");
      GymCameraFraming::Frame value;
      if (!frame.Has("position") || !frame.Has("orthographicSize"))
        frame.Fail("position", "every frame needs a position and an orthographicSize");
      frame.Vector3("position", &value.position);
      frame.Float("orthographicSize", &value.orthographicSize);
      if (frame.ok() && value.orthographicSize <= 0.0f) frame.Fail("orthographicSize", "expected a positive number");
      // The entry has its own reader, so its failure must be passed on to f, whose ok() ends the
      // loop and whose Finish refuses the builder.
      f.Absorb(frame);
      frames.push_back(value);
    }
  }
  if (!f.Finish(error)) return nullptr;
  // The frames are captured by value: the builder can run long after this call, and every
  // component gets its own copy.
  return [frames](engine::GameObject& target) { target.AddComponent<GymCameraFraming>()->frames = frames; };
}

}  // namespace

void RegisterGameComponentTypes(engine::Resources& resources) {
  // Customers are instantiated several times a second: compiled once, built without parsing.
  resources.RegisterComponentCompiler("CustomerController", FieldlessCompiler<CustomerController>("CustomerController"));
  resources.RegisterComponentCompiler("Customer", FieldlessCompiler<Customer>("Customer"));
  resources.RegisterComponentCompiler("RandomMoveOnUI", FieldlessCompiler<RandomMoveOnUI>("RandomMoveOnUI"));
  resources.RegisterComponentCompiler("CoinFallingOnUI", FieldlessCompiler<CoinFallingOnUI>("CoinFallingOnUI"));
  resources.RegisterComponentCompiler("GymCameraFraming", CompileGymCameraFraming);
}
