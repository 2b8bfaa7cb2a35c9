#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace velmora {

// The JSON part of a binary glTF 2.0 file as plain data, one struct per kind of object and
// indices between them as the format has them. Only what this program writes is modelled.

struct TGltfNode {
    std::string name;
    bool hasTranslation = false;
    std::array<double, 3> translation{};
    std::vector<size_t> children;
    int mesh = -1;  // none
    // Marked hidden: "extras": {"hidden": true}, for readers that offer such nodes apart.
    bool hidden = false;
};

// A scene and its root nodes.
struct TGltfScene {
    std::string name;
    std::vector<size_t> nodes;
};

struct TGltfPrimitive {
    size_t position = 0;  // accessor of the POSITION attribute
    size_t indices = 0;   // accessor
    size_t material = 0;
    int mode = 4;  // 1 lines, 4 triangles
};

struct TGltfMesh {
    std::string name;
    std::vector<TGltfPrimitive> primitives;
};

// An unlit, double-sided material of one linear colour.
struct TGltfMaterial {
    std::string name;
    std::array<double, 4> baseColor{};
};

constexpr int kGltfFloat = 5126;
constexpr int kGltfUnsignedShort = 5123;
constexpr int kGltfUnsignedInt = 5125;

// VEC3 positions carry their bounds, as the format requires; anything else is SCALAR.
struct TGltfAccessor {
    size_t bufferView = 0;
    size_t byteOffset = 0;
    int componentType = kGltfFloat;
    size_t count = 0;
    bool vec3 = false;
    std::array<float, 3> min{}, max{};
};

constexpr int kGltfArrayBuffer = 34962;
constexpr int kGltfElementArrayBuffer = 34963;

// A view of the one buffer, the binary chunk.
struct TGltfBufferView {
    size_t byteOffset = 0;
    size_t byteLength = 0;
    size_t byteStride = 0;  // 0: none stated
    int target = kGltfArrayBuffer;
};

// The default scene is scenes[0]; the buffer is the file's binary chunk.
struct TGltfDocument {
    std::string generator;
    std::vector<TGltfScene> scenes;
    std::vector<TGltfNode> nodes;
    std::vector<TGltfMesh> meshes;
    std::vector<TGltfMaterial> materials;
    std::vector<TGltfAccessor> accessors;
    std::vector<TGltfBufferView> bufferViews;
    size_t bufferLength = 0;
};

// The document as compact JSON text, valid UTF-8 whatever bytes its names hold. Arrays that
// are empty are left out, and the buffer with them when there is no accessor; an extension is
// listed as used only when a material uses it, and none as required. May throw
// std::bad_alloc.
std::string GltfJson(const TGltfDocument& doc);

}  // namespace velmora
