/*
 * Checks the non-zero triangulator and the font glyph meshes against an area and winding reference
 * built without the triangulator. TWinding turns line segments into y-ordered edges, cuts the
 * plane into slabs and sums covered width; At gives the winding number at a point. CheckTriangles
 * uses that reference to measure a triangle list: its total area, its flat or clockwise triangles,
 * and triangles lying outside the fill. Hand-made contours are checked first, then every JIS X
 * 0208 character of the IPA fonts, if those fonts are installed.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "geometry/Glyphs.h"
#include "support/RequireTool.h"
#include "support/TestFiles.h"
#include "util/CodePage.h"

namespace velmora {
namespace {

// The filled region's area and winding numbers, worked out apart from the triangulator: the
// plane is cut at every vertex height and at every crossing of two edges (found pair by pair),
// and inside each slab the covered width is linear in y, so width at mid-height times height is
// the slab's exact area.
class TWinding {
  public:
    // Segments are read as consecutive point pairs, and an odd last point is ignored. Horizontal
    // edges are dropped, as they never cross a mid-slab scan line. Each edge is stored bottom to
    // top, with wind +1 if it was drawn upward and -1 if downward.
    explicit TWinding(const std::vector<T2Dpoint>& segments) {
        for (size_t i = 0; i + 1 < segments.size(); i += 2) {
            const T2Dpoint& a = segments[i];
            const T2Dpoint& b = segments[i + 1];
            if (a.y != b.y) edges_.push_back(a.y < b.y ? TEdge{a, b, 1} : TEdge{b, a, -1});
        }
        for (const TEdge& e : edges_) {
            ys_.push_back(e.lo.y);
            ys_.push_back(e.hi.y);
        }
        // Adding every pairwise crossing height keeps the left-to-right order of the edges fixed
        // inside each slab, which is what makes the covered width linear there.
        for (size_t i = 0; i < edges_.size(); ++i) {
            for (size_t j = i + 1; j < edges_.size(); ++j)
                Crossing(edges_[i], edges_[j]);
        }
        // Sorting and removing duplicates leaves each adjacent pair of heights as one slab of
        // positive height.
        std::sort(ys_.begin(), ys_.end());
        ys_.erase(std::unique(ys_.begin(), ys_.end()), ys_.end());
    }

    double Area() const {
        double area = 0;
        for (size_t s = 0; s + 1 < ys_.size(); ++s) {
            // No endpoint or crossing lies strictly inside a slab, so the strict tests at
            // mid-height never meet an edge end.
            const double ym = (ys_[s] + ys_[s + 1]) / 2;
            std::vector<std::pair<double, int>> at;
            for (const TEdge& e : edges_) {
                if (e.lo.y < ym && e.hi.y > ym) at.push_back({X(e, ym), e.wind});
            }
            // Crossings are walked left to right while their winds are summed; the gap up to the
            // next crossing is covered whenever the sum is nonzero. Square with hole, slab y 1..3:
            // the crossings are x=0 (-1), 1 (+1), 3 (-1) and 4 (+1). That covers 0..1 and 3..4,
            // giving width 2, times height 2, for 4. The two outer slabs give 8, for a total of
            // 12.
            std::sort(at.begin(), at.end());
            int wind = 0;
            for (size_t k = 0; k < at.size(); ++k) {
                wind += at[k].second;
                if (wind != 0 && k + 1 < at.size())
                    area += (at[k + 1].first - at[k].first) * (ys_[s + 1] - ys_[s]);
            }
        }
        return area;
    }

    // Sums the winds of the edges crossing the horizontal ray to the right of p. Each edge covers
    // the half-open range lo.y ≤ y < hi.y, so a vertex shared by two edges is counted once.
    int At(T2Dpoint p) const {
        int wind = 0;
        for (const TEdge& e : edges_) {
            if (e.lo.y <= p.y && p.y < e.hi.y && X(e, p.y) > p.x) wind += e.wind;
        }
        return wind;
    }

  private:
    struct TEdge {
        T2Dpoint lo, hi;
        int wind;
    };
    // Callers pass only y within the edge's range, and horizontal edges were dropped, so the
    // divisor is never zero.
    static double X(const TEdge& e, double y) {
        return e.lo.x + (e.hi.x - e.lo.x) * (y - e.lo.y) / (e.hi.y - e.lo.y);
    }
    // Works on the y range both edges span. If their x difference changes sign strictly, the
    // crossing height is interpolated linearly. Touching at an end adds nothing new, because that
    // height is already an endpoint. Edges lying on each other have difference 0 at both ends, so
    // they add nothing.
    void Crossing(const TEdge& a, const TEdge& b) {
        const double y0 = std::max(a.lo.y, b.lo.y), y1 = std::min(a.hi.y, b.hi.y);
        if (!(y0 < y1)) return;
        const double d0 = X(a, y0) - X(b, y0), d1 = X(a, y1) - X(b, y1);
        if ((d0 < 0 && d1 > 0) || (d0 > 0 && d1 < 0))
            ys_.push_back(y0 + (y1 - y0) * d0 / (d0 - d1));
    }
    std::vector<TEdge> edges_;
    std::vector<double> ys_;
};

struct TCheck {
    double area = 0;     // of the triangles
    int degenerate = 0;  // triangles without positive area
    int outside = 0;     // triangles whose centroid has winding number 0
};

// Takes the points three at a time. The cross product is twice the signed area, so a clockwise
// triangle both counts as degenerate and subtracts area, which also fails the area check. Each
// triangle is judged inside or outside by the winding at its centroid.
TCheck CheckTriangles(const std::vector<T2Dpoint>& tris, const TWinding& winding) {
    TCheck c;
    for (size_t i = 0; i + 2 < tris.size(); i += 3) {
        const T2Dpoint &a = tris[i], &b = tris[i + 1], &d = tris[i + 2];
        const double cross = (b.x - a.x) * (d.y - a.y) - (b.y - a.y) * (d.x - a.x);
        if (!(cross > 0)) ++c.degenerate;
        c.area += cross / 2;
        if (winding.At({(a.x + b.x + d.x) / 3, (a.y + b.y + d.y) / 3}) == 0) ++c.outside;
    }
    return c;
}

// Closes each contour by pairing its last point with its first. A two-point contour becomes an
// edge there and back, which cancels out. An empty contour adds nothing.
std::vector<T2Dpoint> Segments(const std::vector<std::vector<T2Dpoint>>& contours) {
    std::vector<T2Dpoint> s;
    for (const auto& c : contours) {
        for (size_t i = 0; i < c.size(); ++i) {
            s.push_back(c[i]);
            s.push_back(c[(i + 1) % c.size()]);
        }
    }
    return s;
}

// Corners run counter-clockwise from (x0, y0); reversing the list makes them clockwise.
std::vector<T2Dpoint> Square(double x0, double y0, double x1, double y1, bool ccw = true) {
    std::vector<T2Dpoint> s{{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
    if (!ccw) std::reverse(s.begin(), s.end());
    return s;
}

TEST(TriangulateNonZero, FillsByTheNonZeroRule) {
    const struct {
        const char* name;
        std::vector<std::vector<T2Dpoint>> contours;
        double area;
    } cases[] = {
        {"square", {Square(0, 0, 1, 1)}, 1},
        {"square turning clockwise", {Square(0, 0, 1, 1, false)}, 1},
        {"square with hole (口)", {Square(0, 0, 4, 4), Square(1, 1, 3, 3, false)}, 12},
        {"square with hole and island (回)",
         {Square(0, 0, 10, 10), Square(2, 2, 8, 8, false), Square(4, 4, 6, 6)},
         68},
        {"inner square turning the same way adds nothing",
         {Square(0, 0, 4, 4), Square(1, 1, 3, 3)},
         16},
        {"two overlapping squares make their union", {Square(0, 0, 2, 2), Square(1, 1, 3, 3)}, 7},
        {"opposite overlapping squares cancel where both cover",
         {Square(0, 0, 2, 2), Square(1, 1, 3, 3, false)},
         6},
        {"bow tie crossing itself", {{{0, 0}, {2, 2}, {2, 0}, {0, 2}}}, 2},
        {"contour touching itself at a corner",
         {{{0, 0}, {1, 0}, {1, 1}, {2, 1}, {2, 2}, {1, 2}, {1, 1}, {0, 1}}},
         2},
        {"edges lying on each other", {Square(0, 0, 1, 1), Square(1, 0, 2, 1)}, 2},
        {"collinear and repeated points", {{{0, 0}, {1, 0}, {1, 0}, {2, 0}, {2, 1}, {0, 1}}}, 2},
        {"nothing to fill", {{{0, 0}, {1, 1}}, {}}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The list is seeded with one point, so the test sees that triangles are appended after it
        // rather than replacing it.
        std::vector<T2Dpoint> tris{{7, 7}};
        ASSERT_TRUE(TriangulateNonZero(c.contours, tris));
        ASSERT_EQ(tris.size() % 3, 1u);
        tris.erase(tris.begin());
        // The reference area is also compared with the expected value, which checks TWinding
        // itself on each case.
        const TWinding winding(Segments(c.contours));
        EXPECT_NEAR(winding.Area(), c.area, 1e-12);
        const TCheck check = CheckTriangles(tris, winding);
        EXPECT_NEAR(check.area, c.area, 1e-12);
        EXPECT_EQ(check.degenerate, 0);
        EXPECT_EQ(check.outside, 0);
    }
}

// 1e300 is finite, yet it is refused along with NaN and infinity. On refusal, nothing may be
// appended: the seed point stays alone.
TEST(TriangulateNonZero, RefusesNonFiniteCoordinates) {
    const double bad[] = {std::numeric_limits<double>::quiet_NaN(),
                          std::numeric_limits<double>::infinity(), 1e300};
    for (double v : bad) {
        std::vector<T2Dpoint> tris{{7, 7}};
        EXPECT_FALSE(TriangulateNonZero({Square(0, 0, 1, 1), {{0, 0}, {v, 1}, {1, 1}}}, tris));
        EXPECT_EQ(tris.size(), 1u);
    }
}

// Both the full-width and the ASCII spelling of the name select the face; an empty name gives
// Gothic.
TEST(Glyphs, FaceOfFontName) {
    EXPECT_EQ(FaceOfFontName("ＭＳ 明朝"), TFace::Mincho);
    EXPECT_EQ(FaceOfFontName("MS Mincho"), TFace::Mincho);
    EXPECT_EQ(FaceOfFontName("ＭＳ ゴシック"), TFace::Gothic);
    EXPECT_EQ(FaceOfFontName(""), TFace::Gothic);
}

// Empty, truncated or filler bytes leave the font invalid, and it then makes no points. A cache
// given no fonts returns null.
TEST(Glyphs, RefusesBytesThatAreNoFont) {
    const std::vector<std::vector<uint8_t>> cases = {{},
                                                     {0, 1, 0, 0},
                                                     std::vector<uint8_t>(4096, 0xFF),
                                                     {0, 1, 0, 0, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0}};
    for (const auto& bytes : cases) {
        TFont font(bytes);
        EXPECT_FALSE(font.Valid());
        EXPECT_TRUE(font.MakeGlyph(U'口', TTextShape::Filled).Points.empty());
    }
    TGlyphCache cache(nullptr, nullptr);
    EXPECT_EQ(cache.Glyph(TFace::Gothic, U'口', TTextShape::Filled), nullptr);
}

// Returns null when the file is absent, so callers can skip through RequireTool instead of
// failing.
std::unique_ptr<TFont> LoadFont(const char* path) {
    if (!std::filesystem::exists(path)) return nullptr;
    const std::string bytes = test::ReadBytes(std::filesystem::path(path));
    return std::make_unique<TFont>(std::vector<uint8_t>(bytes.begin(), bytes.end()));
}

constexpr const char* kFonts[] = {"/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf",
                                  "/usr/share/fonts/opentype/ipafont-mincho/ipam.ttf"};

// Every character of JIS X 0208, through its code page 932 bytes.
std::vector<char32_t> JisX0208() {
    std::vector<char32_t> cps;
    for (int lead = 0x81; lead <= 0xEA; ++lead) {
        if ((lead >= 0x85 && lead <= 0x87) || (lead >= 0xA0 && lead <= 0xDF)) continue;
        for (int trail = 0x40; trail <= 0xFC; ++trail) {
            if (trail == 0x7F) continue;
            const std::string u =
                Cp932ToUtf8(std::string{static_cast<char>(lead), static_cast<char>(trail)});
            const auto b = reinterpret_cast<const unsigned char*>(u.data());
            if (u.size() == 3 && (b[0] & 0xF0) == 0xE0 && u != "\xEF\xBF\xBD") {
                // Takes 4 bits from the first byte and 6 from each of the others. For example, E5
                // 9B BD gives 5<<12 | 0x1B<<6 | 0x3D = 0x56FD.
                cps.push_back(char32_t((b[0] & 0x0F) << 12 | (b[1] & 0x3F) << 6 | (b[2] & 0x3F)));
            } else if (u.size() == 2 && (b[0] & 0xE0) == 0xC0) {
                cps.push_back(char32_t((b[0] & 0x1F) << 6 | (b[1] & 0x3F)));
            }
        }
    }
    return cps;
}

TEST(Glyphs, BlankAndMissingGlyphs) {
    for (const char* path : kFonts) {
        SCOPED_TRACE(path);
        const auto font = LoadFont(path);
        if (!test::RequireTool("the IPA fonts (fonts-ipafont-gothic, fonts-ipafont-mincho)",
                               font != nullptr))
            return;
        ASSERT_TRUE(font->Valid());
        // A space has no ink, so it gives no points, yet it is not reported as missing.
        const TGlyphMesh space = font->MakeGlyph(U' ', TTextShape::Filled);
        EXPECT_TRUE(space.Points.empty());
        EXPECT_FALSE(space.Missing);
        // A private-use code point, a surrogate and a value past the Unicode range must each be
        // flagged missing and still draw a non-empty outline.
        for (char32_t cp : {char32_t{0xE000}, char32_t{0xD800}, char32_t{0x110000}}) {
            const TGlyphMesh box = font->MakeGlyph(cp, TTextShape::Outline);
            EXPECT_TRUE(box.Missing);
            EXPECT_FALSE(box.Points.empty());
        }
        // A full-width glyph lies within its cell: the em box spans the font's ascent and descent.
        for (const T2Dpoint& p : font->MakeGlyph(U'国', TTextShape::Outline).Points) {
            EXPECT_TRUE(p.x > 0 && p.x < 1 && p.y > 0 && p.y < 1) << p.x << " " << p.y;
        }
    }
}

TEST(Glyphs, CacheKeepsTheMostRecentlyMade) {
    const auto font = LoadFont(kFonts[0]);
    if (!test::RequireTool("the IPA fonts (fonts-ipafont-gothic, fonts-ipafont-mincho)",
                           font != nullptr))
        return;
    // The third argument caps the cache at two meshes. The Mincho font is null, so asking for that
    // face gives null.
    TGlyphCache cache(font.get(), nullptr, 2);
    EXPECT_EQ(cache.Glyph(TFace::Mincho, U'a', TTextShape::Filled), nullptr);
    // The mesh is copied out, so later comparisons do not depend on how long the cache entry
    // lives.
    const TGlyphMesh a = *cache.Glyph(TFace::Gothic, U'a', TTextShape::Filled);
    EXPECT_EQ(cache.Glyph(TFace::Gothic, U'a', TTextShape::Filled)->Points.size(), a.Points.size());
    // Filled and outline meshes of the same character are kept as separate entries and differ in
    // size.
    EXPECT_NE(cache.Glyph(TFace::Gothic, U'a', TTextShape::Outline)->Points.size(),
              a.Points.size());
    cache.Glyph(TFace::Gothic, U'b', TTextShape::Filled);
    // After a third mesh is made, the filled 'a' must still match, whether it is served from the
    // cache or made again.
    EXPECT_EQ(cache.Glyph(TFace::Gothic, U'a', TTextShape::Filled)->Points.size(), a.Points.size());
}

#if defined(__SANITIZE_ADDRESS__)
constexpr size_t kStride = 7;  // the instrumented build samples every seventh character
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr size_t kStride = 7;
#else
constexpr size_t kStride = 1;
#endif
#else
constexpr size_t kStride = 1;
#endif

// For each font, the filled mesh is checked against the winding of its own outline. Area is
// compared with a relative tolerance of 1e-9. No triangle may be flat, clockwise or outside, and
// the filled mesh must be empty exactly when the area is zero.
TEST(Glyphs, TrianglesFillEveryJisX0208GlyphExactly) {
    const std::vector<char32_t> cps = JisX0208();
    ASSERT_EQ(cps.size(), 6879u);
    for (const char* path : kFonts) {
        SCOPED_TRACE(path);
        const auto font = LoadFont(path);
        if (!test::RequireTool("the IPA fonts (fonts-ipafont-gothic, fonts-ipafont-mincho)",
                               font != nullptr))
            return;
        ASSERT_TRUE(font->Valid());
        int missing = 0, failed = 0;
        for (size_t i = 0; i < cps.size(); i += kStride) {
            const TGlyphMesh outline = font->MakeGlyph(cps[i], TTextShape::Outline);
            const TGlyphMesh filled = font->MakeGlyph(cps[i], TTextShape::Filled);
            missing += outline.Missing;
            // The outline points are consecutive segment endpoints, which is the form TWinding
            // reads.
            const TWinding winding(outline.Points);
            const double area = winding.Area();
            const TCheck check = CheckTriangles(filled.Points, winding);
            if (std::fabs(check.area - area) > 1e-9 * area || check.degenerate != 0 ||
                check.outside != 0 || (area == 0) != filled.Points.empty()) {
                ADD_FAILURE() << "U+" << std::hex << uint32_t(cps[i]) << std::dec << ": area "
                              << check.area << " of " << area << ", " << check.degenerate
                              << " degenerate, " << check.outside << " outside";
                // Reporting stops after ten failures for a font, so one systematic fault cannot
                // flood the output.
                if (++failed == 10) return;
            }
        }
        EXPECT_EQ(missing, 0);
    }
}

}  // namespace
}  // namespace velmora
