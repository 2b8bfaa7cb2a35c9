#pragma once

#include <array>
#include <string>

#include "geometry/FigList.h"

namespace velmora {

// What a scene carries besides the primitives, as the attribute table held it for the file
// converted last: the drawing's name and, per layer group and layer, the drawing's own names
// (UTF-8, empty where it gives none) and whether the layer was hidden. Every writer takes it;
// default values (no names, nothing hidden) are a valid scene.
struct TSceneLayer {
    std::string Name;
    bool Hidden = false;
};

struct TSceneInfo {
    static constexpr int GroupCount = kFigLayerCount / 16;

    std::string Drawing;
    std::array<std::string, GroupCount> Groups;
    std::array<TSceneLayer, kFigLayerCount> Layers;
};

// The group of layer number L (0 .. 255) as the program shows it: one upper-case hexadecimal
// digit, "F" for group 15.
std::string SceneGroupCode(int L);
// Layer number L as group and layer digits: "F-0" for 240.
std::string SceneLayerCode(int L);
// The node names: the code, then one space and the drawing's own name when it has one
// ("F 外構", "F-0 植栽"; "F", "F-0" without).
std::string SceneGroupNodeName(const TSceneInfo& scene, int L);
std::string SceneLayerNodeName(const TSceneInfo& scene, int L);

}  // namespace velmora
