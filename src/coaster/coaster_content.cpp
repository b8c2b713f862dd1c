/*
 * Looks up the seat prefab, then the rider prefab, stopping at the first miss; error may be null.
 */
#include "coaster/coaster_content.h"

#include "engine/resources.h"

bool CheckCoasterContent(const engine::Resources& resources, std::string* error) {
  for (const char* path : {kSeatPrefab, kRiderPrefab}) {
    if (resources.Has(path)) continue;
    if (error) *error = resources.FileOf(path) + ": missing (the coaster instantiates " + path + ")";
    return false;
  }
  return true;
}
