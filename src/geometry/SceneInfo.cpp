/*
 * Turns a layer number L into codes and node names: the group is L / 16 and the layer L % 16, each
 * one hexadecimal digit, and the drawing's own name follows after a space when it has one.
 */
#include "geometry/SceneInfo.h"

namespace velmora {

namespace {

char HexDigit(int v) {
    // Masking with 15 keeps the index inside the sixteen digits for any v, negative ones included.
    return "0123456789ABCDEF"[v & 15];
}

std::string Named(std::string code, const std::string& name) {
    if (!name.empty()) code += " " + name;
    return code;
}

}  // namespace

std::string SceneGroupCode(int L) {
    return std::string(1, HexDigit(L / 16));
}

std::string SceneLayerCode(int L) {
    return SceneGroupCode(L) + "-" + HexDigit(L % 16);
}

std::string SceneGroupNodeName(const TSceneInfo& scene, int L) {
    // Taking the index modulo the array size keeps it inside the array for any L.
    return Named(SceneGroupCode(L),
                 scene.Groups[static_cast<size_t>(L / 16) % scene.Groups.size()]);
}

std::string SceneLayerNodeName(const TSceneInfo& scene, int L) {
    return Named(SceneLayerCode(L),
                 scene.Layers[static_cast<size_t>(L) % scene.Layers.size()].Name);
}

}  // namespace velmora
