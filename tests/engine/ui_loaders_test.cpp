/*
 * Checks how JSON entries become engine components, and which message a wrong entry gives. The
 * fixture collects the engine's loaders by type name; Load parses an entry, makes a new object and
 * runs the matching loader on it, and LoadAs hands back the finished component for its fields to
 * be compared. Some loaders compile an entry into a builder that can be run on many objects,
 * others write straight to one object, and Load hides the difference. The last test calls the
 * colour parser directly, without a scene.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/animator.h"
#include "engine/audio.h"
#include "engine/camera.h"
#include "engine/effects.h"
#include "engine/scene.h"
#include "engine/ui.h"
#include "engine/ui_loader_fields.h"

namespace engine {
namespace {

using nlohmann::json;

class ComponentLoadersTest : public ::testing::Test {
 protected:
  ComponentLoadersTest() {
    // The loaders are copied into the map, because the list returned by the call lasts only as
    // long as this loop.
    for (auto& loader : MakeEngineComponentLoaders()) loaders[loader.type] = loader;
  }

  // Adds the component of a JSON entry to a new object; false with the loader's message.
  bool Load(const std::string& text, GameObject** out = nullptr, std::string* error = nullptr) {
    json fields = json::parse(text);
    GameObject* target = scene.CreateObject("Target");
    if (out) *out = target;
    std::string message;
    auto it = loaders.find(fields.at("type").get<std::string>());
    EXPECT_NE(it, loaders.end());
    bool ok;
    // A compiling loader checks the entry before it touches an object: on an error the builder is
    // empty, and the target is left without the component. The other kind gets the object at once
    // and reports success by its return value.
    if (it->second.compile) {
      ComponentBuilder build = it->second.compile(fields, &message);
      ok = static_cast<bool>(build);
      if (ok) build(*target);
    } else {
      ok = it->second.load(*target, fields, &message);
    }
    if (error) *error = message;
    return ok;
  }
  template <class T>
  T* LoadAs(const std::string& text) {
    GameObject* target = nullptr;
    std::string error;
    // The loader's message is printed on failure, so a test using LoadAs shows which field was
    // refused.
    EXPECT_TRUE(Load(text, &target, &error)) << error;
    return target->GetComponent<T>();
  }

  Scene scene;
  std::map<std::string, NamedComponentLoader> loaders;
};

TEST_F(ComponentLoadersTest, EveryEngineTypeHasALoader) {
  for (const char* type : {"RectTransform", "Canvas", "Image", "Text", "Button", "Slider", "Camera", "Animator",
                           "ParticleSystem", "ColorFlash", "AudioSource"})
    EXPECT_TRUE(loaders.count(type)) << type;
}

TEST_F(ComponentLoadersTest, ReadsTheDocumentedFields) {
  auto* rt = LoadAs<RectTransform>(
      R"({"type":"RectTransform","anchorMin":[0,1],"anchorMax":[1,1],"pivot":[0.5,1],
          "anchoredPosition":[0,-10],"sizeDelta":[0,150]})");
  EXPECT_EQ(rt->anchorMax, Vec2(1, 1));
  // The anchored position is not kept apart from the transform: it ends up in the object's
  // localPosition, with z at 0.
  EXPECT_EQ(rt->gameObject()->localPosition, Vec3(0, -10, 0));

  auto* stretched = LoadAs<RectTransform>(R"({"type":"RectTransform","anchors":"stretch","sizeDelta":[-20,-20]})");
  // The word "stretch" stands for both anchors, from (0, 0) to (1, 1). The negative sizeDelta is
  // stored as written.
  EXPECT_EQ(stretched->anchorMin, Vec2(0, 0));
  EXPECT_EQ(stretched->anchorMax, Vec2(1, 1));
  EXPECT_EQ(stretched->sizeDelta, Vec2(-20, -20));

  auto* image = LoadAs<Image>(
      R"({"type":"Image","sprite":"button_green","color":"#FF8A00","fillMethod":"Radial360",
          "fillAmount":0.25,"fillOrigin":2,"raycastTarget":false})");
  EXPECT_EQ(image->sprite, "button_green");
  // The hex pair 8A is 8 * 16 + 10 = 138, scaled to 0..1 by 255. The text has no alpha pair, so
  // alpha becomes 1.
  EXPECT_NEAR(image->color.g, 138.0f / 255.0f, 1e-6f);
  EXPECT_EQ(image->color.a, 1.0f);
  EXPECT_EQ(image->fillMethod, FillMethod::Radial360);
  EXPECT_EQ(image->fillOrigin, 2);
  EXPECT_FALSE(image->raycastTarget);

  auto* text = LoadAs<Text>(
      R"({"type":"Text","text":"0","term":"Lv","fontSize":48,"color":[1,1,1],"alignment":"right","bold":true})");
  EXPECT_EQ(text->alignment, TextAlignment::Right);
  EXPECT_EQ(text->term, "Lv");
  EXPECT_TRUE(text->bold);

  auto* button = LoadAs<Button>(R"({"type":"Button","interactable":false,"enabled":false})");
  EXPECT_FALSE(button->interactable);
  EXPECT_FALSE(button->enabled);

  auto* camera = LoadAs<Camera>(R"({"type":"Camera","fieldOfView":35,"nearClipPlane":1,"farClipPlane":300})");
  EXPECT_EQ(camera->fieldOfView, 35.0f);

  auto* flash = LoadAs<ColorFlash>(R"({"type":"ColorFlash","enabled":false,"color":[1,0.9,0.2,0.25],"frequency":4})");
  EXPECT_FALSE(flash->enabled);
  EXPECT_EQ(flash->frequency, 4.0f);

  auto* particles = LoadAs<ParticleSystem>(
      R"({"type":"ParticleSystem","maxParticles":60,"startSize":0.3,"burstCount":20,"loop":true,"playOnAwake":false})");
  EXPECT_EQ(particles->maxParticles, 60);
  EXPECT_EQ(particles->burstCount, 20);
  EXPECT_TRUE(particles->loop);

  auto* source = LoadAs<AudioSource>(R"({"type":"AudioSource","clip":"click","volume":0.5,"mute":true})");
  // ASSERT ends the test here if there is no clip, since the next line reads through it.
  ASSERT_TRUE(source->clip);
  EXPECT_EQ(source->clip->name, "click");
  EXPECT_TRUE(source->mute());
  EXPECT_EQ(source->volume(), 0.5f);
}

TEST_F(ComponentLoadersTest, ImagesNamingAMaterialShareItAndOwnMaterialsDoNot) {
  auto* a = LoadAs<Image>(R"({"type":"Image","material":"button_shine"})");
  auto* b = LoadAs<Image>(R"({"type":"Image","material":"button_shine"})");
  auto* c = LoadAs<Image>(R"({"type":"Image","material":"rate_bar"})");
  auto* own = LoadAs<Image>(R"({"type":"Image","material":{"name":"bar","floats":{"_ProgressValue":0.3}}})");
  // These compare pointers: two entries with the same material name must get one and the same
  // material, so a change to it shows on both images.
  EXPECT_EQ(a->material, b->material);
  EXPECT_EQ(a->material->name, "button_shine");
  EXPECT_NE(a->material, c->material);
  EXPECT_FLOAT_EQ(own->material->GetFloat("_ProgressValue"), 0.3f);
}

TEST_F(ComponentLoadersTest, SliderFindsItsFillBelowItself) {
  GameObject* target = nullptr;
  ASSERT_TRUE(Load(R"({"type":"Slider","minValue":0,"maxValue":10,"value":4,"fillRect":"Fill"})", &target));
  // The fill is made after the slider has loaded, so the loader can't find it by name yet. The
  // lookup has to wait until the first frame.
  GameObject* fill = scene.CreateObject("Fill", target);
  auto* fillRect = fill->AddComponent<RectTransform>();
  scene.Frame(0.016f);  // Start applies the value to the fill built after the component
  // The value becomes a share of the range, (4 - 0) / (10 - 0) = 0.4, and sets the fill's right
  // anchor.
  EXPECT_FLOAT_EQ(fillRect->anchorMax.x, 0.4f);
  EXPECT_FLOAT_EQ(target->GetComponent<Slider>()->value(), 4.0f);
}

TEST_F(ComponentLoadersTest, AnimatorInstancesOfOneEntryShareTheController) {
  const char* entry = R"({"type":"Animator",
      "parameters":{"TrainIndex":"int","IsWalkWhenWaiting":"bool","StartTrain":"trigger",
                    "SpeedRate":{"type":"float","default":1}},
      "states":[{"name":"Idle"},{"name":"Train1","length":2,"speedParameter":"SpeedRate"}],
      "transitions":[{"from":"*","to":"Train1","trigger":"StartTrain","parameter":"TrainIndex","equals":1}]})";
  json fields = json::parse(entry);
  // The entry is compiled once and the builder run twice, which is how the two animators come to
  // share a controller. Passing null for the message is allowed.
  ComponentBuilder build = loaders["Animator"].compile(fields, nullptr);
  ASSERT_TRUE(build);
  GameObject* first = scene.CreateObject("Customer1");
  GameObject* second = scene.CreateObject("Customer1");
  build(*first);
  build(*second);
  auto* a = first->GetComponent<Animator>();
  auto* b = second->GetComponent<Animator>();
  // Sharing covers the controller alone. State, parameters and triggers belong to the instance, as
  // the checks on the second animator show.
  EXPECT_EQ(a->controller(), b->controller());
  EXPECT_EQ(a->currentState(), "Idle");
  EXPECT_EQ(a->GetFloat("SpeedRate"), 1.0f);
  a->SetInteger("TrainIndex", 1);
  a->SetTrigger("StartTrain");
  // The transition from any state needs both the trigger and TrainIndex equal to 1, so both are
  // set before the Step that takes it.
  a->Step(0.5f);
  EXPECT_EQ(a->currentState(), "Train1");
  EXPECT_EQ(b->currentState(), "Idle");  // parameters are per instance
  EXPECT_FALSE(b->GetTrigger("StartTrain"));
}

TEST_F(ComponentLoadersTest, BadFieldsAreErrorsThatNameTheField) {
  // mentions is a part of the expected message, starting in most rows with the path of the bad
  // field, such as Image.material.floats._MoveSpeed. Range limits, relations between fields and
  // references to undeclared names are covered as well as wrong types.
  struct Case {
    const char* entry;
    const char* mentions;
  } cases[] = {
      {R"({"type":"Image","colour":[1,1,1,1]})", "Image.colour: unknown field"},
      {R"({"type":"Image","fillMethod":"Diagonal"})", "Image.fillMethod: expected one of None, Horizontal"},
      {R"({"type":"Image","fillAmount":1.5})", "Image.fillAmount"},
      {R"({"type":"Image","color":[1,2,0]})", "Image.color: expected a colour"},
      {R"({"type":"Image","color":"#12345"})", "Image.color"},
      {R"({"type":"Image","material":{"name":"x","floats":{"_MoveSpeed":"fast"}}})",
       "Image.material.floats._MoveSpeed: expected a number"},
      {R"({"type":"Image","material":{"nmae":"x"}})", "Image.material.nmae: unknown field"},
      {R"({"type":"Image","enabled":"yes"})", "Image.enabled: expected true or false"},
      {R"({"type":"RectTransform","sizeDelta":[1,2,3]})", "RectTransform.sizeDelta: expected [x, y]"},
      {R"({"type":"RectTransform","anchors":"middle"})", "RectTransform.anchors"},
      {R"({"type":"Canvas","matchWidthOrHeight":2})", "Canvas.matchWidthOrHeight"},
      {R"({"type":"Canvas","sortingOrder":1.5})", "Canvas.sortingOrder: expected an integer"},
      {R"({"type":"Text","alignment":"justify"})", "Text.alignment: expected one of left, center, right"},
      {R"({"type":"Text","fontSize":0})", "Text.fontSize"},
      {R"({"type":"Button","interactable":1})", "Button.interactable"},
      {R"({"type":"Slider","minValue":5,"maxValue":1})", "Slider.maxValue"},
      {R"({"type":"Camera","fieldOfView":0})", "Camera.fieldOfView"},
      {R"({"type":"Camera","nearClipPlane":10,"farClipPlane":5})", "Camera.farClipPlane"},
      {R"({"type":"ParticleSystem","startLifetime":0})", "ParticleSystem.startLifetime"},
      {R"({"type":"ParticleSystem","maxParticles":-1})", "ParticleSystem.maxParticles"},
      {R"({"type":"ColorFlash","frequency":-2})", "ColorFlash.frequency"},
      {R"({"type":"AudioSource","volume":3})", "AudioSource.volume"},
      {R"({"type":"Animator","parameters":{"TrainIndex":"integer"}})", "Animator.parameters.TrainIndex"},
      {R"({"type":"Animator","parameters":{"X":{"type":"int","deflt":1}}})", "Animator.parameters.X.deflt: unknown field"},
      {R"({"type":"Animator","states":[{"name":"Idle","length":0}]})", "Animator.states[0].length"},
      {R"({"type":"Animator","states":[{"length":1}]})", "Animator.states[0].name"},
      {R"({"type":"Animator","states":[{"name":"Idle"}],"defaultState":"Run"})", "Animator.defaultState"},
      {R"({"type":"Animator","states":[{"name":"Idle"}],"transitions":[{"from":"Idle","to":"Run"}]})",
       "to \"Run\" names no state"},
      {R"({"type":"Animator","states":[{"name":"Idle"}],"transitions":[{"from":"*","to":"Idle","trigger":"Go"}]})",
       "trigger \"Go\" names no trigger parameter"},
      {R"({"type":"Animator","parameters":{"Rate":"int"},"states":[{"name":"Idle","speedParameter":"Rate"}]})",
       "speedParameter names no float parameter"},
      {R"({"type":"Animator","transitions":[{"to":"Idle","atEnd":"yes"}]})", "Animator.transitions[0]"},
  };
  for (const Case& c : cases) {
    std::string error;
    // Nothing is loaded on a bad entry, and the reason comes back as text. The entry is added to a
    // failure's output to tell the rows apart.
    EXPECT_FALSE(Load(c.entry, nullptr, &error)) << c.entry;
    EXPECT_NE(error.find(c.mentions), std::string::npos) << c.entry << "\n  gave: " << error;
  }
}

TEST(ParseColorTest, AcceptsArraysAndHexTexts) {
  // Accepted are arrays of three or four numbers and texts of # with six or eight hex digits in
  // either case; without a fourth part, alpha is 1. The pair 80 is 128, hence 128 / 255. Refused
  // are a missing #, other letters, a wrong number of parts, negative parts, numbers written as
  // text and a bare number.
  struct Case {
    const char* value;
    bool ok;
    Color expected;
  } cases[] = {
      {"[1, 0.5, 0]", true, {1, 0.5f, 0, 1}},
      {"[0, 0, 0, 0.25]", true, {0, 0, 0, 0.25f}},
      {R"("#FF000080")", true, {1, 0, 0, 128 / 255.0f}},
      {R"("#00ff00")", true, {0, 1, 0, 1}},
      {R"("00FF00")", false, {}},
      {R"("#GG0000")", false, {}},
      {"[1, 1]", false, {}},
      {"[1, 1, 1, 1, 1]", false, {}},
      {"[1, -0.1, 0]", false, {}},
      {"[\"1\", 0, 0]", false, {}},
      {"7", false, {}},
  };
  for (const Case& c : cases) {
    // Starts from -1, a value no accepted colour contains, so a parser that returned true without
    // writing a channel would be caught.
    Color out{-1.0f};
    EXPECT_EQ(ParseColor(json::parse(c.value), &out), c.ok) << c.value;
    // The output is compared only after success; what a refused value leaves in it is not part of
    // the test.
    if (c.ok) {
      for (int i = 0; i < 4; ++i) EXPECT_NEAR(out[i], c.expected[i], 1e-6f) << c.value;
    }
  }
}

}  // namespace
}  // namespace engine
