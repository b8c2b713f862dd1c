#pragma once
// Base of scene components of which one instance is wanted. The first one created becomes
// Instance; any later one destroys its own object at creation. With _IsPersistent set the
// instance's top-most object is kept across scene loads. The engine runs Awake inside
// AddComponent, so the flag comes in through the constructor.
//
// Derived classes that override Awake or OnDestroy call the base first. Awake returns early
// for the object being thrown away; a derived Awake checks IsInstance() before doing its own work.
#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <typeinfo>

#include "engine/log.h"
#include "engine/object.h"
#include "engine/scene.h"

template <class T>
class Singleton : public engine::Component {
 public:
  static inline T* Instance = nullptr;  // the live instance; empty before creation and after its end

  bool _IsPersistent = false;  // the instance survives scene loads

  // Instance, or else the first live component of type T in the scene (then stored).
  static T* InstanceAwake(engine::Scene& scene) {
    if (Instance == nullptr) {
      scene.ForEachComponent([](engine::Component* c) {
        if (Instance == nullptr)
          if (auto* t = dynamic_cast<T*>(c)) Instance = t;
      });
    }
    return Instance;
  }

  bool IsInstance() const { return Instance == static_cast<const T*>(this); }

  // The creation step.
  void Awake() override {
    if (Instance != nullptr && !IsInstance()) {
      scene().Destroy(gameObject());
      return;
    }
    Instance = static_cast<T*>(this);
    if (_IsPersistent) {
      engine::GameObject* root = gameObject();
      while (root->parent() != nullptr) root = root->parent();
      scene().KeepAcrossLoads(root);
    }
    engine::log::Info("Singleton " + TypeName());
  }

  // The destruction step. Only the instance itself empties Instance: a duplicate thrown away
  // at creation must not clear the live one, and a persistent instance that is destroyed after
  // all (its scene ends) must not leave Instance pointing at a freed component.
  void OnDestroy() override {
    if (IsInstance()) Instance = nullptr;
  }

 protected:
  explicit Singleton(bool isPersistent = false) : _IsPersistent(isPersistent) {}

 private:
  static std::string TypeName() {
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> name(
        abi::__cxa_demangle(typeid(T).name(), nullptr, nullptr, &status), std::free);
    return status == 0 && name ? std::string(name.get()) : std::string(typeid(T).name());
  }
};
