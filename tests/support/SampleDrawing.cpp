/*
 * Hand-builds a small plan that uses each entity kind the writer takes. It contains walls, a
 * centre line, a door arc, a circle and a tilted oval, reference points including a temporary one,
 * a dimension, a title, two solids, and a window block nested inside a wall unit placed twice.
 * Group scales, group and layer names and the ten pen colours are set on the writer before any
 * entity is added. The result is the writer's bytes.
 */
#include "support/SampleDrawing.h"

#include <numbers>

#include "support/JwwBuilders.h"
#include "support/JwwEncoder.h"

namespace velmora::test {

namespace {

// The style defaults to 1 and the width is always 1.
TEntJwwAttr Attr(int group, int layer, int pen, int style = 1) {
    TEntJwwAttr a;
    a.nGLayer = static_cast<uint16_t>(group);
    a.nLayer = static_cast<uint16_t>(layer);
    a.nPenColor = static_cast<uint16_t>(pen);
    a.nPenStyle = static_cast<uint8_t>(style);
    a.nPenWidth = 1;
    return a;
}

// flat scales the curve's second axis (1 is a circle), tilt turns the whole curve, and full sets
// the whole-circle flag.
TEntJwwEnko Curve(const TEntJwwAttr& a, double cx, double cy, double r, double flat, double tilt,
                  double start, double sweep, bool full) {
    TEntJwwEnko e;
    e.att = a;
    e.start_x = cx, e.start_y = cy, e.dHankei = r, e.dHenpeiRitsu = flat;
    e.radKatamukiKaku = tilt, e.radKaishiKaku = start, e.radEnkoKaku = sweep;
    e.bZenEnFlg = full ? 1 : 0;
    return e;
}

// Placements are always at scale 1 in both directions; only position, angle and definition number
// vary.
TEntJwwBlock Insert(const TEntJwwAttr& a, uint32_t number, double x, double y, double angle) {
    TEntJwwBlock e;
    e.att = a;
    e.nNumber = number;
    e.DPKijunTen_x = x, e.DPKijunTen_y = y;
    e.dBairitsuX = 1, e.dBairitsuY = 1;
    e.radKaitenKaku = angle;
    return e;
}

}  // namespace

std::string SampleDrawingBytes() {
    constexpr double pi = std::numbers::pi;
    TJwwWriter w(600);
    // Drawn at 1:50 on group 0 (the scale every entity converts with), 1:100 on group 1.
    w.EntLgrp[0].adScale = 50;
    w.EntLgrp[1].adScale = 100;
    w.EntLgrp[0].aStrGLayName = "平面図";
    w.EntLay[0].aStrLayName = "壁";
    w.EntLay[1].aStrLayName = "建具";
    w.EntLay[2].aStrLayName = "設備";
    w.EntLay[3].aStrLayName = "基準点";
    w.EntLay[4].aStrLayName = "寸法";
    w.EntLay[5].aStrLayName = "仕上";
    // Pens 1..9 as COLORREF 0x00BBGGRR on a white background.
    const int32_t pens[10] = {0xFFFFFF, 0x000000, 0x0000FF, 0x00A000, 0xFF0000,
                              0x00A0A0, 0xA000A0, 0x808000, 0x404040, 0xC0C0C0};
    // Entry 0 is the white background; entries 1..9 are the pens that attributes name.
    for (int n = 0; n < 10; ++n)
        w.EntCol[n].aPenColor = pens[n];

    const TEntJwwAttr wall = Attr(0, 0, 2);
    const TEntJwwAttr fitting = Attr(0, 1, 3);
    const TEntJwwAttr equipment = Attr(0, 2, 5);
    const TEntJwwAttr marks = Attr(0, 3, 6);
    const TEntJwwAttr dims = Attr(0, 4, 1);
    const TEntJwwAttr finish = Attr(0, 5, 4);

    // Outer walls of a 10 m x 7 m room (200 x 140 on the sheet at 1:50).
    w.AddLine(Line(0, 0, 200, 0, wall));
    w.AddLine(Line(200, 0, 200, 140, wall));
    w.AddLine(Line(200, 140, 0, 140, wall));
    w.AddLine(Line(0, 140, 0, 0, wall));
    w.AddLine(Line(0, 80, 120, 80, wall));
    // Pen 9 with style 9, unlike the solid walls.
    w.AddLine(Line(100, 0, 100, 140, Attr(0, 0, 9, 9)));  // auxiliary centre line

    // A door swing, a round table and an oval bath.
    w.AddArc(Curve(fitting, 120, 80, 18, 1, 0, 0, pi / 2, false));
    w.AddArc(Curve(equipment, 60, 40, 12, 1, 0, 0, 2 * pi, true));
    // A radius-20 curve with flat 0.5, turned by pi/6, makes the oval.
    w.AddArc(Curve(equipment, 160, 110, 20, 0.5, pi / 6, 0, 2 * pi, true));

    w.AddPoint(Point(0, 0, marks));
    w.AddPoint(Point(200, 0, marks));
    w.AddPoint(Point(200, 140, marks));
    TEntJwwTen temporary = Point(100, 70, marks);
    temporary.bKariten = 1;  // never converted
    w.AddPoint(temporary);

    // The dimension is built from a line, its text, two extension lines Ho1/Ho2 and the two end
    // points. Its text "10000" is the 200 sheet units measured, times the group 0 scale of 50.
    TEntJwwSunpo dim;
    dim.att = dims;
    dim.Sen = Line(0, -15, 200, -15, dims);
    dim.Moji.att = dims;
    dim.Moji.start_x = 95, dim.Moji.start_y = -14, dim.Moji.end_x = 105, dim.Moji.end_y = -14;
    dim.Moji.dSizeX = 2.5, dim.Moji.dSizeY = 2.5;
    dim.Moji.str = "10000";
    dim.bSxfMode = 1;
    dim.Ho1 = Line(0, -2, 0, -17, dims);
    dim.Ho2 = Line(200, -2, 200, -17, dims);
    dim.Te1 = Point(0, -15, dims);
    dim.Te2 = Point(200, -15, dims);
    w.AddDimension(dim);

    TEntJwwMoji title;
    title.att = dims;
    title.start_x = 10, title.start_y = 150, title.end_x = 60, title.end_y = 150;
    title.dSizeX = 5, title.dSizeY = 5;
    title.str = "サンプル平面図";
    w.AddText(title);

    // Floor finishes: a pen-coloured quadrilateral and a triangle in a colour of its own.
    w.AddSolid(Solid(2, 82, 98, 82, 98, 138, 2, 138, finish));
    // The fourth corner repeats the third, so this quadrilateral is a triangle. Pen 10 makes its
    // own colour 0x3399CC count.
    w.AddSolid(Solid(150, 2, 198, 2, 198, 50, 198, 50, Attr(0, 5, 10), 0x3399CC));

    // A window (definition 1) placed twice inside a wall unit (definition 2), which the plan
    // places twice, the second time turned by 90 degrees.
    TEntJwwBlockDef window;
    window.att = fitting;
    window.nNumber = 1;
    window.strName = "窓";
    AddMember(window, Line(0, 0, 30, 0, fitting));
    AddMember(window, Line(0, 2, 30, 2, fitting));
    AddMember(window, Line(0, 0, 0, 2, fitting));
    AddMember(window, Line(30, 0, 30, 2, fitting));
    TEntJwwBlockDef unit;
    unit.att = wall;
    unit.nNumber = 2;
    unit.strName = "壁ユニット";
    AddMember(unit, Line(-5, -1, 75, -1, wall));
    AddMember(unit, Insert(fitting, 1, 0, 0, 0));
    AddMember(unit, Insert(fitting, 1, 40, 0, 0));
    AddMember(unit, Curve(equipment, 35, 10, 3, 1, 0, 0, 2 * pi, true));
    // The window is added before the unit whose members place it by number 1.
    w.AddBlockDef(window);
    w.AddBlockDef(unit);
    w.AddBlock(Insert(wall, 2, 20, 140, 0));
    // The second placement is turned a quarter turn about its reference point (200, 10), so the
    // unit runs up the right-hand wall.
    w.AddBlock(Insert(wall, 2, 200, 10, pi / 2));
    return w.Bytes();
}

}  // namespace velmora::test
