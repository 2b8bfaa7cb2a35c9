#include <utility>

#include "geometry/Converter.h"
#include "geometry/FigList.h"
#include "geometry/Glyphs.h"
#include "geometry/TextLayout.h"

namespace velmora {

void TConverter::DataTransSubLine(int la, int co, double x1, double y1, double x2, double y2) {
    fig_.Fig3DAddLine(la, co, x1, y1, x2, y2);
}

void TConverter::DataTransSubTri(int la, int co, double x1, double y1, double x2, double y2,
                                 double x3, double y3) {
    T2Dpoint p[3] = {{x1, y1}, {x2, y2}, {x3, y3}};
    if (!TFigList::FigIsCCW(x1, y1, x2, y2, x3, y3)) std::swap(p[1], p[2]);
    fig_.Fig3DAdd(la, co, kFigTypTri, p, 3);
}

void TConverter::DataTransSubSqr(int la, int co, double x1, double y1, double x2, double y2,
                                 double x3, double y3, double x4, double y4) {
    T2Dpoint p[4] = {{x1, y1}, {x2, y2}, {x3, y3}, {x4, y4}};
    // The winding of all four corners (twice the signed area): three corners on one line say
    // nothing. Swapping the 2nd and 4th corners walks the same loop the other way round.
    const double area2 =
        (x1 * y2 - x2 * y1) + (x2 * y3 - x3 * y2) + (x3 * y4 - x4 * y3) + (x4 * y1 - x1 * y4);
    if (area2 < 0) std::swap(p[1], p[3]);
    fig_.Fig3DAdd(la, co, kFigTypSqr, p, 4);
}

namespace {

T2Dpoint Placed(const TGlyphPlace& p, const T2Dpoint& g) {
    return {p.ox + g.x * p.xx + g.y * p.yx, p.oy + g.x * p.xy + g.y * p.yy};
}

}  // namespace

void TConverter::DataTransSubGlyph(int la, int co, const TGlyphMesh& m, TTextShape shape,
                                   const TGlyphPlace& p) {
    const T2Dpoint* g = m.Points.data();
    if (shape == TTextShape::Outline) {
        const size_t n = m.Points.size() / 2;
        T2Dpoint* out = fig_.Fig3DAddRun(la, co, kFigTypLine, n);
        for (size_t i = 0; i < 2 * n; ++i)
            out[i] = Placed(p, g[i]);
        return;
    }
    const size_t n = m.Points.size() / 3;
    T2Dpoint* out = fig_.Fig3DAddRun(la, co, kFigTypTri, n);
    // Glyph triangles are counter-clockwise in their cell; a placement that mirrors (a negative
    // size) turns every one over, and swapping two corners turns it back.
    const bool mirrored = p.xx * p.yy - p.xy * p.yx < 0;
    const int second = mirrored ? 2 : 1, third = mirrored ? 1 : 2;
    for (size_t t = 0; t < n; ++t, g += 3, out += 3) {
        out[0] = Placed(p, g[0]);
        out[second] = Placed(p, g[1]);
        out[third] = Placed(p, g[2]);
    }
}

}  // namespace velmora
