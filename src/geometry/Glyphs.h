#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "geometry/ConvertSettings.h"
#include "geometry/FigList.h"

namespace velmora {

// The two faces texts are drawn with: a font name holding "明朝" or "Mincho" takes Mincho,
// every other name Gothic.
enum class TFace : uint8_t { Gothic = 0, Mincho = 1 };

// The face for a text's font name (UTF-8).
TFace FaceOfFontName(const std::string& fontName);

// One glyph made into geometry, in cell units: x from 0 to 1 spans the glyph's advance, y from
// 0 to 1 spans the font's em box with 0 at its bottom, so a glyph fills its cell when scaled by
// the cell's width and height. Points holds triangles (three points each) for a filled shape
// or segments (two points each) for an outline; curves are flattened to within 1/200 of the
// em box.
struct TGlyphMesh {
    std::vector<T2Dpoint> Points;
    bool Missing =
        false;  // the font has no glyph for the code point: this is its missing-glyph box
};

// A TrueType font read from its file's bytes (which it keeps). Never throws on bad bytes:
// Valid() tells whether the font could be read.
class TFont {
  public:
    explicit TFont(std::vector<uint8_t> bytes);
    ~TFont();
    TFont(const TFont&) = delete;
    TFont& operator=(const TFont&) = delete;
    bool Valid() const;
    // Makes the glyph of code point cp in the given shape (an empty mesh for a blank glyph).
    TGlyphMesh MakeGlyph(char32_t cp, TTextShape shape) const;

  private:
    struct TImpl;
    std::unique_ptr<TImpl> impl_;
};

// Glyphs made once and placed many times: a cache over the two faces, bounded to maxGlyphs
// meshes (the least recently made go first when it is full). The fonts are borrowed; either
// may be nullptr or invalid, and then its texts give no geometry.
class TGlyphCache {
  public:
    TGlyphCache(const TFont* gothic, const TFont* mincho, size_t maxGlyphs = 8192);
    ~TGlyphCache();
    // The mesh for cp in face and shape; nullptr when that face has no font. The pointer
    // stays valid until the next call.
    const TGlyphMesh* Glyph(TFace face, char32_t cp, TTextShape shape);

  private:
    struct TImpl;
    std::unique_ptr<TImpl> impl_;
};

// Fills closed contours (each a polygon, the last point joined to the first) by the non-zero
// winding rule, holes and overlaps included, and appends the triangles, three points each, to
// out. Degenerate triangles are never emitted. Returns false (appending nothing) when the
// contours cannot be filled, such as for a non-finite coordinate.
bool TriangulateNonZero(const std::vector<std::vector<T2Dpoint>>& contours,
                        std::vector<T2Dpoint>& out);

}  // namespace velmora
