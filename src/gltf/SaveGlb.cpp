#include "gltf/SaveGlb.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <limits>
#include <new>
#include <system_error>
#include <tuple>
#include <vector>

#include "geometry/FigGroups.h"
#include "gltf/GltfDocument.h"
#include "util/Func2.h"
#include "util/Prefetch.h"

#ifndef VELMORA_VERSION_TEXT
#define VELMORA_VERSION_TEXT "0"
#endif

namespace velmora {

namespace {

namespace fs = std::filesystem;

double SrgbToLinear(uint32_t byte) {
    const double c = byte / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

float Finite(double v) {
    const auto f = static_cast<float>(v);
    return std::isfinite(f) ? f : 0.0f;
}

// How far ahead the packing walk asks for entries, and for the corners of entries it asked
// for before.
constexpr size_t kEntryAhead = 16;
constexpr size_t kCornerAhead = 8;

// One layer and key packed: its vertices and the two index lists, as offsets into the chunk.
struct TPacked {
    int lay, col;
    size_t posOffset, vertices;
    float min[3], max[3];
    size_t lineOffset, lineCount, triOffset, triCount;
    bool wide;  // 32-bit indices
};

// Shared endpoints once: an open-addressed table from a position's float bits to its vertex,
// reused from group to group.
class TVertexTable {
  public:
    void Reset(size_t most) {
        size_t cap = 16;
        while (cap < 2 * most)
            cap *= 2;
        if (slots_.size() < cap) slots_.resize(cap);
        std::fill(slots_.begin(), slots_.begin() + static_cast<std::ptrdiff_t>(cap), kEmpty);
        mask_ = cap - 1;
    }
    // The vertex of p, appended to pos when new.
    uint32_t Of(const float p[3], std::vector<float>& pos, size_t first) {
        uint32_t bits[3];
        std::memcpy(bits, p, sizeof bits);
        uint64_t h = (uint64_t{bits[0]} * 0x9E3779B97F4A7C15ull) ^ (uint64_t{bits[1]} << 21) ^
                     (uint64_t{bits[2]} * 0xC2B2AE3D27D4EB4Full);
        h ^= h >> 29;
        for (size_t s = h & mask_;; s = (s + 1) & mask_) {
            const uint32_t v = slots_[s];
            if (v == kEmpty) {
                const auto nv = static_cast<uint32_t>((pos.size() - first) / 3);
                pos.insert(pos.end(), p, p + 3);
                slots_[s] = nv;
                return nv;
            }
            if (std::memcmp(&pos[first + size_t{v} * 3], p, sizeof bits) == 0) return v;
        }
    }

  private:
    static constexpr uint32_t kEmpty = 0xFFFFFFFFu;
    std::vector<uint32_t> slots_;
    size_t mask_ = 0;
};

void AppendIndices(std::vector<uint8_t>& out, const std::vector<uint32_t>& idx, bool wide) {
    const size_t at = out.size();
    if (wide) {
        out.resize(at + idx.size() * 4);
        // An empty vector's data may be null, which memcpy must not be given even for 0 bytes.
        if (!idx.empty()) std::memcpy(out.data() + at, idx.data(), idx.size() * 4);
    } else {
        out.resize(at + idx.size() * 2);
        uint8_t* o = out.data() + at;
        for (const uint32_t v : idx) {
            const auto s = static_cast<uint16_t>(v);
            std::memcpy(o, &s, 2);
            o += 2;
        }
    }
    out.resize((out.size() + 3) & ~size_t{3}, 0);
}

struct TGlb {
    std::string json;
    std::vector<float> pos;
    std::vector<uint8_t> idx;
};

// The centre of the written corners, in metres, and how many corners are written.
void WrittenCentre(const TFigList& fig, double F, double centre[2], size_t& allCorners) {
    double lo[2] = {std::numeric_limits<double>::infinity(),
                    std::numeric_limits<double>::infinity()};
    double hi[2] = {-lo[0], -lo[1]};
    // In list order: the groups hold the same entries, scattered.
    allCorners = 0;
    for (const TFigEntry& f : fig.Entries()) {
        if (!IsWrittenKind(f.typ)) continue;
        allCorners += static_cast<size_t>(FigCornerCount(f.typ));
        const T2Dpoint* pt = fig.Corners(f);
        for (int c = 0; c < FigCornerCount(f.typ); ++c) {
            const double xy[2] = {pt[c].x * F, pt[c].y * F};
            for (int a = 0; a < 2; ++a) {
                if (!std::isfinite(xy[a])) continue;
                lo[a] = std::min(lo[a], xy[a]);
                hi[a] = std::max(hi[a], xy[a]);
            }
        }
    }
    for (int a = 0; a < 2; ++a)
        centre[a] = lo[a] <= hi[a] ? lo[a] + (hi[a] - lo[a]) / 2 : 0;
}

// The binary chunk: per group its shared vertices relative to the centre, then its line and
// triangle indices, each part 4-byte aligned.
std::vector<TPacked> PackGroups(const TFigList& fig, const TFigGroups& groups, double F,
                                const double centre[2], size_t allCorners, TGlb& glb) {
    const std::vector<TFigEntry>& entries = fig.Entries();
    // Room for every corner up front: growing a chunk of this size step by step costs more
    // than packing it.
    glb.pos.reserve(allCorners * 3);
    glb.idx.reserve(allCorners * 6 + groups.groups.size() * 8);
    std::vector<TPacked> packed;
    packed.reserve(groups.groups.size());
    TVertexTable table;
    std::vector<uint32_t> lines, tris;
    for (const TFigGroup& g : groups.groups) {
        TPacked p{};
        p.lay = g.lay;
        p.col = g.col;
        p.posOffset = glb.pos.size() * 4;
        lines.clear();
        tris.clear();
        size_t corners = 0;
        for (size_t k = g.begin; k < g.end; ++k)
            corners += static_cast<size_t>(FigCornerCount(entries[groups.order[k]].typ));
        table.Reset(corners);
        const size_t first = glb.pos.size();
        for (size_t k = g.begin; k < g.end; ++k) {
            // A group's entries lie scattered over the list: ask for the entries, and the
            // corners of entries asked for before, ahead of their use.
            if (k + kEntryAhead < g.end) Prefetch(&entries[groups.order[k + kEntryAhead]]);
            if (k + kCornerAhead < g.end)
                Prefetch(fig.Corners(entries[groups.order[k + kCornerAhead]]));
            const TFigEntry& f = entries[groups.order[k]];
            const T2Dpoint* pt = fig.Corners(f);
            uint32_t v[4];
            for (int c = 0; c < FigCornerCount(f.typ); ++c) {
                // Every z of the list is 0.
                const double x = pt[c].x * F, y = pt[c].y * F, z = 0.0 * F;
                const float q[3] = {Finite((std::isfinite(x) ? x : 0) - centre[0]), Finite(z),
                                    Finite(-((std::isfinite(y) ? y : 0) - centre[1]))};
                v[c] = table.Of(q, glb.pos, first);
            }
            if (f.typ == kFigTypLine) {
                lines.insert(lines.end(), {v[0], v[1]});
            } else if (f.typ == kFigTypTri) {
                tris.insert(tris.end(), {v[0], v[1], v[2]});
            } else {
                tris.insert(tris.end(), {v[0], v[1], v[2], v[0], v[2], v[3]});
            }
        }
        p.vertices = (glb.pos.size() - first) / 3;
        for (int a = 0; a < 3; ++a) {
            p.min[a] = std::numeric_limits<float>::infinity();
            p.max[a] = -p.min[a];
        }
        for (size_t k = first; k < glb.pos.size(); k += 3) {
            for (int a = 0; a < 3; ++a) {
                p.min[a] = std::min(p.min[a], glb.pos[k + static_cast<size_t>(a)]);
                p.max[a] = std::max(p.max[a], glb.pos[k + static_cast<size_t>(a)]);
            }
        }
        // 65535 is the primitive restart value of 16-bit indices.
        p.wide = p.vertices > 65535;
        p.lineOffset = glb.idx.size();
        p.lineCount = lines.size();
        AppendIndices(glb.idx, lines, p.wide);
        p.triOffset = glb.idx.size();
        p.triCount = tris.size();
        AppendIndices(glb.idx, tris, p.wide);
        packed.push_back(p);
    }
    return packed;
}

// The root node at the centre with one child per layer group in use and under it one per layer
// in use; one mesh per layer that has written primitives. Hidden layers go the same way under a
// second root, the one node of a second scene: viewers show the default scene alone, and most
// of them read no mark that would hide a node.
void AddNodesAndMeshes(const TFigGroups& groups, const std::vector<TPacked>& packed,
                       const std::vector<size_t>& material, const double centre[2],
                       const TSceneInfo& scene, TGltfDocument& doc) {
    const auto addRoot = [&](const std::string& name) {
        doc.scenes.push_back({name, {doc.nodes.size()}});
        TGltfNode& root = doc.nodes.emplace_back();
        root.name = name;
        root.hasTranslation = true;
        root.translation = {centre[0], 0, -centre[1]};
    };
    addRoot(scene.Drawing);
    // Per scene: its root, and its group node in the making.
    struct TTree {
        size_t root = 0, groupNode = 0;
        int group = -1;
    } trees[2];
    size_t gi = 0;
    for (int L = 0; L < kFigLayerCount; ++L) {
        if (!groups.layUsed[static_cast<size_t>(L)]) continue;
        const bool hidden = scene.Layers[static_cast<size_t>(L)].Hidden;
        TTree& tree = trees[hidden ? 1 : 0];
        if (hidden && doc.scenes.size() == 1) {
            tree.root = doc.nodes.size();
            addRoot("非表示レイヤ");
        }
        if (L / 16 != tree.group) {
            tree.group = L / 16;
            tree.groupNode = doc.nodes.size();
            doc.nodes[tree.root].children.push_back(tree.groupNode);
            doc.nodes.emplace_back().name = SceneGroupNodeName(scene, L);
        }
        const size_t layerNode = doc.nodes.size();
        doc.nodes[tree.groupNode].children.push_back(layerNode);
        TGltfNode& node = doc.nodes.emplace_back();
        node.name = SceneLayerNodeName(scene, L);
        node.hidden = hidden;
        if (gi == packed.size() || packed[gi].lay != L) continue;
        node.mesh = static_cast<int>(doc.meshes.size());
        TGltfMesh& mesh = doc.meshes.emplace_back();
        mesh.name = SceneLayerCode(L);
        // Accessors per group: its positions; then its triangle indices, and after those of
        // every group its line indices, so that the layer's lines are drawn last.
        const size_t first = gi;
        std::vector<size_t> position;
        for (; gi < packed.size() && packed[gi].lay == L; ++gi) {
            const TPacked& p = packed[gi];
            position.push_back(doc.accessors.size());
            TGltfAccessor& a = doc.accessors.emplace_back();
            a.bufferView = 0;
            a.byteOffset = p.posOffset;
            a.componentType = kGltfFloat;
            a.count = p.vertices;
            a.vec3 = true;
            std::copy(p.min, p.min + 3, a.min.begin());
            std::copy(p.max, p.max + 3, a.max.begin());
        }
        for (const int mode : {4, 1}) {
            for (size_t k = first; k < gi; ++k) {
                const TPacked& p = packed[k];
                const size_t offset = mode == 4 ? p.triOffset : p.lineOffset;
                const size_t count = mode == 4 ? p.triCount : p.lineCount;
                if (count == 0) continue;
                mesh.primitives.push_back({position[k - first], doc.accessors.size(),
                                           material[static_cast<size_t>(p.col)], mode});
                TGltfAccessor& idx = doc.accessors.emplace_back();
                idx.bufferView = 1;
                idx.byteOffset = offset;
                idx.componentType = p.wide ? kGltfUnsignedInt : kGltfUnsignedShort;
                idx.count = count;
            }
        }
    }
}

// The document the packed chunk belongs to.
TGltfDocument GlbDocument(const TFigList& fig, const TFigGroups& groups,
                          const std::vector<TPacked>& packed, const double centre[2],
                          const TSceneInfo& scene, const TGlb& glb) {
    TGltfDocument doc;
    doc.generator = "Velmora " VELMORA_VERSION_TEXT;
    // One material per key in use, in key order.
    std::vector<size_t> material(kFigColKeyMax + 1, 0);
    for (int k = 1; k <= kFigColKeyMax; ++k) {
        if (!groups.keyUsed[static_cast<size_t>(k)]) continue;
        material[static_cast<size_t>(k)] = doc.materials.size();
        const auto v = static_cast<uint32_t>(fig.FigColKeyValue(k));
        doc.materials.push_back({"Color" + std::to_string(k),
                                 {SrgbToLinear(v & 0xFF), SrgbToLinear((v >> 8) & 0xFF),
                                  SrgbToLinear((v >> 16) & 0xFF), 1}});
    }
    AddNodesAndMeshes(groups, packed, material, centre, scene, doc);
    const size_t posBytes = glb.pos.size() * 4;
    doc.bufferViews = {{0, posBytes, 12, kGltfArrayBuffer},
                       {posBytes, glb.idx.size(), 0, kGltfElementArrayBuffer}};
    doc.bufferLength = posBytes + glb.idx.size();
    return doc;
}

void BuildGlb(TFigList& fig, double F, const TSceneInfo& scene, TGlb& glb) {
    const TFigGroups groups = BuildFigGroups(fig);
    double centre[2];
    size_t allCorners = 0;
    WrittenCentre(fig, F, centre, allCorners);
    const std::vector<TPacked> packed = PackGroups(fig, groups, F, centre, allCorners, glb);
    glb.json = GltfJson(GlbDocument(fig, groups, packed, centre, scene, glb));
    while (glb.json.size() % 4 != 0)
        glb.json += ' ';
}

void PutU32(uint8_t* o, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        o[i] = static_cast<uint8_t>(v >> (8 * i));
}

std::string SystemText(int err) {
    return std::generic_category().message(err);
}

}  // namespace

TSaveResult SaveGlbFile(const std::string& dst, TFigList& fig, const TSceneInfo& scene,
                        std::string& error) {
    error.clear();
    TGlb glb;
    try {
        BuildGlb(fig, 0.001, scene, glb);
    } catch (const std::bad_alloc&) {
        error = "Out of memory while writing \"" + dst + "\".";
        return TSaveResult::Failed;
    } catch (const std::exception& e) {
        error = e.what();
        return TSaveResult::Failed;
    }
    const size_t bin = glb.pos.size() * 4 + glb.idx.size();
    const bool hasBin = bin > 0;
    const uint64_t total = 12 + 8 + glb.json.size() + (hasBin ? 8 + bin : 0);
    if (total > 0xFFFFFFFFull) {
        error = "The drawing is too large for one binary glTF file: \"" + dst + "\".";
        return TSaveResult::Failed;
    }
    std::FILE* f = OpenForWriting(dst);
    if (!f) {
        error = "Cannot create file \"" + dst + "\". " + SystemText(errno);
        return TSaveResult::CannotCreate;
    }
    uint8_t head[20];
    PutU32(head, 0x46546C67);  // "glTF"
    PutU32(head + 4, 2);
    PutU32(head + 8, static_cast<uint32_t>(total));
    PutU32(head + 12, static_cast<uint32_t>(glb.json.size()));
    PutU32(head + 16, 0x4E4F534A);  // "JSON"
    uint8_t binHead[8];
    PutU32(binHead, static_cast<uint32_t>(bin));
    PutU32(binHead + 4, 0x004E4942);  // "BIN"
    const auto put = [&](const void* p, size_t n) {
        return n == 0 || std::fwrite(p, 1, n, f) == n;
    };
    bool ok = put(head, sizeof head) && put(glb.json.data(), glb.json.size());
    if (hasBin) {
        ok = ok && put(binHead, sizeof binHead) && put(glb.pos.data(), glb.pos.size() * 4) &&
             put(glb.idx.data(), glb.idx.size());
    }
    ok = (std::fclose(f) == 0) && ok;
    if (!ok) {
        // The system's words alone: the file's outcome names the file beside them.
        error = SystemText(errno);
        std::error_code ec;
        fs::remove(PathFromUtf8(dst), ec);
        return TSaveResult::Failed;
    }
    return TSaveResult::Written;
}

}  // namespace velmora
