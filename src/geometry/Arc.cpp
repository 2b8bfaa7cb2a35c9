/*
 * Tessellates elliptic arcs into flat primitives: chains of segments, pie or bow triangles, fills
 * out to the tangent corner, ring bands and stroked paths. Each public routine drops a call with
 * any non-finite argument, takes its division count n from ArcDivisionCount, and walks the curve
 * through TCurveFrame and WalkChain, so every mode steps the parameter identically and lands on
 * the same points. Degree input passes through ArcOfDegrees, where a zero or whole-turn sweep
 * becomes a full circle from 0. StrokeArcRoom counts what DataTransSubStrokeArc appends by running
 * the same walk into a counter when the stroke is dashed.
 */
#include <algorithm>
#include <cmath>
#include <numbers>

#include "geometry/Converter.h"
#include "geometry/FigList.h"
#include "geometry/Stroke.h"

namespace velmora {

namespace {

// False on the first NaN or infinity; an empty list counts as finite.
bool AllFinite(std::initializer_list<double> values) {
    for (double v : values) {
        if (!std::isfinite(v)) return false;
    }
    return true;
}

// A curve in its own frame (radius cr along its x axis, cr * ch along its y axis), tilted by ka
// about its centre (cx, cy). Points come out in the drawing's own units, unscaled.
struct TCurveFrame {
    // cosKa and sinKa are computed once in the constructor, so each point costs only the cosine
    // and sine of its own parameter.
    double cx, cy, cr, ch, cosKa, sinKa;

    TCurveFrame(double cx_, double cy_, double cr_, double ch_, double ka)
        : cx(cx_), cy(cy_), cr(cr_), ch(ch_), cosKa(std::cos(ka)), sinKa(std::sin(ka)) {}

    T3Dpoint Place(double x, double y) const {
        // Rotates (x, y) by ka and adds the centre: with ka = pi / 2, the frame point (1, 0) lands
        // at (cx, cy + 1).
        return {cx + ((0.0 + x * cosKa) - y * sinKa), cy + ((0.0 + x * sinKa) + y * cosKa), 0};
    }
    // Point at parameter t; ch = 1 gives a circle. With cr = 2, ch = 0.5 and t = pi / 2 the frame
    // point is (0, 1) before the tilt.
    T3Dpoint At(double t) const { return Place(cr * std::cos(t), cr * ch * std::sin(t)); }
};

// Only x and y are scaled; z is always 0.
T3Dpoint Scaled(const T3Dpoint& p, double sc) {
    return {p.x * sc, p.y * sc, 0};
}

// Walks the chain of n + 1 points from parameter angle sa in n equal steps of da / n (the
// angle accumulated step by step, as every routine divides it), scaled by sc, and hands each
// of the first `divisions` consecutive pairs to emit.
template <typename TEmit>
void WalkChain(const TCurveFrame& f, double sc, double sa, double da, int n, int divisions,
               TEmit emit) {
    const double step = da / n;
    double t = sa;
    T3Dpoint prev = Scaled(f.At(t), sc);
    // With divisions below n the walk stops early; DataTransSubArc3 uses this to leave out its
    // last division.
    for (int i = 1; i <= divisions; ++i) {
        t += step;
        const T3Dpoint p = Scaled(f.At(t), sc);
        emit(prev, p);
        prev = p;
    }
}

}  // namespace

// Mode 1 counts by angle: da = pi / 2 with ArcSepAng at 10 degrees gives 9 + 0.5, so 9. Mode 2
// counts by length: cr = 100, da = pi and ArcSepLen 10 give 31.4 + 0.5, so 31. Either is raised to
// its least count; any other mode takes ArcSep as it is.
int TConverter::ArcDivisionCount(double cr, double da) const {
    double v = 0;
    int least = 1;
    if (Settings.ArcSepType == 1) {
        v = std::fabs(da / Settings.ArcSepAng) + 0.5;
        least = Settings.ArcSep1;
    } else if (Settings.ArcSepType == 2) {
        v = std::fabs(da * cr) / Settings.ArcSepLen + 0.5;
        least = Settings.ArcSep2;
    } else {
        v = Settings.ArcSep;
    }
    int n = 0;
    // NaN arises from 0 / 0, a zero sweep over a zero ArcSepAng or ArcSepLen; an infinite quotient
    // is caught by the next test instead.
    if (std::isnan(v)) {
        n = least;
    } else if (v >= kArcSepMax) {
        n = kArcSepMax;
    } else {
        n = static_cast<int>(std::trunc(v));
        if (n < least) n = least;
    }
    // These clamps also cover a least count or ArcSep outside 1..kArcSepMax: ArcSep = 0 gives 1,
    // and ArcSep1 = 5000 gives 3600.
    if (n < 1) n = 1;
    if (n > kArcSepMax) n = kArcSepMax;
    return n;
}

// From 350 to 10 degrees, fmod(-340, 360) is -340, plus 360 gives 20 degrees, pi / 9. From 30 to
// 390 the remainder is 0, a full circle.
double TConverter::SweepOfDegrees(double sa, double ea) {
    // fmod instead of repeated addition of 360: same result, bounded work for any angle.
    double d = std::fmod(ea - sa, 360.0);
    if (d < 0) d += 360.0;
    // The 360 test catches a tiny negative remainder that adding 360 rounds up to exactly 360.
    const bool full = std::fabs(d) < 1e-12 || std::fabs(d - 360) < 1e-12;
    return full ? 2 * std::numbers::pi : d / 180 * std::numbers::pi;
}

TArcRadians TConverter::ArcOfDegrees(double ka, double sa, double ea) {
    const double sweep = SweepOfDegrees(sa, ea);
    // Only a full circle sweeps 2 pi: any other sweep stays more than 1e-12 degrees short.
    const double start = sweep == 2 * std::numbers::pi ? 0 : sa / 180 * std::numbers::pi;
    return {ka / 180 * std::numbers::pi, start, sweep};
}

void TConverter::DataTransSubArc(int la, int co, double sc, double cx, double cy, double cr,
                                 double ch, double ka, double sa, double ea) {
    if (!AllFinite({sc, cx, cy, cr, ch, ka, sa, ea})) return;
    const TArcRadians a = ArcOfDegrees(ka, sa, ea);
    DataTransSubArc1(la, co, sc, cx, cy, cr, ch, a.ka, a.sa, a.da);
}

void TConverter::DataTransSubArc1(int la, int co, double sc, double cx, double cy, double cr,
                                  double ch, double ka, double sa, double da) {
    if (!AllFinite({sc, cx, cy, cr, ch, ka, sa, da})) return;
    const int n = ArcDivisionCount(cr, da);
    // Consecutive segments share their end points exactly, because each pair reuses the previous
    // scaled point.
    WalkChain(TCurveFrame(cx, cy, cr, ch, ka), sc, sa, da, n, n,
              [&](const T3Dpoint& a, const T3Dpoint& b) {
                  DataTransSubLine(la, co, a.x, a.y, b.x, b.y);
              });
}

namespace {

template <typename TEmit>
void StrokeArc(const TConverter& cv, const TStroke& s, TEmit& emit, double sc, double cx, double cy,
               double cr, double ch, double ka, double sa, double da) {
    // Templated over the emitter so that the builder and the counter see exactly the same points
    // and the same path.
    const int n = cv.ArcDivisionCount(cr, da);
    TStrokePath<TEmit> path(s, emit);
    bool first = true;
    WalkChain(TCurveFrame(cx, cy, cr, ch, ka), sc, sa, da, n, n,
              [&](const T3Dpoint& a, const T3Dpoint& b) {
                  // The chain's first point goes in once, then each end, so the path gets n + 1
                  // points as one continuous run and its dashes carry across the divisions.
                  if (first) path.Point({a.x, a.y});
                  first = false;
                  path.Point({b.x, b.y});
              });
    path.Finish();
}

}  // namespace

void TConverter::DataTransSubStrokeArc(int la, int co, const TStroke& s, double sc, double cx,
                                       double cy, double cr, double ch, double ka, double sa,
                                       double da) {
    if (!AllFinite({sc, cx, cy, cr, ch, ka, sa, da})) return;
    TStrokeBuild build{fig_, la, co};
    StrokeArc(*this, s, build, sc, cx, cy, cr, ch, ka, sa, da);
}

TFigRoom TConverter::StrokeArcRoom(const TStroke& s, double sc, double cx, double cy, double cr,
                                   double ch, double ka, double sa, double da) const {
    TStrokeCount count;
    if (!AllFinite({sc, cx, cy, cr, ch, ka, sa, da})) return count.room;
    if (s.Dashed()) {
        StrokeArc(*this, s, count, sc, cx, cy, cr, ch, ka, sa, da);
    } else {
        // A solid stroke gives one piece per division: a four-corner band when it has a width,
        // else a two-corner segment.
        count.room.Add(static_cast<size_t>(ArcDivisionCount(cr, da)), s.width > 0 ? 4 : 2);
    }
    return count.room;
}

double TConverter::ArcLengthBound(double sc, double cr, double ch, double da) {
    // Scales |da * cr| by the larger semi-axis factor: cr = 10, ch = 0.5, da = pi and sc = 1 give
    // about 31.4.
    return std::fabs(da * cr * sc) * std::max(1.0, std::fabs(ch));
}

void TConverter::DataTransSubArc2(int la, int co, double sc, double cx, double cy, double cr,
                                  double ch, double ka, double sa, double da) {
    if (!AllFinite({sc, cx, cy, cr, ch, ka, sa, da})) return;
    const int n = ArcDivisionCount(cr, da);
    // The centre is scaled like the walked points, so every pie triangle shares the same apex.
    const T3Dpoint c{cx * sc, cy * sc, 0};
    WalkChain(TCurveFrame(cx, cy, cr, ch, ka), sc, sa, da, n, n,
              [&](const T3Dpoint& a, const T3Dpoint& b) {
                  DataTransSubTri(la, co, c.x, c.y, a.x, a.y, b.x, b.y);
              });
}

void TConverter::DataTransSubArc3(int la, int co, double sc, double cx, double cy, double cr,
                                  double ch, double ka, double sa, double da) {
    if (!AllFinite({sc, cx, cy, cr, ch, ka, sa, da})) return;
    const int n = ArcDivisionCount(cr, da);
    const TCurveFrame f(cx, cy, cr, ch, ka);
    // The end point is taken straight from sa + da rather than from the accumulated steps.
    const T3Dpoint e = Scaled(f.At(sa + da), sc);
    // The last division would be the sliver E, P[n-1], P[n] with P[n] at E: no area.
    WalkChain(f, sc, sa, da, n, n - 1, [&](const T3Dpoint& a, const T3Dpoint& b) {
        DataTransSubTri(la, co, e.x, e.y, a.x, a.y, b.x, b.y);
    });
}

void TConverter::DataTransSubArc4(int la, int co, double sc, double cx, double cy, double cr,
                                  double ch, double ka, double sa, double da) {
    if (!AllFinite({sc, cx, cy, cr, ch, ka, sa, da})) return;
    const int n = ArcDivisionCount(cr, da);
    const TCurveFrame f(cx, cy, cr, ch, ka);

    // The corner where the tangents at both ends meet, in the curve's own frame.
    const double a = sa;
    const double b = sa + da;
    const double sx = cr * std::cos(a), sy = cr * ch * std::sin(a);
    const double s2x = sx + cr * std::cos(a + std::numbers::pi / 2);
    const double s2y = sy + cr * ch * std::sin(a + std::numbers::pi / 2);
    const double ex = cr * std::cos(b), ey = cr * ch * std::sin(b);
    const double e2x = ex + cr * std::cos(b - std::numbers::pi / 2);
    const double e2y = ey + cr * ch * std::sin(b - std::numbers::pi / 2);
    // A near-vertical tangent has no finite slope, so the corner takes that end's x and the other
    // tangent's line supplies y. A quarter circle from 0 with cr = 1 has a vertical start tangent
    // and a level end tangent through (0, 1), so the corner is (1, 1).
    const bool v1 = std::fabs(s2x - sx) <= 1e-10;
    const bool v2 = std::fabs(e2x - ex) <= 1e-10;
    double ax = 0, ay = 0;
    // Both tangents vertical, as for a half turn from 0: they are parallel, so the corner stays at
    // the centre (0, 0).
    if (v1 && v2) {
    } else if (v1) {
        const double m2 = (e2y - ey) / (e2x - ex);
        ax = sx;
        ay = (sx - ex) * m2 + ey;
    } else if (v2) {
        const double m1 = (s2y - sy) / (s2x - sx);
        ax = ex;
        ay = (ex - sx) * m1 + sy;
    } else {
        const double m1 = (s2y - sy) / (s2x - sx);
        const double m2 = (e2y - ey) / (e2x - ex);
        const double b1 = sy - m1 * sx;
        const double b2 = ey - m2 * ex;
        // Equal slopes mean parallel tangents; the corner is then left at the centre.
        if (std::fabs(m1 - m2) > 1e-10) {
            ax = (b2 - b1) / (m1 - m2);
            ay = m1 * ax + b1;
        }
    }
    const T3Dpoint apex = Scaled(f.Place(ax, ay), sc);
    WalkChain(f, sc, sa, da, n, n, [&](const T3Dpoint& a, const T3Dpoint& b) {
        DataTransSubTri(la, co, apex.x, apex.y, a.x, a.y, b.x, b.y);
    });
}

void TConverter::DataTransSubArc5(int la, int co, double sc, double cx, double cy, double cr,
                                  double ch, double ri, double hh, double ka, double sa,
                                  double da) {
    if (!AllFinite({sc, cx, cy, cr, ch, ri, hh, ka, sa, da})) return;
    const int n = ArcDivisionCount(cr, da);
    const TCurveFrame outer(cx, cy, cr, ch, ka);
    const TCurveFrame inner(cx, cy, ri, hh, ka);
    // Both curves step through the same t, so their points pair up by parameter even when ri or hh
    // differ from cr and ch.
    const double step = da / n;
    double t = sa;
    T3Dpoint prevO = Scaled(outer.At(t), sc);
    T3Dpoint prevI = Scaled(inner.At(t), sc);
    for (int i = 1; i <= n; ++i) {
        t += step;
        const T3Dpoint o = Scaled(outer.At(t), sc);
        const T3Dpoint in = Scaled(inner.At(t), sc);
        // Corners go outer start, inner start, inner end, outer end; DataTransSubSqr swaps two of
        // them when this order winds clockwise.
        DataTransSubSqr(la, co, prevO.x, prevO.y, prevI.x, prevI.y, in.x, in.y, o.x, o.y);
        prevO = o;
        prevI = in;
    }
}

}  // namespace velmora
