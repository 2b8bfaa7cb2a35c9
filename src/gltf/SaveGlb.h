#pragma once

#include <string>

#include "geometry/FigList.h"
#include "geometry/SaveResult.h"
#include "geometry/SceneInfo.h"

namespace velmora {

// Writes the primitive list as one glTF 2.0 binary file to dst (UTF-8 path), replacing a file
// of that name: a root node named after the drawing, one child per layer group in use
// ("F" or "F name"), under it one child per layer in use ("F-0" or "F-0 name") whose mesh has
// per colour key a TRIANGLES primitive, then per key a LINES primitive (lines drawn over the
// fills they outline), one unlit material per key. Hidden layers' nodes, which carry
// "extras": {"hidden": true}, sit the same way under a second root, the one node of a second
// scene named 非表示レイヤ, so that the default scene leaves them out. Y up in metres
// (drawing millimetres * 0.001; drawing x to x, y to -z) whatever factor the COLLADA documents
// take, as glTF knows no other unit; positions are float32 relative to the drawing's centre,
// which the root's translation holds. Only the list's counts change. error gets a text for
// Failed and CannotCreate. Never throws.
TSaveResult SaveGlbFile(const std::string& dst, TFigList& fig, const TSceneInfo& scene,
                        std::string& error);

}  // namespace velmora
