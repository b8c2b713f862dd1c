// JSON loaders of the engine's component types. Each component is one object in a node's
// "components" list: {"type": "<Type>", ...fields}. Every field is optional (the default is
// given) and every one is checked: a wrong value or an unknown field is an error naming
// "<Type>.<field>". Every type also takes "enabled": bool (default true).
//
// Value forms: vectors are arrays of numbers; colours are [r, g, b], [r, g, b, a] (0..1) or
// "#RRGGBB" / "#RRGGBBAA".
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/animator.h"
#include "engine/audio.h"
#include "engine/camera.h"
#include "engine/effects.h"
#include "engine/resources.h"
#include "engine/scene.h"
#include "engine/ui.h"
#include "engine/ui_loader_fields.h"

namespace engine {

namespace {

using nlohmann::json;

// Shared materials by name, one table per registration (i.e. per Resources).
using MaterialTable = std::map<std::string, std::shared_ptr<Material>, std::less<>>;

// Adds the component, lets `read` fill it from the fields, and keeps it only if they were valid.
template <class T, class Read>
bool LoadComponent(GameObject& target, const json& fields, std::string* error, const char* type,
                   Read read) {
  ComponentFields f(fields, type);
  T* component = target.AddComponent<T>();
  f.Bool("enabled", &component->enabled);
  read(*component, f);
  if (f.Finish(error)) return true;
  // The object is being built from a bad prefab and is thrown away; keep it inert meanwhile.
  component->enabled = false;
  return false;
}

// Reads the fields once, into a prototype that belongs to no object, for the types made many
// times a second (the effects of every payment): each instance then only copies the
// prototype's settings (copy), where a loader would read the JSON again every time.
template <class T, class Read, class Copy>
ComponentBuilder CompileComponent(const json& fields, std::string* error, const char* type, Read read, Copy copy) {
  ComponentFields f(fields, type);
  auto prototype = std::make_shared<T>();
  f.Bool("enabled", &prototype->enabled);
  read(*prototype, f);
  if (!f.Finish(error)) return nullptr;
  std::shared_ptr<const T> shared = std::move(prototype);
  return [shared, copy](GameObject& target) {
    T* component = target.AddComponent<T>();
    component->enabled = shared->enabled;
    copy(*shared, *component);
  };
}

// {"type":"RectTransform",
//  "anchorMin":[0.5,0.5], "anchorMax":[0.5,0.5],   fractions of the parent's rect
//  "pivot":[0.5,0.5],                               fraction of the own rect
//  "anchoredPosition":[0,0],                        canvas units; sets the node's position x, y
//  "sizeDelta":[100,100],                           canvas units added to the anchor box size
//  "anchors":"stretch"}                             shorthand: anchorMin [0,0], anchorMax [1,1],
//                                                   sizeDelta [0,0] (the fields above override it)
// With anchorMin == anchorMax the rect's size is sizeDelta; a stretched rect fills its parent
// with sizeDelta added (negative: inset).
ComponentBuilder CompileRectTransform(const json& fields, std::string* error) {
  ComponentFields f(fields, "RectTransform");
  bool enabled = true;
  RectTransform settings;  // belongs to no object: only its fields are used
  f.Bool("enabled", &enabled);
  std::string anchors;
  f.String("anchors", &anchors);
  if (anchors == "stretch") {
    settings.anchorMin = Vec2(0.0f);
    settings.anchorMax = Vec2(1.0f);
    settings.sizeDelta = Vec2(0.0f);
  } else if (!anchors.empty()) {
    f.Fail("anchors", "expected \"stretch\"");
  }
  f.Vector2("anchorMin", &settings.anchorMin);
  f.Vector2("anchorMax", &settings.anchorMax);
  f.Vector2("pivot", &settings.pivot);
  f.Vector2("sizeDelta", &settings.sizeDelta);
  // Absent, the node's own position stays.
  const bool hasAnchored = f.Has("anchoredPosition");
  Vec2 anchored{0.0f};
  f.Vector2("anchoredPosition", &anchored);
  if (!f.Finish(error)) return nullptr;
  return [enabled, anchorMin = settings.anchorMin, anchorMax = settings.anchorMax, pivot = settings.pivot,
          sizeDelta = settings.sizeDelta, hasAnchored, anchored](GameObject& target) {
    auto* rt = target.AddComponent<RectTransform>();
    rt->enabled = enabled;
    rt->anchorMin = anchorMin;
    rt->anchorMax = anchorMax;
    rt->pivot = pivot;
    rt->sizeDelta = sizeDelta;
    if (hasAnchored) rt->SetAnchoredPosition(anchored);
  };
}

// {"type":"Canvas", "referenceResolution":[1080,1920], "matchWidthOrHeight":0.5, "sortingOrder":0}
bool LoadCanvas(GameObject& target, const json& fields, std::string* error) {
  return LoadComponent<Canvas>(target, fields, error, "Canvas", [](Canvas& c, ComponentFields& f) {
    f.Vector2("referenceResolution", &c.referenceResolution);
    f.Float("matchWidthOrHeight", &c.matchWidthOrHeight);
    f.Int("sortingOrder", &c.sortingOrder);
    if (c.referenceResolution.x <= 0.0f || c.referenceResolution.y <= 0.0f)
      f.Fail("referenceResolution", "expected positive sizes");
    if (c.matchWidthOrHeight < 0.0f || c.matchWidthOrHeight > 1.0f)
      f.Fail("matchWidthOrHeight", "expected a number in 0..1");
  });
}

// {"type":"Image",
//  "sprite":"button_green",        sprite name; "" draws a plain rectangle
//  "color":[1,1,1,1],
//  "fillMethod":"None",            None | Horizontal | Vertical | Radial360
//  "fillAmount":1,                 0..1
//  "fillOrigin":0,                 Horizontal 0 left 1 right; Vertical 0 bottom 1 top;
//                                  Radial360 0 bottom 1 right 2 top 3 left (clockwise)
//  "raycastTarget":true,
//  "material":"button_shine"}      a material shared by every image naming it, or an own one:
//                                  {"name":"shine", "floats":{"_MoveSpeed":0}, "color":[1,1,1,1],
//                                   "mainTexture":""}
bool LoadImage(const std::shared_ptr<MaterialTable>& materials, GameObject& target, const json& fields,
               std::string* error) {
  return LoadComponent<Image>(target, fields, error, "Image", [&](Image& image, ComponentFields& f) {
    f.String("sprite", &image.sprite);
    f.ColorValue("color", &image.color);
    f.Enum<FillMethod>("fillMethod",
                       {{"None", FillMethod::None}, {"Horizontal", FillMethod::Horizontal},
                        {"Vertical", FillMethod::Vertical}, {"Radial360", FillMethod::Radial360}},
                       &image.fillMethod);
    f.Float("fillAmount", &image.fillAmount);
    if (image.fillAmount < 0.0f || image.fillAmount > 1.0f) f.Fail("fillAmount", "expected a number in 0..1");
    f.Int("fillOrigin", &image.fillOrigin);
    if (image.fillOrigin < 0 || image.fillOrigin > 3) f.Fail("fillOrigin", "expected 0..3");
    f.Bool("raycastTarget", &image.raycastTarget);
    const json* material = f.Raw("material");
    if (!material) return;
    if (material->is_string()) {
      const std::string& name = material->get_ref<const std::string&>();
      auto it = materials->find(name);
      if (it == materials->end()) {
        auto shared = std::make_shared<Material>();
        shared->name = name;
        it = materials->emplace(name, std::move(shared)).first;
      }
      image.material = it->second;
      return;
    }
    ComponentFields m(*material, "Image.material");
    auto own = std::make_shared<Material>();
    m.String("name", &own->name);
    m.ColorValue("color", &own->color);
    m.String("mainTexture", &own->mainTexture);
    if (const json* floats = m.Raw("floats")) {
      if (!floats->is_object()) m.Fail("floats", "expected an object of name: number");
      else
        for (auto it = floats->begin(); it != floats->end(); ++it) {
          if (!it->is_number()) {
            m.Fail("floats." + it.key(), "expected a number");
            break;
          }
          own->floats[it.key()] = it->get<float>();
        }
    }
    f.Absorb(m);
    image.material = std::move(own);
  });
}

// {"type":"Text",
//  "text":"",                     UTF-8
//  "term":"",                     localization term; when set, its translation replaces "text" at start
//  "fontSize":40,                 canvas units
//  "color":[0,0,0,1],
//  "alignment":"center",          left | center | right
//  "bold":false,
//  "raycastTarget":false}
ComponentBuilder CompileText(const json& fields, std::string* error) {
  return CompileComponent<Text>(fields, error, "Text", [](Text& text, ComponentFields& f) {
    f.String("text", &text.text);
    f.String("term", &text.term);
    f.Float("fontSize", &text.fontSize);
    if (text.fontSize <= 0.0f) f.Fail("fontSize", "expected a positive number");
    f.ColorValue("color", &text.color);
    f.Enum<TextAlignment>("alignment",
                          {{"left", TextAlignment::Left}, {"center", TextAlignment::Center},
                           {"right", TextAlignment::Right}},
                          &text.alignment);
    f.Bool("bold", &text.bold);
    f.Bool("raycastTarget", &text.raycastTarget);
  }, [](const Text& from, Text& to) {
    to.text = from.text;
    to.term = from.term;
    to.fontSize = from.fontSize;
    to.color = from.color;
    to.alignment = from.alignment;
    to.bold = from.bold;
    to.raycastTarget = from.raycastTarget;
  });
}

// {"type":"Button", "interactable":true, "normalColor":[1,1,1,1], "disabledColor":[0.78,0.78,0.78,0.5]}
// The colours multiply the colour of the Image on the same object. A button needs a raycast
// target (its Image, or a child's) to be pressed.
bool LoadButton(GameObject& target, const json& fields, std::string* error) {
  return LoadComponent<Button>(target, fields, error, "Button", [](Button& b, ComponentFields& f) {
    f.Bool("interactable", &b.interactable);
    f.ColorValue("normalColor", &b.normalColor);
    f.ColorValue("disabledColor", &b.disabledColor);
  });
}

// {"type":"SafeArea"}   no fields: the node's layout follows the screen's reservations
bool LoadSafeArea(GameObject& target, const json& fields, std::string* error) {
  return LoadComponent<SafeArea>(target, fields, error, "SafeArea", [](SafeArea&, ComponentFields&) {});
}

// {"type":"Slider", "minValue":0, "maxValue":1, "value":0,
//  "fillRect":"Fill Area/Fill"}   slash path of the fill object below the slider's object
bool LoadSlider(GameObject& target, const json& fields, std::string* error) {
  return LoadComponent<Slider>(target, fields, error, "Slider", [](Slider& s, ComponentFields& f) {
    float value = 0.0f;
    f.Float("minValue", &s.minValue);
    f.Float("maxValue", &s.maxValue);
    f.Float("value", &value);
    f.String("fillRect", &s.fillRectPath);
    if (s.maxValue < s.minValue) f.Fail("maxValue", "expected maxValue >= minValue");
    s.SetValue(value);
  });
}

// {"type":"Camera", "orthographic":false, "fieldOfView":60, "orthographicSize":5,
//  "nearClipPlane":0.3, "farClipPlane":1000, "viewportSize":[0,0]}
// fieldOfView: vertical, degrees. viewportSize [0,0]: the screen size.
bool LoadCamera(GameObject& target, const json& fields, std::string* error) {
  return LoadComponent<Camera>(target, fields, error, "Camera", [](Camera& c, ComponentFields& f) {
    f.Bool("orthographic", &c.orthographic);
    f.Float("fieldOfView", &c.fieldOfView);
    f.Float("orthographicSize", &c.orthographicSize);
    f.Float("nearClipPlane", &c.nearClipPlane);
    f.Float("farClipPlane", &c.farClipPlane);
    f.Vector2("viewportSize", &c.viewportSize);
    if (c.fieldOfView <= 0.0f || c.fieldOfView >= 180.0f) f.Fail("fieldOfView", "expected degrees in (0, 180)");
    if (c.orthographicSize <= 0.0f) f.Fail("orthographicSize", "expected a positive number");
    if (c.nearClipPlane <= 0.0f) f.Fail("nearClipPlane", "expected a positive number");
    if (c.farClipPlane <= c.nearClipPlane) f.Fail("farClipPlane", "expected more than nearClipPlane");
  });
}

// {"type":"Animator", "speed":1,
//  "parameters":{"TrainIndex":"int", "IsWalkWhenWaiting":"bool", "StartTrain":"trigger",
//                "SpeedRate":{"type":"float", "default":1}},     types: int | float | bool | trigger
//  "states":[{"name":"Idle", "length":1, "loop":true, "speedParameter":"SpeedRate"}, ...],
//  "defaultState":"Idle",                                        default: the first state
//  "transitions":[{"from":"*", "to":"Train1", "trigger":"StartTrain"},
//                 {"from":"Train1", "to":"Idle", "parameter":"TrainIndex", "equals":0},
//                 {"from":"Complete", "to":"Walk", "atEnd":true}]}
// A transition is taken when all its given conditions hold ("from":"*": any other state).
bool ReadAnimatorController(ComponentFields& f, AnimatorController* out) {
  if (const json* params = f.Raw("parameters")) {
    if (!params->is_object()) {
      f.Fail("parameters", "expected an object of name: type");
    } else {
      for (auto it = params->begin(); it != params->end() && f.ok(); ++it) {
        AnimatorParameter p;
        p.name = it.key();
        const json* typeValue = &*it;
        if (it->is_object()) {
          ComponentFields pf(*it, "Animator.parameters." + it.key());
          std::string typeName;
          pf.String("type", &typeName);
          pf.Float("default", &p.defaultValue);
          f.Absorb(pf);
          static const json kEmpty;
          typeValue = it->contains("type") ? &(*it)["type"] : &kEmpty;
        }
        if (*typeValue == "int") p.type = AnimatorParameterType::Int;
        else if (*typeValue == "float") p.type = AnimatorParameterType::Float;
        else if (*typeValue == "bool") p.type = AnimatorParameterType::Bool;
        else if (*typeValue == "trigger") p.type = AnimatorParameterType::Trigger;
        else f.Fail("parameters." + it.key(), "expected int, float, bool or trigger");
        out->parameters.push_back(std::move(p));
      }
    }
  }
  if (const json* states = f.Raw("states")) {
    if (!states->is_array()) f.Fail("states", "expected a list of states");
    else
      for (size_t i = 0; i < states->size() && f.ok(); ++i) {
        ComponentFields sf((*states)[i], "Animator.states[" + std::to_string(i) + "]");
        AnimatorState s;
        sf.String("name", &s.name);
        sf.Float("length", &s.length);
        sf.Bool("loop", &s.loop);
        sf.String("speedParameter", &s.speedParameter);
        if (s.name.empty()) sf.Fail("name", "expected a state name");
        if (s.length <= 0.0f) sf.Fail("length", "expected a positive number of seconds");
        f.Absorb(sf);
        out->states.push_back(std::move(s));
      }
  }
  f.String("defaultState", &out->defaultState);
  if (const json* transitions = f.Raw("transitions")) {
    if (!transitions->is_array()) f.Fail("transitions", "expected a list of transitions");
    else
      for (size_t i = 0; i < transitions->size() && f.ok(); ++i) {
        ComponentFields tf((*transitions)[i], "Animator.transitions[" + std::to_string(i) + "]");
        AnimatorTransition t;
        tf.String("from", &t.from);
        tf.String("to", &t.to);
        tf.String("trigger", &t.trigger);
        tf.String("parameter", &t.parameter);
        if (const json* equals = tf.Raw("equals")) {
          if (equals->is_boolean()) t.equals = equals->get<bool>() ? 1.0f : 0.0f;
          else if (equals->is_number()) t.equals = equals->get<float>();
          else tf.Fail("equals", "expected a number or true/false");
        }
        tf.Bool("atEnd", &t.atEnd);
        if (t.from.empty()) tf.Fail("from", "expected a state name or \"*\"");
        if (t.to.empty()) tf.Fail("to", "expected a state name");
        f.Absorb(tf);
        out->transitions.push_back(std::move(t));
      }
  }
  if (!f.ok()) return false;

  // Names used by states and transitions must exist, so a typo in content shows at load.
  auto hasState = [&](const std::string& name) {
    for (auto& s : out->states)
      if (s.name == name) return true;
    return false;
  };
  auto parameterType = [&](const std::string& name, AnimatorParameterType* type) {
    for (auto& p : out->parameters)
      if (p.name == name) {
        *type = p.type;
        return true;
      }
    return false;
  };
  AnimatorParameterType type;
  if (!out->defaultState.empty() && !hasState(out->defaultState))
    f.Fail("defaultState", "names no state");
  for (auto& s : out->states)
    if (!s.speedParameter.empty() &&
        (!parameterType(s.speedParameter, &type) || type != AnimatorParameterType::Float))
      f.Fail("states", s.name + ".speedParameter names no float parameter");
  for (auto& t : out->transitions) {
    if (t.from != "*" && !hasState(t.from)) f.Fail("transitions", "from \"" + t.from + "\" names no state");
    if (!hasState(t.to)) f.Fail("transitions", "to \"" + t.to + "\" names no state");
    if (!t.trigger.empty() &&
        (!parameterType(t.trigger, &type) || type != AnimatorParameterType::Trigger))
      f.Fail("transitions", "trigger \"" + t.trigger + "\" names no trigger parameter");
    if (!t.parameter.empty() &&
        (!parameterType(t.parameter, &type) ||
         (type != AnimatorParameterType::Int && type != AnimatorParameterType::Bool)))
      f.Fail("transitions", "parameter \"" + t.parameter + "\" names no int or bool parameter");
  }
  return f.ok();
}

// Compiled once per prefab entry: every customer of a type shares one controller.
ComponentBuilder CompileAnimator(const json& fields, std::string* error) {
  ComponentFields f(fields, "Animator");
  bool enabled = true;
  float speed = 1.0f;
  f.Bool("enabled", &enabled);
  f.Float("speed", &speed);
  auto controller = std::make_shared<AnimatorController>();
  ReadAnimatorController(f, controller.get());
  if (!f.Finish(error)) return nullptr;
  std::shared_ptr<const AnimatorController> shared = std::move(controller);
  return [shared, enabled, speed](GameObject& target) {
    auto* animator = target.AddComponent<Animator>();
    animator->enabled = enabled;
    animator->speed = speed;
    animator->SetController(shared);
  };
}

// {"type":"ParticleSystem", "maxParticles":100, "startSize":0.5, "startColor":[1,1,1,1],
//  "startLifetime":1, "startSpeed":2, "spreadAngle":30, "gravity":0, "emissionRate":10,
//  "burstCount":0, "duration":1, "loop":false, "playOnAwake":true, "fadeOut":true}
// Units: world units, seconds, particles per second; spreadAngle in degrees from the object's up.
ComponentBuilder CompileParticleSystem(const json& fields, std::string* error) {
  return CompileComponent<ParticleSystem>(fields, error, "ParticleSystem", [](ParticleSystem& p, ComponentFields& f) {
    f.Int("maxParticles", &p.maxParticles);
    f.Float("startSize", &p.startSize);
    f.ColorValue("startColor", &p.startColor);
    f.Float("startLifetime", &p.startLifetime);
    f.Float("startSpeed", &p.startSpeed);
    f.Float("spreadAngle", &p.spreadAngle);
    f.Float("gravity", &p.gravity);
    f.Float("emissionRate", &p.emissionRate);
    f.Int("burstCount", &p.burstCount);
    f.Float("duration", &p.duration);
    f.Bool("loop", &p.loop);
    f.Bool("playOnAwake", &p.playOnAwake);
    f.Bool("fadeOut", &p.fadeOut);
    if (p.maxParticles < 0) f.Fail("maxParticles", "expected 0 or more");
    if (p.startLifetime <= 0.0f) f.Fail("startLifetime", "expected a positive number of seconds");
    if (p.emissionRate < 0.0f) f.Fail("emissionRate", "expected 0 or more");
    if (p.burstCount < 0) f.Fail("burstCount", "expected 0 or more");
    if (p.duration <= 0.0f) f.Fail("duration", "expected a positive number of seconds");
  }, [](const ParticleSystem& from, ParticleSystem& to) {
    to.maxParticles = from.maxParticles;
    to.startSize = from.startSize;
    to.startColor = from.startColor;
    to.startLifetime = from.startLifetime;
    to.startSpeed = from.startSpeed;
    to.spreadAngle = from.spreadAngle;
    to.gravity = from.gravity;
    to.emissionRate = from.emissionRate;
    to.burstCount = from.burstCount;
    to.duration = from.duration;
    to.loop = from.loop;
    to.playOnAwake = from.playOnAwake;
    to.fadeOut = from.fadeOut;
  });
}

// {"type":"ColorFlash", "enabled":true, "color":[1,1,1,0.3], "frequency":2}   frequency in Hz
bool LoadColorFlash(GameObject& target, const json& fields, std::string* error) {
  return LoadComponent<ColorFlash>(target, fields, error, "ColorFlash", [](ColorFlash& c, ComponentFields& f) {
    f.ColorValue("color", &c.color);
    f.Float("frequency", &c.frequency);
    if (c.frequency < 0.0f) f.Fail("frequency", "expected 0 or more");
  });
}

// {"type":"AudioSource", "clip":"click", "loop":false, "volume":1, "mute":false, "playOnAwake":false}
// clip: a sound name, content/sounds/<name>.wav.
bool LoadAudioSource(GameObject& target, const json& fields, std::string* error) {
  return LoadComponent<AudioSource>(target, fields, error, "AudioSource",
                                    [&](AudioSource& a, ComponentFields& f) {
    std::string clipName;
    float volume = 1.0f;
    bool mute = false;
    f.String("clip", &clipName);
    f.Bool("loop", &a.loop);
    f.Float("volume", &volume);
    f.Bool("mute", &mute);
    f.Bool("playOnAwake", &a.playOnAwake);
    if (volume < 0.0f || volume > 1.0f) f.Fail("volume", "expected a number in 0..1");
    a.SetVolume(volume);
    a.SetMute(mute);
    if (clipName.empty()) return;
    if (AudioSystem* audio = target.scene()->services().audio) {
      a.clip = audio->LoadClip(clipName);
    } else {
      auto clip = std::make_shared<AudioClip>();
      clip->name = clipName;
      a.clip = std::move(clip);
    }
  });
}

}  // namespace

std::vector<NamedComponentLoader> MakeUiComponentLoaders() {
  auto materials = std::make_shared<MaterialTable>();
  return {
      {"RectTransform", nullptr, CompileRectTransform},
      {"Canvas", LoadCanvas, nullptr},
      {"Image",
       [materials](GameObject& target, const json& fields, std::string* error) {
         return LoadImage(materials, target, fields, error);
       },
       nullptr},
      {"Text", nullptr, CompileText},
      {"Button", LoadButton, nullptr},
      {"Slider", LoadSlider, nullptr},
      {"SafeArea", LoadSafeArea, nullptr},
  };
}

std::vector<NamedComponentLoader> MakeEngineComponentLoaders() {
  std::vector<NamedComponentLoader> loaders = MakeUiComponentLoaders();
  loaders.push_back({"Camera", LoadCamera, nullptr});
  loaders.push_back({"Animator", nullptr, CompileAnimator});
  loaders.push_back({"ParticleSystem", nullptr, CompileParticleSystem});
  loaders.push_back({"ColorFlash", LoadColorFlash, nullptr});
  loaders.push_back({"AudioSource", LoadAudioSource, nullptr});
  return loaders;
}

namespace {
void RegisterAll(Resources& resources, std::vector<NamedComponentLoader> loaders) {
  for (auto& loader : loaders) {
    if (loader.compile) resources.RegisterComponentCompiler(loader.type, loader.compile);
    else resources.RegisterComponentType(loader.type, loader.load);
  }
}
}  // namespace

void RegisterUiComponentTypes(Resources& resources) { RegisterAll(resources, MakeUiComponentLoaders()); }

void RegisterEngineComponentTypes(Resources& resources) { RegisterAll(resources, MakeEngineComponentLoaders()); }

}  // namespace engine
