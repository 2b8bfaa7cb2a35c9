/*
 * Turns a TGltfDocument into the JSON text of a binary glTF file by walking it top-down with one
 * TJsonWriter. GltfJson opens the root object, writes the asset and extension lists, then passes
 * each top-level array to WriteArray with the matching per-object writer. Each writer opens and
 * closes its own object, so the calls stay nested in balanced begin/end pairs. Optional members
 * appear only when the data holds them, so defaults such as a mesh of -1 or a stride of 0 never
 * reach the text.
 */
#include "gltf/GltfDocument.h"

#include "util/JsonWriter.h"

namespace velmora {

namespace {

// Fields at their defaults are left out: translation only when hasTranslation is set, children
// only when non-empty, mesh only when not negative, and extras only for hidden nodes.
void WriteNode(TJsonWriter& j, const TGltfNode& n) {
    j.BeginObject();
    j.Member("name", n.name);
    if (n.hasTranslation) {
        j.Key("translation");
        j.BeginArray();
        for (const double v : n.translation)
            j.Number(v);
        j.EndArray();
    }
    if (!n.children.empty()) {
        j.Key("children");
        j.BeginArray();
        for (const size_t c : n.children)
            j.Unsigned(c);
        j.EndArray();
    }
    if (n.mesh >= 0) j.Member("mesh", n.mesh);
    if (n.hidden) {
        j.Key("extras");
        j.BeginObject();
        j.Member("hidden", true);
        j.EndObject();
    }
    j.EndObject();
}

void WriteScene(TJsonWriter& j, const TGltfScene& s) {
    j.BeginObject();
    j.Member("name", s.name);
    j.Key("nodes");
    j.BeginArray();
    for (const size_t n : s.nodes)
        j.Unsigned(n);
    j.EndArray();
    j.EndObject();
}

void WriteMesh(TJsonWriter& j, const TGltfMesh& m) {
    j.BeginObject();
    j.Member("name", m.name);
    j.Key("primitives");
    j.BeginArray();
    // Every primitive gets one POSITION attribute and always states indices, material and mode, so
    // an index of 0 is written rather than dropped.
    for (const TGltfPrimitive& p : m.primitives) {
        j.BeginObject();
        j.Key("attributes");
        j.BeginObject();
        j.Member("POSITION", p.position);
        j.EndObject();
        j.Member("indices", p.indices);
        j.Member("material", p.material);
        j.Member("mode", p.mode);
        j.EndObject();
    }
    j.EndArray();
    j.EndObject();
}

void WriteMaterial(TJsonWriter& j, const TGltfMaterial& m) {
    j.BeginObject();
    j.Member("name", m.name);
    j.Key("pbrMetallicRoughness");
    j.BeginObject();
    j.Key("baseColorFactor");
    j.BeginArray();
    for (const double v : m.baseColor)
        j.Number(v);
    j.EndArray();
    // Metallic 0 and roughness 1 are fixed values that give a matte look to readers that ignore
    // KHR_materials_unlit. The extension's own object is empty.
    j.Member("metallicFactor", 0);
    j.Member("roughnessFactor", 1);
    j.EndObject();
    j.Member("doubleSided", true);
    j.Key("extensions");
    j.BeginObject();
    j.Key("KHR_materials_unlit");
    j.BeginObject();
    j.EndObject();
    j.EndObject();
    j.EndObject();
}

void WriteAccessor(TJsonWriter& j, const TGltfAccessor& a) {
    j.BeginObject();
    j.Member("bufferView", a.bufferView);
    j.Member("byteOffset", a.byteOffset);
    j.Member("componentType", a.componentType);
    j.Member("count", a.count);
    j.Member("type", a.vec3 ? "VEC3" : "SCALAR");
    // Only VEC3 accessors carry min and max bounds; scalar index accessors have none. The pair
    // list lets one loop write "min" first, then "max".
    if (a.vec3) {
        for (const auto& [key, v] : {std::pair{"min", &a.min}, std::pair{"max", &a.max}}) {
            j.Key(key);
            j.BeginArray();
            for (const float c : *v)
                j.Number(c);
            j.EndArray();
        }
    }
    j.EndObject();
}

void WriteBufferView(TJsonWriter& j, const TGltfBufferView& v) {
    j.BeginObject();
    // Every view refers to buffer 0, the only buffer GltfJson writes. A byteStride of 0 means none
    // is stated, so it is left out.
    j.Member("buffer", 0);
    j.Member("byteOffset", v.byteOffset);
    j.Member("byteLength", v.byteLength);
    if (v.byteStride > 0) j.Member("byteStride", v.byteStride);
    j.Member("target", v.target);
    j.EndObject();
}

// key: [each item of items as write gives it], left out when there is none.
template <typename T, typename TWrite>
void WriteArray(TJsonWriter& j, const char* key, const std::vector<T>& items, TWrite write) {
    if (items.empty()) return;
    j.Key(key);
    j.BeginArray();
    for (const T& item : items)
        write(j, item);
    j.EndArray();
}

}  // namespace

std::string GltfJson(const TGltfDocument& doc) {
    TJsonWriter j;
    j.BeginObject();
    j.Key("asset");
    j.BeginObject();
    j.Member("version", "2.0");
    j.Member("generator", doc.generator);
    j.EndObject();
    // The extension is listed exactly when some material exists, because every material that
    // WriteMaterial writes uses it.
    if (!doc.materials.empty()) {
        j.Key("extensionsUsed");
        j.BeginArray();
        j.String("KHR_materials_unlit");
        j.EndArray();
    }
    j.Member("scene", 0);
    WriteArray(j, "scenes", doc.scenes, WriteScene);
    WriteArray(j, "nodes", doc.nodes, WriteNode);
    WriteArray(j, "meshes", doc.meshes, WriteMesh);
    WriteArray(j, "materials", doc.materials, WriteMaterial);
    // Accessors, buffer views and the single buffer are written together, and only when an
    // accessor exists. The buffer object states just its byteLength.
    if (!doc.accessors.empty()) {
        WriteArray(j, "accessors", doc.accessors, WriteAccessor);
        WriteArray(j, "bufferViews", doc.bufferViews, WriteBufferView);
        j.Key("buffers");
        j.BeginArray();
        j.BeginObject();
        j.Member("byteLength", doc.bufferLength);
        j.EndObject();
        j.EndArray();
    }
    j.EndObject();
    return j.Take();
}

}  // namespace velmora
