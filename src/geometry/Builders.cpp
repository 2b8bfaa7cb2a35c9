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
    for (size_t t = 0; t < n; ++t, g += 3, out += 3) {
        const T2Dpoint a = Placed(p, g[0]), b = Placed(p, g[1]), c = Placed(p, g[2]);
        // A cell with a negative size mirrors the glyph and turns its winding over.
        const bool ccw = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x) >= 0;
        out[0] = a;
        out[1] = ccw ? b : c;
        out[2] = ccw ? c : b;
    }
}

}  // namespace velmora
