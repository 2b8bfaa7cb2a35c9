#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "geometry/ConvertSettings.h"

namespace velmora {

class TFigList;
class TgraAttribute;
class TGlyphCache;
struct TGlyphMesh;
struct TGlyphPlace;

// Entries and corners a conversion appends at most, counted before it starts so that the list
// is sized once.
struct TFigRoom {
    size_t entries = 0;
    size_t corners = 0;
    void Add(size_t n, int cornersEach) {
        entries += n;
        corners += n * static_cast<size_t>(cornersEach);
    }
    void Add(const TFigRoom& r, size_t times = 1) {
        entries += r.entries * times;
        corners += r.corners * times;
    }
};
// Texts and characters a conversion laid out (whether or not a font drew them), and whether the
// glyph budget cut it short.
struct TTextTally {
    size_t texts = 0;
    size_t characters = 0;
    bool budgetHit = false;
};
// An arc's tilt, start and sweep in radians.
struct TArcRadians {
    double ka, sa, da;
};
struct TStroke;
class TJwwData;
class TJwsData;
class TJwcData;
class TJwkData;

// Turns the entities of a loaded drawing into flat primitives. It appends to a primitive list
// and reads an attribute table, both owned by the caller; it owns neither. One object serves
// every file of a run; Settings is what the run captured.
class TConverter {
  public:
    TConverter(TFigList& fig, TgraAttribute& att) : fig_(fig), att_(att) {}

    TConvertSettings Settings;

    TFigList& Fig() { return fig_; }
    TgraAttribute& Att() { return att_; }

    // ---- Primitive builders ----

    // Each appends exactly one primitive at full precision, neither scaled nor clamped.
    // Triangles and quadrilaterals are stored counter-clockwise seen from +z, judged on the
    // first three corners (a quadrilateral is reversed by swapping its 2nd and 4th corners).
    void DataTransSubLine(int la, int co, double x1, double y1, double x2, double y2);
    void DataTransSubTri(int la, int co, double x1, double y1, double x2, double y2, double x3,
                         double y3);
    void DataTransSubSqr(int la, int co, double x1, double y1, double x2, double y2, double x3,
                         double y3, double x4, double y4);

    // ---- Arc and circle tessellation ----

    // Upper bound of the division count in every mode, so that no curve yields an unbounded
    // number of primitives.
    static constexpr int kArcSepMax = 3600;

    // Division count for a sweep da (radians) of radius cr under Settings, 1 .. kArcSepMax.
    // A count too large for the bound takes it; an undefined one (0 / 0) the least count.
    int ArcDivisionCount(double cr, double da) const;

    // Sweep in radians of an arc from sa to ea in degrees: 2 pi for a full circle.
    static double SweepOfDegrees(double sa, double ea);
    // Angles in degrees: an end equal to the start, or a whole turn, is a full circle from 0.
    void DataTransSubArc(int la, int co, double sc, double cx, double cy, double cr, double ch,
                         double ka, double sa, double ea);
    // The angles of DataTransSubArc (degrees) as DataTransSubArc1 takes them.
    static TArcRadians ArcOfDegrees(double ka, double sa, double ea);
    // Angles in radians; da may be negative. Every output point is multiplied by sc. A curve
    // with a non-finite argument is dropped (nothing appended), like a damaged entity.
    // Outline: n segments.
    void DataTransSubArc1(int la, int co, double sc, double cx, double cy, double cr, double ch,
                          double ka, double sa, double da);
    // Pie: n triangles from the centre.
    void DataTransSubArc2(int la, int co, double sc, double cx, double cy, double cr, double ch,
                          double ka, double sa, double da);
    // Bow: n - 1 triangles from the end point (the last sliver has no area).
    void DataTransSubArc3(int la, int co, double sc, double cx, double cy, double cr, double ch,
                          double ka, double sa, double da);
    // Fill out to the corner where the end tangents meet (the centre when they are parallel).
    void DataTransSubArc4(int la, int co, double sc, double cx, double cy, double cr, double ch,
                          double ka, double sa, double da);
    // Ring band between the outer curve and the inner one of radius ri, flattening hh.
    void DataTransSubArc5(int la, int co, double sc, double cx, double cy, double cr, double ch,
                          double ri, double hh, double ka, double sa, double da);

    // ---- Strokes: line types and widths ----

    // A segment, or a curve as DataTransSubArc1 tessellates it, drawn in stroke s: cut into
    // its dashes, each piece a segment or a quad of its width (TStrokePath).
    void DataTransSubStrokeLine(int la, int co, const TStroke& s, double x1, double y1, double x2,
                                double y2);
    void DataTransSubStrokeArc(int la, int co, const TStroke& s, double sc, double cx, double cy,
                               double cr, double ch, double ka, double sa, double da);
    // What they append, exactly.
    static TFigRoom StrokeLineRoom(const TStroke& s, double x1, double y1, double x2, double y2);
    TFigRoom StrokeArcRoom(const TStroke& s, double sc, double cx, double cy, double cr, double ch,
                           double ka, double sa, double da) const;
    // The curve's length is at most this (for the dash budget).
    static double ArcLengthBound(double sc, double cr, double ch, double da);

    // ---- Point markers ----

    // What one marker appends at most, drawn in segments or (banded) in bands.
    TFigRoom MarkerRoom(bool banded = false) const;
    // Marker of shape Settings.TenType and width Settings.TenSize around (x, y), scaled by sc;
    // with a band width (in the list's units) above 0 its outline is drawn in bands of it. An
    // unknown shape, or a non-finite argument, appends nothing.
    void DataTransSubTen(int la, int co, double sc, double x, double y, double band = 0);

    // ---- Texts ----

    // Glyphs one file may place, and the primitives they may make, at most: a few texts of
    // 65,535 characters must not exhaust the memory (a primitive takes some 56 bytes of the
    // list; a million glyphs of mixed text make about 50 million). Reaching either converts the
    // file in part.
    static constexpr size_t kGlyphBudget = 2'000'000;
    static constexpr size_t kGlyphPrimitiveBudget = 80'000'000;
    size_t GlyphBudget = kGlyphBudget;
    size_t GlyphPrimitiveBudget = kGlyphPrimitiveBudget;
    // Dashes one file may cut with line types on (each costs a primitive); a line whose dashes
    // would pass it is drawn continuous, which converts the file in part.
    static constexpr size_t kDashBudget = 40'000'000;
    size_t DashBudget = kDashBudget;

    // Lends the glyphs texts are drawn with; nullptr (the start) lets texts give no geometry.
    // The cache must outlive every conversion made while it is lent.
    void SetGlyphs(TGlyphCache* glyphs) { glyphs_ = glyphs; }
    TGlyphCache* Glyphs() const { return glyphs_; }
    // What the last conversion laid out; all zero when Settings.Texts was off.
    const TTextTally& TextTally() const { return tally_; }
    // Whether the dash budget drew some line of the last conversion continuous.
    bool DashBudgetHit() const { return dashBudgetHit_; }
    // Why the last conversion was cut short ("glyph budget", else "dash budget"); empty when
    // it was not.
    std::string BudgetStop() const {
        if (tally_.budgetHit) return "glyph budget";
        return dashBudgetHit_ ? "dash budget" : std::string();
    }
    // What converting the drawing with texts on would lay out under the other Settings, counted
    // without building anything or consulting a font. A Windows drawing's blocks are exploded.
    TTextTally TallyTexts(TJwwData& jww);
    TTextTally TallyTexts(TJwsData& jws);
    TTextTally TallyTexts(const TJwcData& jwc);
    TTextTally TallyTexts(const TJwkData& jwk);

    // Appends a glyph's triangles (Filled) or segments (Outline), each point (gx, gy) of the
    // mesh placed by p, triangles turned counter-clockwise where placing mirrored them.
    void DataTransSubGlyph(int la, int co, const TGlyphMesh& m, TTextShape shape,
                           const TGlyphPlace& p);

    // ---- Colour resolution ----

    // Empties the colour table and refills keys 1..265 with the pen colours of the attribute
    // table in slot order (switching its print mode off first): screen or print colours, or
    // black for all under TColors::Mono. Called first by every converter.
    void DataTransSubColor1();
    // Adds a solid's own colour (0x00BBGGRR) as the next key unless some key already holds it
    // or all 5266 keys are taken.
    void DataTransSubColor2(int32_t c);
    // ARGB of the attribute table to the table layout 0x00BBGGRR; alpha is dropped.
    static int32_t ArgbToColorRef(uint32_t argb);
    // Key of a Windows entity with pen colour p: SXF colours 101..356 become 10..265, every
    // other number is its own key.
    static int32_t ColorKeyOfPen(int32_t p);
    // Key of a Windows solid: for pen 10 the first key holding its own colour (7 when none
    // does, which happens only once the table is full), else ColorKeyOfPen(p). Under
    // TColors::Mono the first key holding MonoSolidColor.
    int32_t ColorKeyOfSolid(int32_t p, uint32_t color) const;
    // The grey a colour (0x00BBGGRR) prints in on a black-and-white printer: its luminance.
    static int32_t GreyOfColorRef(int32_t c);
    // The grey a Windows solid of pen p prints in on a black-and-white printer: that of its own
    // colour for pen 10, else that of its pen's print colour.
    int32_t MonoSolidColor(int32_t p, uint32_t color) const;
    // Key of a DOS entity: the colour byte itself.
    static int32_t ColorKeyOfDosColor(int32_t b) { return b; }

    // ---- Windows drawings and symbols ----

    // Rebuilds the colour table, expands the drawing's blocks (which changes its arrays),
    // empties the primitive list and converts lines, dimensions, curves, points, (with CB6)
    // solids and (with Texts) texts and dimension values under the filters of Settings, every
    // coordinate multiplied by the scale of layer group 0. Images are not converted. Appends
    // may throw std::bad_alloc for the caller to catch.
    void DataTransJWW(TJwwData& jww);
    // The same for a symbol, with the scale of its own group 0.
    void DataTransJWS(TJwsData& jws);

    // ---- DOS drawings and symbols ----

    // Rebuilds the colour table, empties the primitive list and converts the lines, arcs (angles
    // in degrees), points and (with Texts) texts of a DOS drawing under the filters of Settings,
    // every coordinate multiplied by the scale of layer group 0 (TJwcData::GroupScale). Virtual
    // points are not converted. Walks the entity arrays, which hold the records actually read.
    // Appends may throw std::bad_alloc for the caller to catch.
    void DataTransJWC(const TJwcData& jwc);
    // The same for a DOS symbol, at scale 1.
    void DataTransJWK(const TJwkData& jwk);

    // Where conversions leave their tally.
    void SetTextTally(const TTextTally& t) { tally_ = t; }
    void SetDashBudgetHit(bool hit) { dashBudgetHit_ = hit; }

  private:
    TFigList& fig_;
    TgraAttribute& att_;
    TGlyphCache* glyphs_ = nullptr;
    TTextTally tally_;
    bool dashBudgetHit_ = false;
};

}  // namespace velmora
