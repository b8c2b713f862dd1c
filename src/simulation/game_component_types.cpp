#include "simulation/game_component_types.h"

#include <nlohmann/json.hpp>

#include "engine/resources.h"
#include "engine/ui_loader_fields.h"
#include "simulation/customer_controller.h"
#include "ui/coin_falling_on_ui.h"
#include "ui/random_move_on_ui.h"

namespace {

// A component the content only names: every value it holds is set by the game.
template <class T>
engine::ComponentCompiler FieldlessCompiler(const char* type) {
  return [type](const nlohmann::json& fields, std::string* error) -> engine::ComponentBuilder {
    engine::ComponentFields f(fields, type);
    if (!f.Finish(error)) return nullptr;
    return [](engine::GameObject& target) { target.AddComponent<T>(); };
  };
}

}  // namespace

void RegisterGameComponentTypes(engine::Resources& resources) {
  // Customers are instantiated several times a second: compiled once, built without parsing.
  resources.RegisterComponentCompiler("CustomerController", FieldlessCompiler<CustomerController>("CustomerController"));
  resources.RegisterComponentCompiler("Customer", FieldlessCompiler<Customer>("Customer"));
  resources.RegisterComponentCompiler("RandomMoveOnUI", FieldlessCompiler<RandomMoveOnUI>("RandomMoveOnUI"));
  resources.RegisterComponentCompiler("CoinFallingOnUI", FieldlessCompiler<CoinFallingOnUI>("CoinFallingOnUI"));
}
