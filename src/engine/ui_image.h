#pragma once
// Images: a sprite drawn in the object's rect, tinted, optionally filled part-way, with a
// material that several images may share.
#include <map>
#include <memory>
#include <string>

#include "engine/math.h"
#include "engine/object.h"

namespace engine {

// Shader parameters of an image. Shared by every image that points at it: a change shows on all
// of them unless an image took a private copy first (Image::MakeMaterialPrivate).
struct Material {
  std::string name;
  std::map<std::string, float> floats;  // named float properties ("_MoveSpeed", "_ProgressValue")
  Color color{1.0f};
  std::string mainTexture;              // texture name; empty: the image's sprite

  float GetFloat(const std::string& property, float fallback = 0.0f) const;
  void SetFloat(const std::string& property, float value) { floats[property] = value; }
};

enum class FillMethod { None, Horizontal, Vertical, Radial360 };

class Image : public Component {
 public:
  std::string sprite;                  // sprite name ("button_green"); empty: a plain rectangle
  Color color{1.0f};
  FillMethod fillMethod = FillMethod::None;
  float fillAmount = 1.0f;             // 0..1 of the image shown when filled
  // Where the fill starts. Horizontal: 0 left, 1 right. Vertical: 0 bottom, 1 top.
  // Radial360: 0 bottom, 1 right, 2 top, 3 left; the fill runs clockwise.
  int fillOrigin = 0;
  bool raycastTarget = true;           // hit by the pointer (even when fully transparent)
  std::shared_ptr<Material> material;  // may be shared with other images; nullptr: default look

  // Replaces the material with a copy only this image uses (a default one when it had none) and
  // returns it.
  Material& MakeMaterialPrivate();
  // The material, created (private) on first use.
  Material& EnsureMaterial();
};

}  // namespace engine
