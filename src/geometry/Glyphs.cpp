/*
 * Reads a program-supplied TrueType font once its directory, glyph index and metrics tables are
 * checked to lie inside its bytes, and turns glyph outlines from stb_truetype into flat contours
 * in cell units. Curves are flattened to a tolerance of one two-hundredth of the em. The contours
 * become segment pairs for an outline, or go to TriangulateNonZero for a filled shape. TGlyphCache
 * makes each mesh per face, code point and shape once, and evicts in the order meshes were made.
 */
#include "geometry/Glyphs.h"

#include <cmath>
#include <cstring>
#include <deque>
#include <new>
#include <unordered_map>
#include <utility>

#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wall"
#pragma GCC diagnostic ignored "-Wextra"
#pragma GCC diagnostic ignored "-Wconversion"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wcast-qual"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#endif
#define STBTT_STATIC
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb/stb_truetype.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace velmora {

TFace FaceOfFontName(const std::string& fontName) {
    return fontName.find("明朝") != std::string::npos ||
                   fontName.find("Mincho") != std::string::npos
               ? TFace::Mincho
               : TFace::Gothic;
}

namespace {

// Big-endian read; the caller keeps at + 1 inside b, and at + 3 for Be32.
uint32_t Be16(const std::vector<uint8_t>& b, size_t at) {
    return (uint32_t{b[at]} << 8) | b[at + 1];
}

uint32_t Be32(const std::vector<uint8_t>& b, size_t at) {
    return (Be16(b, at) << 16) | Be16(b, at + 2);
}

// stb_truetype follows the offsets a font holds without comparing them with its size. The
// checks here keep the table directory, the glyph index and every glyph's place inside the
// bytes before stb_truetype sees them; what lies inside one glyph it still trusts, which is why
// only the fonts shipped with the program are read.
bool TablesInside(const std::vector<uint8_t>& b) {
    // The offset table is 12 bytes with the table count at byte 4, then 16-byte records holding
    // each table's offset at +8 and length at +12.
    if (b.size() < 12) return false;
    const size_t tables = Be16(b, 4);
    // Dividing instead of multiplying cannot overflow: a 100-byte file allows at most (100 - 12) /
    // 16 = 5 records.
    if (tables > (b.size() - 12) / 16) return false;
    for (size_t i = 0; i < tables; ++i) {
        const size_t rec = 12 + 16 * i;
        const uint64_t offset = Be32(b, rec + 8);
        const uint64_t length = Be32(b, rec + 12);
        // Comparing length with the room left after offset avoids ever forming offset + length.
        if (offset > b.size() || length > b.size() - offset) return false;
    }
    return true;
}

// stb_truetype reports tables by offset, so the length is found by matching that offset; 0 when
// none matches makes every minimum-length check below fail.
uint64_t TableLength(const std::vector<uint8_t>& b, uint32_t offset) {
    const size_t tables = Be16(b, 4);
    for (size_t i = 0; i < tables; ++i) {
        const size_t rec = 12 + 16 * i;
        if (Be32(b, rec + 8) == offset) return Be32(b, rec + 12);
    }
    return 0;
}

bool GlyphsInside(const std::vector<uint8_t>& b, const stbtt_fontinfo& info) {
    // Fonts with CFF outlines, or with no glyf table, are refused.
    if (info.cff.size != 0 || info.glyf == 0) return false;  // outlines in glyf only
    // The head table must hold 54 bytes, so the unitsPerEm read at head + 18 in the constructor
    // stays inside.
    if (info.numGlyphs <= 0 || b.size() < 54 + static_cast<size_t>(info.head)) return false;
    // loca holds one offset per glyph plus one marking the end of the last glyph.
    const uint64_t entries = static_cast<uint64_t>(info.numGlyphs) + 1;
    const uint64_t width = info.indexToLocFormat == 0 ? 2 : 4;
    if (TableLength(b, static_cast<uint32_t>(info.loca)) < entries * width) return false;
    const uint64_t glyf = TableLength(b, static_cast<uint32_t>(info.glyf));
    uint64_t previous = 0;
    for (uint64_t g = 0; g < entries; ++g) {
        const size_t at = static_cast<size_t>(info.loca) + static_cast<size_t>(g * width);
        // The short format stores half the offset: a stored 0x0010 means byte 32.
        const uint64_t offset = width == 2 ? uint64_t{Be16(b, at)} * 2 : Be32(b, at);
        // Offsets must stay inside glyf and never decrease, so each glyph's byte range lies within
        // glyf.
        if (offset > glyf || offset < previous) return false;
        previous = offset;
    }
    // hmtx must hold the advances of the metrics it declares.
    const uint64_t metrics = Be16(b, static_cast<size_t>(info.hhea) + 34);
    return metrics > 0 && TableLength(b, static_cast<uint32_t>(info.hmtx)) >= metrics * 4;
}

struct TContourPoint {
    double x;
    double y;
};

// Repeated points are dropped so a contour has no zero-length edges.
void AddPoint(std::vector<TContourPoint>& c, double x, double y) {
    if (!c.empty() && c.back().x == x && c.back().y == y) return;
    c.push_back({x, y});
}

// Segments so that a quadratic curve leaves its chords by at most tol: for n equal steps
// the distance is at most |p0 - 2 p1 + p2| / (8 n^2).
int CurveSteps(double dx, double dy, double tol) {
    const double d = std::sqrt(dx * dx + dy * dy);
    // With unitsPerEm 1000 the tolerance is 5; d = 160 gives sqrt(160 / 40) = 2 steps, and the
    // count is kept within 1 .. 64.
    const double n = std::ceil(std::sqrt(d / (8 * tol)));
    return n < 1 ? 1 : (n > 64 ? 64 : static_cast<int>(n));
}

}  // namespace

struct TFont::TImpl {
    std::vector<uint8_t> bytes;
    stbtt_fontinfo info{};
    bool valid = false;
    double unitsPerEm = 0;
    double emBottom = 0;
};

// Every early return leaves valid false, so Valid() and MakeGlyph treat the font as unreadable.
TFont::TFont(std::vector<uint8_t> bytes) {
    try {
        impl_ = std::make_unique<TImpl>();
        impl_->bytes = std::move(bytes);
        TImpl& f = *impl_;
        const std::vector<uint8_t>& b = f.bytes;
        // A plain TrueType file (a collection's first tag is "ttcf").
        if (!TablesInside(b) || Be32(b, 0) != 0x00010000u) return;
        if (stbtt_InitFont(&f.info, b.data(), 0) == 0) return;
        if (f.info.hhea == 0 || f.info.hmtx == 0 || !GlyphsInside(b, f.info)) return;
        f.unitsPerEm = Be16(b, static_cast<size_t>(f.info.head) + 18);
        // An em under 16 units is refused.
        if (f.unitsPerEm < 16) return;
        // The em box is unitsPerEm tall; its bottom sits at the descent of whichever of the
        // horizontal header and the OS/2 typographic metrics spans exactly one em from descent
        // to ascent (the IPA fonts' horizontal header does). A font where neither does keeps
        // the horizontal header's proportion of descent to ascent.
        int ascent = 0, descent = 0, gap = 0;
        stbtt_GetFontVMetrics(&f.info, &ascent, &descent, &gap);
        int typoAscent = 0, typoDescent = 0, typoGap = 0;
        const bool os2 =
            stbtt_GetFontVMetricsOS2(&f.info, &typoAscent, &typoDescent, &typoGap) != 0;
        if (ascent - descent == static_cast<int>(f.unitsPerEm)) {
            f.emBottom = descent;
        } else if (os2 && typoAscent - typoDescent == static_cast<int>(f.unitsPerEm)) {
            f.emBottom = typoDescent;
        } else if (ascent > descent) {
            // With unitsPerEm 1000, ascent 900 and descent -300, the bottom becomes 1000 * -300 /
            // 1200 = -250.
            f.emBottom = f.unitsPerEm * descent / (ascent - descent);
        } else {
            f.emBottom = 0;
        }
        f.valid = true;
    } catch (const std::bad_alloc&) {
        if (impl_) impl_->valid = false;
    }
}

TFont::~TFont() = default;

bool TFont::Valid() const {
    return impl_ && impl_->valid;
}

TGlyphMesh TFont::MakeGlyph(char32_t cp, TTextShape shape) const {
    TGlyphMesh mesh;
    if (!Valid()) return mesh;
    const TImpl& f = *impl_;
    // Values past the Unicode range skip the lookup and fall to glyph 0.
    int glyph = cp <= 0x10FFFF ? stbtt_FindGlyphIndex(&f.info, static_cast<int>(cp)) : 0;
    // Glyph 0 is the font's missing-glyph box; it is still drawn, only flagged.
    if (glyph <= 0 || glyph >= f.info.numGlyphs) {
        glyph = 0;
        mesh.Missing = true;
    }
    if (stbtt_IsGlyphEmpty(&f.info, glyph) != 0) return mesh;

    int advance = 0, bearing = 0;
    stbtt_GetGlyphHMetrics(&f.info, glyph, &advance, &bearing);
    // A glyph without advance (a combining mark) is spread over one em instead.
    const double sx = 1.0 / (advance > 0 ? advance : f.unitsPerEm);
    const double sy = 1.0 / f.unitsPerEm;
    const double tol = f.unitsPerEm / 200;

    stbtt_vertex* v = nullptr;
    // stb_truetype allocates v; it is freed on both the normal and the bad_alloc path.
    const int n = stbtt_GetGlyphShape(&f.info, glyph, &v);
    std::vector<std::vector<T2Dpoint>> contours;
    try {
        std::vector<TContourPoint> c;
        // Closing points equal to the first are dropped because the contour is closed implicitly.
        // Fewer than three points make no contour. y is shifted so emBottom maps to 0.
        auto finish = [&] {
            while (c.size() > 1 && c.back().x == c.front().x && c.back().y == c.front().y)
                c.pop_back();
            if (c.size() >= 3) {
                std::vector<T2Dpoint>& out = contours.emplace_back();
                out.reserve(c.size());
                for (const TContourPoint& p : c)
                    out.push_back({p.x * sx, (p.y - f.emBottom) * sy});
            }
            c.clear();
        };
        // The previous point is where the next quadratic curve starts.
        double px = 0, py = 0;
        for (int i = 0; i < n; ++i) {
            const stbtt_vertex& e = v[i];
            const double x = e.x, y = e.y;
            if (e.type == STBTT_vmove) {
                finish();
                AddPoint(c, x, y);
            } else if (e.type == STBTT_vline) {
                AddPoint(c, x, y);
            } else if (e.type == STBTT_vcurve) {
                const double cx = e.cx, cy = e.cy;
                // The argument is p0 - 2 p1 + p2, as CurveSteps expects.
                const int steps = CurveSteps(px - 2 * cx + x, py - 2 * cy + y, tol);
                // Only interior points are made here; the end point is added once after the loop.
                for (int k = 1; k < steps; ++k) {
                    const double t = static_cast<double>(k) / steps, u = 1 - t;
                    AddPoint(c, u * u * px + 2 * u * t * cx + t * t * x,
                             u * u * py + 2 * u * t * cy + t * t * y);
                }
                AddPoint(c, x, y);
            }
            px = x;
            py = y;
        }
        finish();
    } catch (const std::bad_alloc&) {
        stbtt_FreeShape(&f.info, v);
        return mesh;
    }
    stbtt_FreeShape(&f.info, v);

    if (shape == TTextShape::Outline) {
        size_t count = 0;
        for (const auto& c : contours)
            count += 2 * c.size();
        mesh.Points.reserve(count);
        for (const auto& c : contours) {
            for (size_t i = 0; i < c.size(); ++i) {
                mesh.Points.push_back(c[i]);
                // The last point pairs with the first, closing the loop.
                mesh.Points.push_back(c[i + 1 < c.size() ? i + 1 : 0]);
            }
        }
    } else if (!TriangulateNonZero(contours, mesh.Points)) {
        mesh.Points.clear();
    }
    return mesh;
}

struct TGlyphCache::TImpl {
    const TFont* fonts[2];
    size_t maxGlyphs;
    std::unordered_map<uint64_t, TGlyphMesh> meshes;  // looked up only, never walked
    std::deque<uint64_t> made;                        // oldest first
};

TGlyphCache::TGlyphCache(const TFont* gothic, const TFont* mincho, size_t maxGlyphs)
    : impl_(std::make_unique<TImpl>()) {
    // An invalid font is kept as nullptr, so Glyph gives nullptr for that face.
    impl_->fonts[0] = gothic != nullptr && gothic->Valid() ? gothic : nullptr;
    impl_->fonts[1] = mincho != nullptr && mincho->Valid() ? mincho : nullptr;
    // At least 1, so the eviction loop always leaves room for the new mesh.
    impl_->maxGlyphs = maxGlyphs > 0 ? maxGlyphs : 1;
}

TGlyphCache::~TGlyphCache() = default;

const TGlyphMesh* TGlyphCache::Glyph(TFace face, char32_t cp, TTextShape shape) {
    TImpl& c = *impl_;
    const TFont* font = c.fonts[face == TFace::Mincho ? 1 : 0];
    if (font == nullptr) return nullptr;
    // The code point is shifted two bits, with the face in bit 1 and the shape in bit 0: 'A'
    // (0x41) in Mincho outline gives 0x104 | 2 | 1 = 0x107.
    const uint64_t key = (uint64_t{cp} << 2) | (face == TFace::Mincho ? 2u : 0u) |
                         (shape == TTextShape::Outline ? 1u : 0u);
    // A hit does not reorder made, so eviction follows creation order, not use.
    if (auto it = c.meshes.find(key); it != c.meshes.end()) return &it->second;
    // Erasing here can remove a mesh an earlier call returned, which is why a pointer lasts only
    // until the next call.
    while (c.made.size() >= c.maxGlyphs) {
        c.meshes.erase(c.made.front());
        c.made.pop_front();
    }
    // Empty meshes are cached too, so blank glyphs are not made again.
    const auto it = c.meshes.emplace(key, font->MakeGlyph(cp, shape)).first;
    c.made.push_back(key);
    return &it->second;
}

}  // namespace velmora
