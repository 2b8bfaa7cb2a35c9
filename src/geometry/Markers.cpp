#include <array>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <numbers>

#include "geometry/Converter.h"
#include "geometry/FigList.h"
#include "geometry/Stroke.h"

namespace velmora {

namespace {

constexpr double kTurn = 2 * std::numbers::pi;

// A corner of a marker in half sizes from its centre: -1, 0 or 1 along each axis, so that
// every shape meets the same few coordinates, each computed once.
struct TMarkerCorner {
    int8_t x, y;
};

// One point-marker shape. An outline's runs of corners are drawn as the segments between
// consecutive corners, or in bands as one chain each, so that a closed run gets its corners
// joined; a filled shape's runs are its triangles. A round shape is a circle or a disc of the
// marker's size, divided as a whole turn of an arc is.
struct TMarkerShape {
    bool filled;
    bool round;
    uint8_t runs;
    uint8_t runLength;
    std::array<TMarkerCorner, 6> corners;

    size_t Primitives() const { return filled ? runs : runs * (runLength - 1u); }
};

// In the order the setting numbers them.
constexpr TMarkerShape kMarkerShapes[] = {
    {false, false, 2, 2, {{{-1, 0}, {1, 0}, {0, 1}, {0, -1}}}},                     // plus
    {false, false, 2, 2, {{{-1, -1}, {1, 1}, {-1, 1}, {1, -1}}}},                   // cross
    {false, false, 1, 5, {{{-1, -1}, {1, -1}, {1, 1}, {-1, 1}, {-1, -1}}}},         // square
    {false, false, 1, 5, {{{-1, 0}, {0, -1}, {1, 0}, {0, 1}, {-1, 0}}}},            // diamond
    {false, true, 0, 0, {}},                                                        // circle
    {true, false, 2, 3, {{{-1, -1}, {1, -1}, {1, 1}, {-1, -1}, {1, 1}, {-1, 1}}}},  // filled square
    {true, false, 2, 3, {{{-1, 0}, {0, -1}, {1, 0}, {-1, 0}, {1, 0}, {0, 1}}}},  // filled diamond
    {true, true, 0, 0, {}},                                                      // disc
};

const TMarkerShape* MarkerShape(int type) {
    return type >= 0 && type < static_cast<int>(std::size(kMarkerShapes)) ? &kMarkerShapes[type]
                                                                          : nullptr;
}

}  // namespace

TFigRoom TConverter::MarkerRoom(bool banded) const {
    TFigRoom r;
    const TMarkerShape* shape = MarkerShape(Settings.TenType);
    if (shape == nullptr) return r;
    const size_t n = shape->round
                         ? static_cast<size_t>(ArcDivisionCount(Settings.TenSize * 0.5, kTurn))
                         : shape->Primitives();
    r.Add(n, shape->filled ? 3 : banded ? 4 : 2);
    return r;
}

void TConverter::DataTransSubTen(int la, int co, double sc, double x, double y, double band) {
    const TMarkerShape* shape = MarkerShape(Settings.TenType);
    const double r = Settings.TenSize * 0.5;
    if (shape == nullptr) return;
    if (!std::isfinite(sc) || !std::isfinite(x) || !std::isfinite(y) || !std::isfinite(r)) return;
    const bool banded = band > 0 && !shape->filled;
    TStroke s;
    s.width = band;
    if (shape->round) {
        if (banded) {
            DataTransSubStrokeArc(la, co, s, sc, x, y, r, 1, 0, 0, kTurn);
        } else if (shape->filled) {
            DataTransSubArc2(la, co, sc, x, y, r, 1, 0, 0, kTurn);
        } else {
            DataTransSubArc1(la, co, sc, x, y, r, 1, 0, 0, kTurn);
        }
        return;
    }
    const double xs[3] = {(x - r) * sc, x * sc, (x + r) * sc};
    const double ys[3] = {(y - r) * sc, y * sc, (y + r) * sc};
    TStrokeBuild build{fig_, la, co};
    for (size_t k = 0; k < shape->runs; ++k) {
        const auto at = [&](size_t j) {
            const TMarkerCorner c = shape->corners[k * shape->runLength + j];
            return T2Dpoint{xs[c.x + 1], ys[c.y + 1]};
        };
        if (shape->filled) {
            const T2Dpoint a = at(0), b = at(1), c = at(2);
            DataTransSubTri(la, co, a.x, a.y, b.x, b.y, c.x, c.y);
        } else if (banded) {
            TStrokePath<TStrokeBuild> path(s, build);
            for (size_t j = 0; j < shape->runLength; ++j)
                path.Point(at(j));
            path.Finish();
        } else {
            for (size_t j = 1; j < shape->runLength; ++j) {
                const T2Dpoint a = at(j - 1), b = at(j);
                DataTransSubLine(la, co, a.x, a.y, b.x, b.y);
            }
        }
    }
}

}  // namespace velmora
