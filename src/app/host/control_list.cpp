/*
 * Finds the names --click may press by building the chosen scene once, without running a frame,
 * and walking its UICanvas for buttons. ListSceneControls does this for both scenes;
 * CheckClickedControls compares the clicks with its result and RunListControls prints it. The
 * session built for it is dropped as soon as the names are copied.
 */
#include "app/host/control_list.h"

#include <algorithm>
#include <iostream>

#include "app/host/coaster_session.h"
#include "app/host/game_session.h"
#include "engine/scene.h"
#include "engine/ui_button.h"
#include "simulation/gym_scene_manager.h"

namespace {

// Visits an object before its children and does not ask whether it is active, which is why hidden
// panels are included. A name shared by two buttons is listed twice.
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

bool ListSceneControls(const std::string& scene, const HostSetup& setup, std::vector<std::string>* names,
                       std::string* error) {
  names->clear();
  if (scene == "coaster") {
    CoasterOptions options;
    options.contentDir = setup.session.contentDir;
    options.seed = setup.session.seed;
    auto session = CoasterSession::Create(options, setup.settings, error);
    if (!session) return false;
    // The coaster's presses look below its canvas, as these names do.
    const engine::GameObject* root = session->scene().Find("Coaster");
    if (const engine::GameObject* canvas = root ? root->FindDeep("UICanvas") : nullptr) CollectButtons(*canvas, names);
    return true;
  }
  SessionOptions options;
  options.contentDir = setup.session.contentDir;
  options.seed = setup.session.seed;
  options.inMemoryStore = true;  // and no data directory: the SDK event log goes nowhere
  auto session = GameSession::Create(options, setup.settings, error);
  if (!session) return false;
  *names = ScreenControlNames(*session);
  return true;
}

bool CheckClickedControls(const CommandLine& cl, const HostSetup& setup, std::string* error) {
  // Building a scene loads the whole content, so a run without clicks skips it.
  if (cl.clicks.empty()) return true;
  std::vector<std::string> names;
  std::string contentError;
  // Content that does not load is the run's own error to report (exit 1), not a bad option.
  if (!ListSceneControls(cl.scene, setup, &names, &contentError)) return true;
  // Names must match exactly, case included; the first unknown one ends the check.
  for (const ScheduledClick& click : cl.clicks) {
    if (std::find(names.begin(), names.end(), click.control) == names.end()) {
      const std::string listing = cl.scene == "gym" ? "gym --list-controls" : "gym --list-controls --scene " + cl.scene;
      *error = "--click " + click.control + ": the " + cl.scene + " screen has no control of that name (" + listing +
               " lists them)";
      return false;
    }
  }
  return true;
}

int RunListControls(const CommandLine& cl) {
  HostSetup setup;
  // A failed host setup gives exit code 2, content that does not load gives 1.
  if (!PrepareHostOrSayWhy(cl, &setup)) return 2;
  std::vector<std::string> names;
  std::string error;
  if (!ListSceneControls(cl.scene, setup, &names, &error)) {
    std::cerr << "gym: " << error << "\n";
    return 1;
  }
  for (const std::string& name : names) std::cout << name << "\n";
  return 0;
}
