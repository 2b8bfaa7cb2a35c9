#pragma once

#include <cstdint>

#include "jww/JwwTypes.h"

namespace velmora::test {

// Entities of a Windows drawing as tests write or convert them: the corners first and the
// attribute last, which each test makes as the case needs.

inline TEntJwwLine Line(double x1, double y1, double x2, double y2, const TEntJwwAttr& att) {
    TEntJwwLine l;
    l.att = att;
    l.start_x = x1;
    l.start_y = y1;
    l.end_x = x2;
    l.end_y = y2;
    return l;
}

inline TEntJwwTen Point(double x, double y, const TEntJwwAttr& att) {
    TEntJwwTen t;
    t.att = att;
    t.start_x = x;
    t.start_y = y;
    return t;
}

// A solid's four corners in order; colour is its own COLORREF, which counts only for pen 10.
inline TEntJwwSolid Solid(double x1, double y1, double x2, double y2, double x3, double y3,
                          double x4, double y4, const TEntJwwAttr& att, uint32_t colour = 0) {
    TEntJwwSolid s;
    s.att = att;
    s.start_x = x1;
    s.start_y = y1;
    s.end_x = x2;
    s.end_y = y2;
    s.DPoint2_x = x3;
    s.DPoint2_y = y3;
    s.DPoint3_x = x4;
    s.DPoint3_y = y4;
    s.Color = colour;
    return s;
}

}  // namespace velmora::test
