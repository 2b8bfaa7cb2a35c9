#pragma once

#include <cmath>
#include <initializer_list>

#include "geometry/Converter.h"
#include "geometry/FigList.h"
#include "geometry/Glyphs.h"
#include "geometry/Stroke.h"
#include "geometry/TextLayout.h"

namespace velmora {

// A conversion is one walk over a drawing's entities that applies the filters and picks the
// builder for each entity, written once over a sink: the same walk first sizes the list with
// TFigRoomSink and then fills it with TFigBuildSink, so a rule cannot be applied in one pass
// and forgotten in the other. Both sinks take the same calls, named after the builders they
// lead to: Line gets scaled coordinates, every other call the file's own with the scale beside
// them (Glyph gets its placement scaled already). The sink decides what a value that is no
// number means.

inline bool FigAllFinite(std::initializer_list<double> values) {
    for (const double v : values) {
        if (!std::isfinite(v)) return false;
    }
    return true;
}

// Counts what the build appends at most. Damaged lines and flat solids are counted as if whole,
// a flat solid as four corners whatever it turns into; curves are counted only when drawn.
class TFigRoomSink {
  public:
    explicit TFigRoomSink(const TConverter& cv)
        : cv_(cv), marker_(cv.MarkerRoom()), bandedMarker_(cv.MarkerRoom(true)) {}

    TFigRoom room;

    // Keys take no room: the walk asks the sink for them so that counting never looks them up.
    static int PenKey(int32_t) { return 0; }
    static int SolidKey(int32_t, uint32_t) { return 0; }
    void Line(int, int, double, double, double, double) { room.Add(1, 2); }
    void FlatSolid(int, int, double, const T2Dpoint (&)[4]) { room.Add(1, 4); }
    void Ten(int, int, double, double, double, double band = 0) {
        room.Add(band > 0 ? bandedMarker_ : marker_);
    }
    void Arc(int, int, double sc, double cx, double cy, double cr, double ch, double ka, double sa,
             double ea) {
        if (!FigAllFinite({sc, cx, cy, cr, ch, ka, sa, ea})) return;
        room.Add(static_cast<size_t>(cv_.ArcDivisionCount(cr, TConverter::SweepOfDegrees(sa, ea))),
                 2);
    }
    void Arc1(int, int, double sc, double cx, double cy, double cr, double ch, double ka, double sa,
              double da) {
        Curve(2, sc, cx, cy, cr, ch, ka, sa, da);
    }
    void Arc2(int, int, double sc, double cx, double cy, double cr, double ch, double ka, double sa,
              double da) {
        Curve(4, sc, cx, cy, cr, ch, ka, sa, da);
    }
    // The bow draws one triangle less than its division count.
    void Arc3(int, int, double sc, double cx, double cy, double cr, double ch, double ka, double sa,
              double da) {
        Curve(4, sc, cx, cy, cr, ch, ka, sa, da);
    }
    void Arc4(int, int, double sc, double cx, double cy, double cr, double ch, double ka, double sa,
              double da) {
        Curve(4, sc, cx, cy, cr, ch, ka, sa, da);
    }
    void Arc5(int, int, double sc, double cx, double cy, double cr, double ch, double, double,
              double ka, double sa, double da) {
        Curve(4, sc, cx, cy, cr, ch, ka, sa, da);
    }
    void StrokeLine(int, int, const TStroke& s, double x1, double y1, double x2, double y2) {
        room.Add(TConverter::StrokeLineRoom(s, x1, y1, x2, y2));
    }
    void StrokeArc(int, int, const TStroke& s, double sc, double cx, double cy, double cr,
                   double ch, double ka, double sa, double da) {
        room.Add(cv_.StrokeArcRoom(s, sc, cx, cy, cr, ch, ka, sa, da));
    }
    void Glyph(int, int, const TGlyphMesh& m, TTextShape shape, const TGlyphPlace&) {
        const int corners = shape == TTextShape::Outline ? 2 : 3;
        room.Add(m.Points.size() / static_cast<size_t>(corners), corners);
    }

  private:
    void Curve(int corners, double sc, double cx, double cy, double cr, double ch, double ka,
               double sa, double da) {
        if (!FigAllFinite({sc, cx, cy, cr, ch, ka, sa, da})) return;
        room.Add(static_cast<size_t>(cv_.ArcDivisionCount(cr, da)), corners);
    }

    const TConverter& cv_;
    const TFigRoom marker_, bandedMarker_;
};

// Appends to the converter's list.
class TFigBuildSink {
  public:
    explicit TFigBuildSink(TConverter& cv) : cv_(cv) {}

    static int PenKey(int32_t pen) { return TConverter::ColorKeyOfPen(pen); }
    int SolidKey(int32_t pen, uint32_t color) const { return cv_.ColorKeyOfSolid(pen, color); }
    // A line with a coordinate that is no number is damaged: dropped, as curves and markers
    // with one are, rather than drawn to the origin.
    void Line(int la, int k, double x1, double y1, double x2, double y2) {
        if (!FigAllFinite({x1, y1, x2, y2})) return;
        cv_.DataTransSubLine(la, k, x1, y1, x2, y2);
    }
    // Corners q in the file's units, scaled by s; a repeated corner makes a line or triangle.
    void FlatSolid(int la, int k, double s, const T2Dpoint (&q)[4]) {
        // A damaged corner would otherwise stretch the solid to the origin.
        if (!FigAllFinite({q[0].x * s, q[0].y * s, q[1].x * s, q[1].y * s, q[2].x * s, q[2].y * s,
                           q[3].x * s, q[3].y * s})) {
            return;
        }
        if (SameCorner(q[1], q[2])) {
            cv_.DataTransSubLine(la, k, q[0].x * s, q[0].y * s, q[1].x * s, q[1].y * s);
        } else if (SameCorner(q[3], q[2])) {
            cv_.DataTransSubTri(la, k, q[0].x * s, q[0].y * s, q[1].x * s, q[1].y * s, q[2].x * s,
                                q[2].y * s);
        } else {
            cv_.DataTransSubSqr(la, k, q[0].x * s, q[0].y * s, q[1].x * s, q[1].y * s, q[2].x * s,
                                q[2].y * s, q[3].x * s, q[3].y * s);
        }
    }
    void Ten(int la, int k, double sc, double x, double y, double band = 0) {
        cv_.DataTransSubTen(la, k, sc, x, y, band);
    }
    void Arc(int la, int k, double sc, double cx, double cy, double cr, double ch, double ka,
             double sa, double ea) {
        cv_.DataTransSubArc(la, k, sc, cx, cy, cr, ch, ka, sa, ea);
    }
    void Arc1(int la, int k, double sc, double cx, double cy, double cr, double ch, double ka,
              double sa, double da) {
        cv_.DataTransSubArc1(la, k, sc, cx, cy, cr, ch, ka, sa, da);
    }
    void Arc2(int la, int k, double sc, double cx, double cy, double cr, double ch, double ka,
              double sa, double da) {
        cv_.DataTransSubArc2(la, k, sc, cx, cy, cr, ch, ka, sa, da);
    }
    void Arc3(int la, int k, double sc, double cx, double cy, double cr, double ch, double ka,
              double sa, double da) {
        cv_.DataTransSubArc3(la, k, sc, cx, cy, cr, ch, ka, sa, da);
    }
    void Arc4(int la, int k, double sc, double cx, double cy, double cr, double ch, double ka,
              double sa, double da) {
        cv_.DataTransSubArc4(la, k, sc, cx, cy, cr, ch, ka, sa, da);
    }
    void Arc5(int la, int k, double sc, double cx, double cy, double cr, double ch, double ri,
              double hh, double ka, double sa, double da) {
        cv_.DataTransSubArc5(la, k, sc, cx, cy, cr, ch, ri, hh, ka, sa, da);
    }
    void StrokeLine(int la, int k, const TStroke& s, double x1, double y1, double x2, double y2) {
        if (!FigAllFinite({x1, y1, x2, y2})) return;
        cv_.DataTransSubStrokeLine(la, k, s, x1, y1, x2, y2);
    }
    void StrokeArc(int la, int k, const TStroke& s, double sc, double cx, double cy, double cr,
                   double ch, double ka, double sa, double da) {
        cv_.DataTransSubStrokeArc(la, k, s, sc, cx, cy, cr, ch, ka, sa, da);
    }
    void Glyph(int la, int k, const TGlyphMesh& m, TTextShape shape, const TGlyphPlace& p) {
        cv_.DataTransSubGlyph(la, k, m, shape, p);
    }

  private:
    static bool SameCorner(const T2Dpoint& a, const T2Dpoint& b) {
        return std::fabs(a.x - b.x) < 1e-12 && std::fabs(a.y - b.y) < 1e-12;
    }

    TConverter& cv_;
};

}  // namespace velmora
