/*
 * Starts a throwaway game only to walk its screen tree and print the name of each button found
 * there. The exit code is 2 when the host setup fails and 1 when the game cannot be created.
 */
#include "app/host/control_list.h"

#include <iostream>

#include "app/host/game_session.h"
#include "app/host/host_setup.h"
#include "engine/ui_button.h"
#include "simulation/gym_scene_manager.h"

namespace {

// A parent comes before its children. Inactive objects are not skipped, and a name used by two
// buttons is listed twice.
void CollectButtons(const engine::GameObject& object, std::vector<std::string>* names) {
  if (object.GetComponent<engine::Button>()) names->push_back(object.name);
  for (const auto& child : object.children()) CollectButtons(*child, names);
}

}  // namespace

std::vector<std::string> ScreenControlNames(GameSession& session) {
  std::vector<std::string> names;
  if (engine::GameObject* canvas = session.gym().objects.UICanvas) CollectButtons(*canvas, &names);
  return names;
}

int RunListControls(const CommandLine& cl) {
  HostSetup setup;
  if (!PrepareHostOrSayWhy(cl, &setup)) return 2;
  std::string error;
  // Both set after the setup so that they override whatever it chose.
  setup.session.inMemoryStore = true;
  setup.session.connectToServer = false;
  auto session = GameSession::Create(setup.session, setup.settings, &error);
  if (!session) {
    std::cerr << "gym: " << error << "\n";
    return 1;
  }
  for (const std::string& name : ScreenControlNames(*session)) std::cout << name << "\n";
  return 0;
}
