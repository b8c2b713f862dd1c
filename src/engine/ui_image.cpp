/*
 * Reads material properties and gives images a material when they need one.
 */
#include "engine/ui_image.h"

namespace engine {

float Material::GetFloat(const std::string& property, float fallback) const {
  auto it = floats.find(property);
  return it == floats.end() ? fallback : it->second;
}

Material& Image::MakeMaterialPrivate() {
  // Other holders keep the old material; references taken from it do not follow.
  material = material ? std::make_shared<Material>(*material) : std::make_shared<Material>();
  return *material;
}

Material& Image::EnsureMaterial() {
  if (!material) material = std::make_shared<Material>();
  return *material;
}

}  // namespace engine
