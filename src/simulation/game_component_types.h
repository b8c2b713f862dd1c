#pragma once
// The game's own component types that content files may name (a customer prefab carries its
// CustomerController, for instance).
namespace engine {
class Resources;
}

void RegisterGameComponentTypes(engine::Resources& resources);
