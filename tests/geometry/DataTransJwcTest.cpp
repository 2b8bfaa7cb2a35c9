/*
 * Tests how DOS-format drawings (TJwcData) and symbols (TJwkData) are converted into the figure
 * list by TConverter. Each test describes a file with the test encoder, encodes it to bytes, and
 * parses it with FileInBytes. It then copies layer states into the attribute set with
 * SetGAttLayer, calls DataTransJWC or DataTransJWK, and reads the primitives back from fig. The
 * fixture keeps one fig, att and conv for a whole test, so tests that convert several times rely
 * on each conversion starting from an empty list.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <span>
#include <utility>
#include <vector>

#include "attr/GraAttribute.h"
#include "geometry/Converter.h"
#include "geometry/FigList.h"
#include "jwc/JwcData.h"
#include "jwc/JwkData.h"
#include "support/JwcEncoder.h"

namespace velmora {
namespace {

using test::TJwcArcRec;
using test::TJwcFile;
using test::TJwcLineRec;
using test::TJwcTenRec;
using test::TJwkFile;

// The span points into the vector's storage, so the vector must outlive it;
// Span(test::EncodeJwc(f)) is safe only because the temporary lives to the end of the full
// expression that also calls FileInBytes.
std::span<const std::byte> Span(const std::vector<std::byte>& v) {
    return std::span(v.data(), v.size());
}

// Fields are set by name rather than by aggregate order, so the flag fields keep whatever the
// record type gives them; callers such as the filter test set those flags afterwards.
TJwcLineRec Line(float x1, float y1, float x2, float y2, uint8_t typ = 1, uint8_t col = 1,
                 uint8_t lay = 0) {
    TJwcLineRec e;
    e.x1 = x1;
    e.y1 = y1;
    e.x2 = x2;
    e.y2 = y2;
    e.typ = typ;
    e.col = col;
    e.lay = lay;
    return e;
}

// Shared state for one test: conv works on fig and att, and jwc and jwk hold the last parsed
// drawing and symbol.
struct DosConversion : ::testing::Test {
    TFigList fig;
    TgraAttribute att;
    // Members are constructed in declaration order, so fig and att must stay declared above conv,
    // which is built from them.
    TConverter conv{fig, att};
    TJwcData jwc;
    TJwkData jwk;

    // The order matters: parse, then copy layer states into att, then convert, because conversion
    // reads layer visibility from att. A failed ASSERT returns only from this helper, not from the
    // test.
    void ConvertDrawing(const TJwcFile& f) {
        ASSERT_TRUE(jwc.FileInBytes(Span(test::EncodeJwc(f))));
        jwc.SetGAttLayer(att);
        conv.DataTransJWC(jwc);
    }
    // Symbols go through the same steps with the JWK reader; no scale from a drawing group applies
    // to them.
    void ConvertSymbol(const TJwkFile& f) {
        ASSERT_TRUE(jwk.FileInBytes(Span(test::EncodeJwk(f))));
        jwk.SetGAttLayer(att);
        conv.DataTransJWK(jwk);
    }
    // Checks that primitive i is a line with the given ends within 1e-9. An index past the end
    // stops only this helper, and SCOPED_TRACE names the index in any failure.
    void ExpectSegment(int i, double x1, double y1, double x2, double y2) {
        SCOPED_TRACE(i);
        ASSERT_LT(i, fig.Fig3DN());
        const T3DdataField& p = fig.Fig3D(static_cast<size_t>(i));
        EXPECT_EQ(p.typ, kFigTypLine);
        EXPECT_NEAR(p.p[0].x, x1, 1e-9);
        EXPECT_NEAR(p.p[0].y, y1, 1e-9);
        EXPECT_NEAR(p.p[1].x, x2, 1e-9);
        EXPECT_NEAR(p.p[1].y, y2, 1e-9);
    }
};

// The list is sized once, and exactly, from the counts taken before converting, arcs of any
// sweep and every marker shape included.
TEST_F(DosConversion, TheListIsSizedOnce) {
    // One short line, three arcs, a point, a dashed line and a copy of an arc with type 7, so
    // counting and converting go through every kind of path.
    TJwcFile f;
    f.lines.push_back({0, 0, 100, 0, 1, 2, 0});
    // All three arcs start at 10 degrees; the ends at 0, 30 and 359 give an end before the start,
    // just after it and nearly a full turn after it.
    for (const double end : {0.0, 30.0, 359.0}) {
        test::TJwcArcRec a;
        a.r = 400;
        a.st = test::FixedDeg(10);
        a.et = test::FixedDeg(end);
        f.arcs.push_back(a);
    }
    f.tens.push_back({10, 10, 2, 5});
    f.lines.push_back({0, 0, 100, 30, 3, 2, 0});
    f.arcs.push_back(f.arcs.back());
    f.arcs.back().typ = 7;
    // CB5 on makes the point record count, so every marker shape below adds segments.
    conv.Settings.CB5 = true;
    conv.Settings.ArcSepLen = 3;
    // Three division modes times eight marker shapes make 24 conversions on the same fixture. Each
    // one must size its list anew, and none may grow it afterwards.
    for (int sep = 0; sep <= 2; ++sep) {
        for (int shape = 0; shape <= 7; ++shape) {
            SCOPED_TRACE(testing::Message() << sep << " " << shape);
            conv.Settings.ArcSepType = sep;
            conv.Settings.TenType = shape;
            // Dashes, bands and both, in turn.
            conv.Settings.LineTypes = shape % 3 != 1;
            conv.Settings.LineWidth = shape % 3 == 0 ? TLineWidth::Off : TLineWidth::Pen;
            ConvertDrawing(f);
            EXPECT_GT(fig.Fig3DN(), 3);
            EXPECT_EQ(fig.Fig3DMoves(), 0);
            // Capacity equal to the count means the reservation made before converting was neither
            // too small (Fig3DMoves would rise) nor too large.
            EXPECT_EQ(fig.Entries().capacity(), static_cast<size_t>(fig.Fig3DN()));
        }
    }
}

// Line type 2 of a DOS drawing: dashes of 0.36, gaps of 0.72, and the last dash of one period
// running on into the first of the next.
TEST_F(DosConversion, LineTypesAreTheDefaultOnes) {
    TJwcFile f;
    f.lines.push_back({0, 0, 10, 0, 2, 2, 0});
    conv.Settings.LineTypes = true;
    ConvertDrawing(f);
    ASSERT_GT(fig.Fig3DN(), 3);
    // With dashes of 0.36 and gaps of 0.72, the first dash runs 0 to 0.36 and the gap runs to
    // 1.08. The next dash, 1.08 to 1.80, is 0.72 long: the 0.36 dash ending one period joined to
    // the 0.36 dash starting the next.
    ExpectSegment(0, 0, 0, 0.36, 0);
    ExpectSegment(1, 1.08, 0, 1.80, 0);
    ExpectSegment(2, 2.52, 0, 3.24, 0);
}

// Drawings are multiplied by group 0's scale; symbols are left unscaled even when their scale text
// says 50.
TEST_F(DosConversion, DrawingsTakeTheFirstGroupScaleAndSymbolsNone) {
    TJwcFile d;
    d.psize = 99;
    d.groupScale[0] = 50;
    d.groupScale[1] = 7;  // other groups do not matter
    d.lines = {Line(1, 2, 3, 4, 1, 3, 0x17)};
    ConvertDrawing(d);
    ASSERT_EQ(fig.Fig3DN(), 1);
    // Group scale 50 turns (1, 2)-(3, 4) into (50, 100)-(150, 200).
    ExpectSegment(0, 50, 100, 150, 200);
    EXPECT_EQ(fig.Fig3D(0).lay, 0x17);
    EXPECT_EQ(fig.Fig3D(0).col, 3);
    EXPECT_EQ(fig.FigColKeyN, 265);

    TJwkFile k;
    k.scale = "50";
    k.lines = d.lines;
    // The same line in a symbol keeps its coordinates, and the list again holds only one
    // primitive: the drawing's line is gone.
    ConvertSymbol(k);
    ASSERT_EQ(fig.Fig3DN(), 1);
    ExpectSegment(0, 1, 2, 3, 4);
}

// A group scale of 0 is treated as 1, so the coordinates come out as written.
TEST_F(DosConversion, AnUnusableGroupScaleConvertsAtFullSize) {
    TJwcFile d;
    d.psize = 99;
    d.groupScale[0] = 0;
    d.lines = {Line(1, 2, 3, 4)};
    ConvertDrawing(d);
    ExpectSegment(0, 1, 2, 3, 4);
}

TEST_F(DosConversion, FiltersFollowTheirOwnFlags) {
    // Each entity is dropped by exactly one switched-off box; the flags of the other kinds
    // must not trigger it.
    const auto flags = [](uint8_t typ, uint8_t f1, uint8_t f2, uint8_t f3, uint8_t lay) {
        // One line, one arc and one point carry the same flags and layer. Line and arc use colour
        // 9 so the counting below can tell them from the point's marker.
        TJwcLineRec l = Line(0, 0, 1, 0, typ, 9, lay);
        l.flg1 = f1;
        l.flg2 = f2;
        l.flg3 = f3;
        TJwcArcRec a;
        a.r = 1;
        a.typ = typ;
        a.col = 9;
        a.lay = lay;
        a.flg1 = f1;
        a.flg2 = f2;
        a.flg3 = f3;
        TJwcTenRec t;
        t.lay = lay;
        t.flg1 = f1;
        t.flg2 = f2;
        return std::tuple{l, a, t};
    };
    struct Case {
        const char* name;
        uint8_t typ, f1, f2, f3, lay;
        bool TConvertSettings::*box;
        bool lineOut, arcOut, tenOut;
    };
    const Case cases[] = {
        {"hidden layer", 1, 0, 0, 0, 0x21, &TConvertSettings::CB1, true, true, true},
        {"aux type 9", 9, 0, 0, 0, 0, &TConvertSettings::CB2, true, true, false},
        {"aux colour alone", 1, 0, 0, 0, 0, &TConvertSettings::CB2, false, false, false},
        {"line dimension flg3", 1, 0, 0, 0x20, 0, &TConvertSettings::CB3, true, false, false},
        {"arc dimension flg2", 1, 0, 0x40, 0, 0, &TConvertSettings::CB3, false, true, false},
        {"point dimension flg1", 1, 0x40, 0, 0, 0, &TConvertSettings::CB3, false, false, true},
        {"hatch flg2", 1, 0, 0x20, 0, 0, &TConvertSettings::CB4, true, true, false},
        {"point hatch flg1", 1, 0x20, 0, 0, 0, &TConvertSettings::CB4, false, false, true},
        {"flg1 0x20 is no line hatch", 1, 0x20, 0, 0, 0, &TConvertSettings::CB4, false, false,
         true},
    };
    for (const Case& s : cases) {
        SCOPED_TRACE(s.name);
        auto [line, arc, ten] = flags(s.typ, s.f1, s.f2, s.f3, s.lay);
        TJwcFile d;
        d.psize = 99;
        d.groupDisp[2] = 0;  // group 2 hidden: layer 0x21 in state 3
        d.lines = {line};
        d.arcs = {arc};
        d.tens = {ten};
        // Print colours leave the auxiliary line type out as the box switched off does.
        for (const auto& [on, colors] :
             {std::pair{true, TColors::Screen}, std::pair{false, TColors::Screen},
              std::pair{true, TColors::Print}}) {
            SCOPED_TRACE(static_cast<int>(colors));
            conv.Settings = TConvertSettings{};
            // Only the box under test is switched; every other box keeps its default from the
            // fresh TConvertSettings.
            conv.Settings.*s.box = on;
            conv.Settings.Colors = colors;
            // An entity is expected out when its box is off, or when the box is CB2 and the
            // colours are not the screen ones. For "aux colour alone" no kind is marked out, so 1,
            // 12 and 2 primitives remain in every round.
            const bool out = !on || (colors != TColors::Screen && s.box == &TConvertSettings::CB2);
            ConvertDrawing(d);
            int lines = 0, arcSegments = 0, tenSegments = 0;
            for (int i = 0; i < fig.Fig3DN(); ++i) {
                const T3DdataField& p = fig.Fig3D(static_cast<size_t>(i));
                // The line is the only colour-9 primitive running from x 0 to x 1 along y 0; other
                // colour-9 pieces are the arc's 12 chords, and the rest are the point's 2 marker
                // segments.
                if (p.col == 9 && p.p[0].y == 0 && p.p[1].y == 0 && p.p[1].x == 1)
                    ++lines;
                else if (p.col == 9)
                    ++arcSegments;
                else
                    ++tenSegments;
            }
            EXPECT_EQ(lines, (out && s.lineOut) ? 0 : 1) << on;
            EXPECT_EQ(arcSegments, (out && s.arcOut) ? 0 : 12) << on;
            EXPECT_EQ(tenSegments, (out && s.tenOut) ? 0 : 2) << on;
        }
    }
}

// Equal start and end angles mean a full circle, and it starts at angle 0 rather than at the
// stored 30 degrees.
TEST_F(DosConversion, EqualStartAndEndMakeAFullCircleFromZero) {
    TJwcFile d;
    d.psize = 99;
    TJwcArcRec a;
    a.x = 10;
    a.y = 20;
    a.r = 2;
    a.st = test::FixedDeg(30);
    a.et = test::FixedDeg(30);
    TJwcArcRec quarter = a;
    quarter.st = 0;
    quarter.et = test::FixedDeg(90);
    quarter.flattening = 5000;
    quarter.tt = test::FixedDeg(90);
    d.arcs = {a, quarter};
    d.groupScale[0] = 2;
    ConvertDrawing(d);
    // Twelve segments for the full circle and twelve for the quarter arc.
    ASSERT_EQ(fig.Fig3DN(), 24);
    // Group scale 2 moves the centre to (20, 40) and doubles the radius to 4, so the circle starts
    // at (24, 40) and its first chord ends at 30 degrees.
    ExpectSegment(0, 24, 40, 20 + 4 * std::cos(M_PI / 6), 40 + 4 * std::sin(M_PI / 6));
    ExpectSegment(11, 20 + 4 * std::cos(M_PI / 6 * 11), 40 + 4 * std::sin(M_PI / 6 * 11), 24, 40);
    // Quarter arc of an ellipse (other axis 1) tilted by 90 degrees: from (10, 22) to (9, 20).
    EXPECT_NEAR(fig.Fig3D(12).p[0].x, 20, 1e-9);
    EXPECT_NEAR(fig.Fig3D(12).p[0].y, 44, 1e-9);
    EXPECT_NEAR(fig.Fig3D(23).p[1].x, 18, 1e-9);
    EXPECT_NEAR(fig.Fig3D(23).p[1].y, 40, 1e-9);
}

// A plain point needs CB5; a point flagged 0x20 (hatching) also needs CB4. Each point gives a
// two-segment marker.
TEST_F(DosConversion, PointsOnlyWithTheirBox) {
    TJwkFile k;
    TJwcTenRec plain, hatch;
    plain.x = 1;
    hatch.x = 5;
    hatch.flg1 = 0x20;
    k.tens = {plain, hatch};
    // With CB5 off no point is converted, whatever CB4 says.
    conv.Settings.CB5 = false;
    ConvertSymbol(k);
    EXPECT_EQ(fig.Fig3DN(), 0);
    conv.Settings.CB5 = true;
    conv.Settings.CB4 = false;
    // CB4 off drops only the hatch point, so the plain one's two marker segments remain.
    ConvertSymbol(k);
    ASSERT_EQ(fig.Fig3DN(), 2);
    // The symbol is unscaled, so the marker of the point at x 1 runs from 0.5 to 1.5.
    ExpectSegment(0, 0.5, 0, 1.5, 0);
    conv.Settings.CB4 = true;
    ConvertSymbol(k);
    EXPECT_EQ(fig.Fig3DN(), 4);
}

TEST_F(DosConversion, TextsAndVirtualPointsYieldNothing) {
    TJwcFile d;
    test::TJwcTextRec t;
    t.text = "note";
    d.texts = {t, t};
    d.vtenX[0] = 5;
    // A list left from an earlier file is emptied first.
    conv.DataTransSubLine(0, 1, 0, 0, 1, 1);
    ConvertDrawing(d);
    EXPECT_EQ(fig.Fig3DN(), 0);

    TJwkFile k;
    k.texts = {t};
    ConvertSymbol(k);
    EXPECT_EQ(fig.Fig3DN(), 0);
}

TEST_F(DosConversion, LinesWithCoordinatesThatAreNoNumberAreDropped) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    TJwcFile d;
    d.psize = 99;
    d.groupScale[0] = 1e30f;  // 1e30 * 1e10 is still finite in double
    d.lines = {Line(nan, 0, 1, 1), Line(0, inf, 1, 1), Line(0, 0, 1e10f, 1)};
    ConvertDrawing(d);
    ASSERT_EQ(fig.Fig3DN(), 1);
    EXPECT_DOUBLE_EQ(fig.Fig3D(0).p[1].x, static_cast<double>(1e30f) * static_cast<double>(1e10f));
}

TEST_F(DosConversion, ATruncatedDrawingConvertsWhatWasRead) {
    TJwcFile d;
    d.psize = 99;
    d.lines = {Line(0, 0, 1, 1), Line(0, 0, 2, 2)};
    d.lineCount = 1000;  // more than the file holds: the whole records there are read
    // FileInBytes reports failure for the short file but keeps the records it could read, and the
    // conversion below uses them.
    ASSERT_FALSE(jwc.FileInBytes(Span(test::EncodeJwc(d))));
    jwc.SetGAttLayer(att);
    conv.DataTransJWC(jwc);
    // The two lines come first; the bytes after them are read as the records they fill.
    ASSERT_GE(fig.Fig3DN(), 2);
    EXPECT_DOUBLE_EQ(fig.Fig3D(0).p[1].x, 1.0);
    EXPECT_DOUBLE_EQ(fig.Fig3D(1).p[1].x, 2.0);
}

}  // namespace
}  // namespace velmora
