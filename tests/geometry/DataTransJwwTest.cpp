/*
 * Tests how Windows-format drawings (TJwwData) and symbols (TJwsData) become primitives in the
 * figure list. It covers dashing by line type, bands for line widths, pen widths and colours, the
 * CB1 to CB6 filter boxes, flat and curved solids, group scales, block placement and damaged
 * input. Each test builds a file with TJwwWriter and parses its bytes. It resets the attributes,
 * loads colour and line-type tables (for drawings only) and layer states, then calls DataTransJWW
 * or DataTransJWS. Several tests build the expected primitives by calling a DataTransSubArc
 * builder directly on a fresh converter with the same settings, which ties the file path to those
 * builders.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <iterator>
#include <limits>
#include <numbers>
#include <string>
#include <tuple>
#include <vector>

#include "attr/GraAttribute.h"
#include "geometry/Converter.h"
#include "geometry/FigList.h"
#include "geometry/Stroke.h"
#include "jww/JwsData.h"
#include "jww/JwwData.h"
#include "support/JwsEncoder.h"
#include "support/JwwBuilders.h"
#include "support/JwwEncoder.h"

namespace velmora {
namespace {

using test::Line;
using test::Point;
using test::Solid;
using test::TJwsHeaderValues;
using test::TJwwWriter;

// One full turn in radians, used for whole circles and their fractions.
constexpr double kTurn = 2 * std::numbers::pi;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Copies the encoder's bytes one by one into the buffer type FileInBytes takes.
std::vector<std::byte> Buffer(const std::string& bytes) {
    std::vector<std::byte> buf(bytes.size());
    for (size_t i = 0; i < bytes.size(); ++i)
        buf[i] = static_cast<std::byte>(bytes[i]);
    return buf;
}

// Pen width is always 1 and line type defaults to 1 (solid). Layer and group become the layer key
// group * 16 + layer, as the layer checks below show.
TEntJwwAttr Att(uint16_t color, uint16_t layer = 0, uint16_t group = 0, uint16_t flags = 0,
                uint8_t style = 1) {
    TEntJwwAttr a;
    a.nPenStyle = style;
    a.nPenColor = color;
    a.nPenWidth = 1;
    a.nLayer = layer;
    a.nGLayer = group;
    a.sFlg = flags;
    return a;
}

// Flattening 1 makes a circle; full is the whole-curve flag as stored, and only 1 is taken as
// whole (see FullCurvesStartAtParameterZero).
TEntJwwEnko Curve(double cx, double cy, double r, double start, double sweep, uint32_t full,
                  TEntJwwAttr att = Att(2)) {
    TEntJwwEnko e;
    e.att = att;
    e.start_x = cx;
    e.start_y = cy;
    e.dHankei = r;
    e.radKaishiKaku = start;
    e.radEnkoKaku = sweep;
    e.dHenpeiRitsu = 1;
    e.bZenEnFlg = full;
    return e;
}

// A curved solid: kind, centre, radius, flattening, tilt, start, sweep and the fill code or
// inner radius in DPoint3_y.
TEntJwwSolid CurvedSolid(uint8_t kind, double cr, double ch, double tilt, double start,
                         double sweep, double code) {
    TEntJwwSolid s = Solid(3, 4, cr, ch, tilt, start, sweep, code, Att(2));
    // A curved solid's kind travels in the pen style field of its attribute.
    s.att.nPenStyle = kind;
    return s;
}

// The dimension's line is on layer 1 with key 3, its two helper lines on layer 2 with key 4, and
// its two end points on layer 3 with key 5. In SXF mode (sxf 1) it gives 7 primitives: the line,
// both helper lines and two two-segment markers.
TEntJwwSunpo Dimension(TEntJwwAttr att, uint16_t sxf) {
    TEntJwwSunpo s;
    s.att = att;
    s.Sen = Line(0, 0, 100, 0, Att(3, 1));
    s.Moji.att = Att(3);
    s.Moji.str = "100";
    s.bSxfMode = sxf;
    s.Ho1 = Line(0, -5, 0, 0, Att(4, 2));
    s.Ho2 = Line(100, -5, 100, 0, Att(4, 2));
    s.Te1 = Point(0, 0, Att(5, 3));
    s.Te2 = Point(100, 0, Att(5, 3));
    s.Kt1 = Point(50, 50, Att(6));
    s.Kt2 = Point(60, 50, Att(6));
    return s;
}

// Line types 31 and 32 as a drawing defines them, in paper millimetres: a dash of 3 and a gap
// of 1, and a chain of 6, 1, 1, 1.
constexpr uint8_t kDashed = 31;
constexpr uint8_t kChain = 32;
// Slots 1 and 2 of the table hold types 31 and 32. Each pitch list is the pattern described above,
// after a leading 0.
void WithSxfLineTypes(TJwwWriter& w) {
    w.EntLtpS[1].anUDLTypeSegment = 2;
    w.EntLtpS[1].aadUDLTypePitch = {0, 3, 1};
    w.EntLtpS[2].anUDLTypeSegment = 4;
    w.EntLtpS[2].aadUDLTypePitch = {0, 6, 1, 1, 1};
}

// The length a pattern of drawn (positive) and blank (negative) stretches draws over a run of
// length len.
double DrawnLength(std::initializer_list<double> pattern, double len) {
    double drawn = 0, at = 0;
    for (;;) {
        for (const double p : pattern) {
            const double step = std::min(std::fabs(p), len - at);
            if (p > 0) drawn += step;
            at += step;
            if (at >= len) return drawn;
        }
    }
}

// Fixture shared by all Windows tests; one fig, att and conv serve every conversion in a test.
struct WindowsConversion : ::testing::Test {
    TFigList fig;
    TgraAttribute att;
    TConverter conv{fig, att};
    TJwwData jww;
    TJwsData jws;

    // Startup preparation runs once per test, before the per-file resets in the helpers.
    void SetUp() override { PrepareAttributesAtStartup(att); }

    // The steps of one .jww file in a run.
    void ConvertDrawing(const TJwwWriter& w) {
        ASSERT_TRUE(jww.FileInBytes(Buffer(w.Bytes()))) << jww.Error().Words;
        // Attributes are reset before the drawing's colour and line-type tables are loaded, and
        // layer states are set last, because conversion reads all three from att.
        ResetAttributesForJwwFile(att);
        jww.FileColorSet(att);
        jww.FileLtypeSet(att);
        jww.SetGAttLayer(att);
        conv.DataTransJWW(jww);
    }
    // A symbol loads no colour or line-type table of its own; h supplies header values such as its
    // group scales.
    void ConvertSymbol(const TJwwWriter& w, const TJwsHeaderValues& h = {}) {
        ASSERT_TRUE(jws.FileInBytes(Buffer(test::JwsBytes(w, h)))) << jws.Error().Words;
        ResetAttributesForOtherFile(att);
        jws.SetGAttLayer(att);
        conv.DataTransJWS(jws);
    }

    // Returns a copy, so callers may keep it while the list changes.
    T3DdataField At(int i) const { return fig.Fig3D(static_cast<size_t>(i)); }

    int Count(int typ) const {
        int n = 0;
        for (int i = 0; i < fig.Fig3DN(); ++i)
            n += At(i).typ == typ ? 1 : 0;
        return n;
    }

    void ExpectSegment(int i, double x1, double y1, double x2, double y2) const {
        SCOPED_TRACE(i);
        ASSERT_LT(i, fig.Fig3DN());
        EXPECT_EQ(At(i).typ, kFigTypLine);
        EXPECT_NEAR(At(i).p[0].x, x1, 1e-9);
        EXPECT_NEAR(At(i).p[0].y, y1, 1e-9);
        EXPECT_NEAR(At(i).p[1].x, x2, 1e-9);
        EXPECT_NEAR(At(i).p[1].y, y2, 1e-9);
    }

    // Primitives that the builder call gives on an empty list, with the settings in use.
    std::vector<T3DdataField> Expected(const std::function<void(TConverter&)>& build) const {
        TFigList f;
        TgraAttribute a;
        TConverter c(f, a);
        // The expected primitives get the same division mode, line types and widths as the
        // conversion under test, but a separate list and attribute set, so building them leaves
        // fig alone.
        c.Settings = conv.Settings;
        build(c);
        std::vector<T3DdataField> out;
        for (int i = 0; i < f.Fig3DN(); ++i)
            out.push_back(f.Fig3D(static_cast<size_t>(i)));
        return out;
    }

    // Compares count first, then type, layer, key and all four corners within 1e-9, so both order
    // and shape must match.
    void ExpectPrimitives(const std::vector<T3DdataField>& expected) const {
        ASSERT_EQ(fig.Fig3DN(), static_cast<int>(expected.size()));
        for (size_t i = 0; i < expected.size(); ++i) {
            SCOPED_TRACE(i);
            const T3DdataField &a = fig.Fig3D(i), &b = expected[i];
            EXPECT_EQ(a.typ, b.typ);
            EXPECT_EQ(a.lay, b.lay);
            EXPECT_EQ(a.col, b.col);
            for (int k = 0; k < 4; ++k) {
                EXPECT_NEAR(a.p[k].x, b.p[k].x, 1e-9);
                EXPECT_NEAR(a.p[k].y, b.p[k].y, 1e-9);
            }
        }
    }
};

// ---- Entity selection ----

// The list is sized once from the counts taken before converting: no kind, marker shape or
// division mode may append more than was reserved, nor much less.
TEST_F(WindowsConversion, TheListIsSizedOnceForEveryKindAndSetting) {
    // One file holding every kind and setting; below, each combination of division mode and marker
    // shape must reserve its room exactly once.
    TJwwWriter w;
    WithSxfLineTypes(w);
    w.AddLine(Line(0, 0, 10, 0, Att(2)));
    w.AddLine(Line(0, 0, 10, 7, Att(2, 0, 0, 0, kDashed)));
    w.AddDimension(Dimension(Att(2), 1));
    w.AddArc(Curve(0, 0, 50, 0, kTurn, 1));
    w.AddArc(Curve(0, 0, 5000, 1, 40, 0));
    w.AddArc(Curve(0, 0, 50, 0, kTurn, 1, Att(2, 0, 0, 0, kChain)));
    w.AddArc(Curve(0, 0, 5000, 1, 40, 0, Att(2, 0, 0, 0, kDashed)));
    w.AddPoint(Point(1, 1, Att(2)));
    w.AddSolid(Solid(0, 0, 10, 0, 10, 10, 0, 10, Att(2)));
    w.AddSolid(Solid(0, 0, 10, 0, 5, 8, 5, 8, Att(2)));
    // Eight curved solids covering outlines, discs, pies, bows and rings, with codes that choose
    // between them.
    for (const auto& [kind, code] : std::vector<std::pair<uint8_t, double>>{
             {111, 0}, {111, 1}, {101, 0}, {101, 5}, {101, 100}, {101, 7}, {105, 2}, {106, 2}})
        w.AddSolid(CurvedSolid(kind, 300, 0.5, 0.2, 0.3, 5, code));
    // A whole outline or pie never reads its start and sweep, so damage there takes room too.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    w.AddSolid(CurvedSolid(111, 300, 0.5, 0.2, nan, nan, 1));
    w.AddSolid(CurvedSolid(101, 300, 0.5, 0.2, nan, nan, 100));
    TEntJwwBlockDef def;
    def.nNumber = 1;
    test::AddMember(def, Line(0, 0, 1, 1, Att(2)));
    test::AddMember(def, Curve(0, 0, 20, 0, 1, 0));
    w.AddBlockDef(def);
    TEntJwwBlock b;
    b.att = Att(2);
    b.dBairitsuX = b.dBairitsuY = 2;
    b.nNumber = 1;
    w.AddBlock(b);

    // CB3, CB5 and CB6 on let dimensions, points and solids count as well.
    conv.Settings.CB3 = conv.Settings.CB5 = conv.Settings.CB6 = true;
    conv.Settings.ArcSepAng = 0.05;
    conv.Settings.ArcSepLen = 3;
    // Three division modes times eight marker shapes, with line types and pen bands switching with
    // the shape.
    for (int sep = 0; sep <= 2; ++sep) {
        for (int shape = 0; shape <= 7; ++shape) {
            SCOPED_TRACE(testing::Message() << sep << " " << shape);
            conv.Settings.ArcSepType = sep;
            conv.Settings.TenType = shape;
            // Dashes, bands and both, in turn.
            conv.Settings.LineTypes = shape % 3 != 1;
            conv.Settings.LineWidth = shape % 3 == 0 ? TLineWidth::Off : TLineWidth::Pen;
            ConvertDrawing(w);
            EXPECT_GT(fig.Fig3DN(), 20);
            EXPECT_EQ(fig.Fig3DMoves(), 0);
            // Near exact too, since the room is made resident ahead: only the bow's last
            // sliver is counted without being drawn.
            EXPECT_LE(fig.Entries().capacity(), static_cast<size_t>(fig.Fig3DN()) + 1);
        }
    }
}

// Dash lengths are in paper millimetres, so they grow with the group scale along with the
// coordinates.
TEST_F(WindowsConversion, LineTypesCutLinesAndCurvesToScale) {
    TJwwWriter w;
    WithSxfLineTypes(w);
    w.AddLine(Line(0, 0, 10, 0, Att(2, 0, 0, 0, kDashed)));
    // Two curves: a quarter arc in the chain type and a whole circle in the dashed type.
    const double r = 10, quarter = kTurn / 4;
    w.AddArc(Curve(0, 0, r, 0, quarter, 0, Att(2, 0, 0, 0, kChain)));
    w.AddArc(Curve(0, 0, r, 0, kTurn, 1, Att(2, 0, 0, 0, kDashed)));
    // A random line type stays one segment.
    w.AddLine(Line(0, 0, 10, 0, Att(2, 0, 0, 0, 11)));
    conv.Settings.LineTypes = true;
    // Length of the chain of 12 chords, and each piece's length summed by the curve it is on.
    const auto chords = [&](double sweep) { return 12 * 2 * r * std::sin(sweep / 24); };
    // Scale 1 and scale 100 must give the same pattern, differing only by the factor.
    for (const double scale : {1.0, 100.0}) {
        SCOPED_TRACE(scale);
        // The writer is reused, so only group 0's scale changes between rounds.
        w.EntLgrp[0].adScale = scale;
        ConvertDrawing(w);
        // The line: dashes 0-3, 4-7 and 8-10, in the drawing's units; then the random one.
        for (int i = 0; i < 3; ++i)
            ExpectSegment(i, 4 * i * scale, 0, std::min(4 * i + 3, 10) * scale, 0);
        ExpectSegment(3, 0, 0, 10 * scale, 0);
        double drawn = 0;
        for (int i = 4; i < fig.Fig3DN(); ++i) {
            const T3DdataField f = At(i);
            ASSERT_EQ(f.typ, kFigTypLine);
            // On a chord of the curve: no farther in than the sagitta of a twelfth of a turn.
            EXPECT_NEAR(std::hypot(f.p[0].x, f.p[0].y), r * scale, 0.035 * r * scale);
            // Sums the length of every piece drawn on the two curves.
            drawn += std::hypot(f.p[1].x - f.p[0].x, f.p[1].y - f.p[0].y);
        }
        // The pattern runs on along the whole chain of chords as one path. For the quarter arc of
        // radius 10, the chain is 12 * 20 * sin(pi / 48), about 15.70 long.
        EXPECT_NEAR(drawn,
                    scale * (DrawnLength({6, -1, 1, -1}, chords(quarter)) +
                             DrawnLength({3, -1}, chords(kTurn))),
                    1e-9 * scale);
    }
}

// A chain longer than its budget foresaw (coordinates too coarse for their chords) is cut
// only as far as the budget goes and drawn continuous after that, so its work stays bounded.
TEST(StrokePath, DashesStopAtTheirBudget) {
    const double pattern[2] = {1, -1};
    TStroke s;
    s.pattern = pattern;
    s.count = 2;
    // A budget of 10 against a run of 1e12 with a pattern of 1 and -1 would otherwise call for
    // about 5e11 dashes.
    s.most = 10;
    TStrokeCount count;
    // The path passes its pieces to count instead of a list, so room.entries records how many
    // would be appended.
    TStrokePath<TStrokeCount> path(s, count);
    path.Point({0, 0});
    path.Point({1e12, 0});
    path.Finish();
    EXPECT_EQ(count.room.entries, 6u);  // five dashes, then the rest in one
}

TEST_F(WindowsConversion, BandsJoinWithoutGapsAndCloseRound) {
    TJwwWriter w;
    w.AddLine(Line(0, 0, 10, 0, Att(2)));
    w.AddArc(Curve(0, 0, 10, 0, kTurn, 1));
    // A fixed width of 1 mm at scale 2 makes the band 2 units wide, 1 each side of the line.
    conv.Settings.LineWidth = TLineWidth::Fixed;
    conv.Settings.LineWidthMm = 1;
    w.EntLgrp[0].adScale = 2;
    ConvertDrawing(w);
    // One quad for the line and twelve for the circle's chords.
    ASSERT_EQ(fig.Fig3DN(), 13);
    // Two units wide at 1:2, square at both ends, counter-clockwise.
    const T3DdataField line = At(0);
    EXPECT_EQ(line.typ, kFigTypSqr);
    const double want[4][2] = {{0, -1}, {20, -1}, {20, 1}, {0, 1}};
    for (int c = 0; c < 4; ++c) {
        EXPECT_NEAR(line.p[c].x, want[c][0], 1e-12);
        EXPECT_NEAR(line.p[c].y, want[c][1], 1e-12);
    }
    // Each quad of the circle ends where the next begins, the last where the first begins.
    std::vector<T3DdataField> ring;
    for (int i = 1; i < 13; ++i)
        ring.push_back(At(i));
    for (size_t i = 0; i < ring.size(); ++i) {
        SCOPED_TRACE(i);
        // A positive z normal means the quad's corners run counter-clockwise.
        EXPECT_GT(TFigList::FigFaceNormal(ring[i]).z, 0);
        int joined = 0;
        for (const T3DdataField& other : ring) {
            // Two quads join when this one's end edge, corners 1 and 2, is another's start edge,
            // corners 0 and 3.
            const bool shares =
                std::hypot(other.p[0].x - ring[i].p[1].x, other.p[0].y - ring[i].p[1].y) < 1e-9 &&
                std::hypot(other.p[3].x - ring[i].p[2].x, other.p[3].y - ring[i].p[2].y) < 1e-9;
            joined += shares ? 1 : 0;
        }
        // Exactly one neighbour per quad means no gap and no overlap, including the join from the
        // last quad back to the first.
        EXPECT_EQ(joined, 1);
        // The mitre keeps the band's half width from the curve's chord on both sides.
        EXPECT_NEAR(
            std::hypot(ring[i].p[0].x, ring[i].p[0].y) - std::hypot(ring[i].p[3].x, ring[i].p[3].y),
            2 / std::cos(kTurn / 24), 1e-9);
    }
}

// Pen bands are as wide as the drawing prints its pens, in the unit its header gives, never
// narrower than 0.1 paper mm; a symbol keeps no print widths and its pens keep their own.
TEST_F(WindowsConversion, PenBandsTakeThePrintWidth) {
    // maxDrawWid picks the unit: a negative value reads print widths as hundredths of a
    // millimetre, 100 reads them as printer dots. Pens above 100 take the SXF table.
    struct Case {
        const char* name;
        int32_t maxDrawWid;
        uint16_t pen;
        int32_t printWidth;
        double mm;
    } cases[] = {
        {"hundredths", -300, 2, 25, 0.25},
        {"hundredths, one of them", -1, 3, 35, 0.35},
        {"hundredths under the floor", -300, 4, 5, 0.1},
        {"printer dots", 100, 2, 3, 3 * 0.085},
        {"printer dot under the floor", 100, 2, 1, 0.1},
        {"nothing", 100, 5, 0, 0.1},
        {"SXF pen, hundredths either way", 100, 101, 35, 0.35},
    };
    // Pen bands give every line a width, which the check reads across the band.
    conv.Settings.LineWidth = TLineWidth::Pen;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TJwwWriter w;
        w.Header.nMaxDrawWid = c.maxDrawWid;
        // Print resolution of 1, the setting the dot cases run with.
        w.Header.nPrtDpi = 1;
        w.EntLgrp[0].adScale = 50;
        // SXF pen 101 is slot 1 of the SXF colour table.
        if (c.pen > 100) {
            w.EntColS[c.pen - 100].anPrtPenWidth = c.printWidth;
        } else {
            w.EntCol[c.pen].anPrtPenWidth = c.printWidth;
            w.EntCol[c.pen].anPenWidth = 9;  // screen dots, which play no part
        }
        w.AddLine(Line(0, 0, 10, 0, Att(c.pen)));
        ConvertDrawing(w);
        ASSERT_EQ(fig.Fig3DN(), 1);
        // Corners 1 and 2 lie across the band, so their y difference is its width: for 25
        // hundredths at scale 50, 0.25 * 50 = 12.5. Three dots give 3 * 0.085 = 0.255 mm, times
        // 50.
        EXPECT_NEAR(At(0).p[2].y - At(0).p[1].y, c.mm * 50, 1e-9);
    }
    // The symbol's pens 2 and 9 at their default widths, the thin one too.
    TJwwWriter w;
    w.AddLine(Line(0, 0, 10, 0, Att(2)));
    w.AddLine(Line(0, 0, 10, 0, Att(9)));
    ConvertSymbol(w);
    ASSERT_EQ(fig.Fig3DN(), 2);
    // With no print widths and no scale, pen 2's band is 0.15 wide and pen 9's 0.01.
    EXPECT_NEAR(At(0).p[2].y - At(0).p[1].y, 0.15, 1e-12);
    EXPECT_NEAR(At(1).p[2].y - At(1).p[1].y, 0.01, 1e-12);
}

TEST_F(WindowsConversion, PrintColoursOfABlackDrawing) {
    TJwwWriter w;
    w.EntCol[0].aPenColor = 0;  // black background
    w.EntCol[2].aPenColor = 0x00FFFFFF;
    w.EntCol[2].aPrtPenColor = 0x00112233;
    w.AddLine(Line(0, 0, 1, 0, Att(2)));
    for (const TColors colors : {TColors::Screen, TColors::Print}) {
        conv.Settings.Colors = colors;
        ConvertDrawing(w);
        // Key 2's value follows the colours setting: the print colour 0x112233 for print, the
        // screen colour 0xFFFFFF otherwise.
        EXPECT_EQ(fig.FigColKeyValue(2), colors == TColors::Print ? 0x112233 : 0xFFFFFF);
    }
    // A symbol keeps no print colours: those of white paper.
    ConvertSymbol(w);
    // After a symbol, key 2 and key 1 take the values the check gives, not those of the drawing
    // just converted.
    EXPECT_EQ(fig.FigColKeyValue(2), 0);
    EXPECT_EQ(fig.FigColKeyValue(1), 192 * 256 + 192 * 65536);
}

// A black-and-white print draws every pen black and fills each solid in the grey of the colour
// it prints in (its own for pen 10), by the luminance weights 0.299, 0.587 and 0.114.
TEST_F(WindowsConversion, MonoDrawsPensBlackAndSolidsGrey) {
    // Line order in the list is: pen 2, then SXF pen 101; the solids follow in table order.
    TJwwWriter w;
    w.EntCol[0].aPenColor = 0;  // black background: screen colours play no part
    w.EntCol[2].aPenColor = 0x00FFFFFF;
    w.EntCol[2].aPrtPenColor = 0x000000FF;   // red
    w.EntColS[1].aPrtPenColor = 0x0000FF00;  // green
    w.EntCol[3].aPrtPenColor = 0x00FFFFFF;   // white
    w.AddLine(Line(0, 0, 1, 0, Att(2)));
    w.AddLine(Line(0, 0, 1, 0, Att(101)));
    const struct {
        uint16_t pen;
        uint32_t own;
        int32_t grey;
    } solids[] = {{2, 0, 0x4C4C4C},           {101, 0, 0x969696},         {3, 0, 0xFFFFFF},
                  {10, 0x00FF0000, 0x1D1D1D}, {10, 0x00808080, 0x808080}, {10, 0, 0}};
    // Pen 10 solids use their own colour e.own; the others take their pen's print colour.
    for (const auto& e : solids)
        w.AddSolid(Solid(0, 0, 1, 0, 1, 1, 0, 1, Att(e.pen), e.own));
    conv.Settings.CB6 = true;
    conv.Settings.Colors = TColors::Mono;
    ConvertDrawing(w);
    // Two lines plus one primitive per square solid.
    ASSERT_EQ(fig.Fig3DN(), 2 + static_cast<int>(std::size(solids)));
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(fig.FigColKeyValue(At(i).col), 0) << i;
    for (size_t i = 0; i < std::size(solids); ++i) {
        SCOPED_TRACE(i);
        // Greys come from weights applied to each channel. Red 255 * 0.299 = 76.2 gives 0x4C;
        // green 255 * 0.587 = 149.7 gives 0x96; the own colour 0xFF0000 gives 255 * 0.114 = 29.07,
        // that is 0x1D.
        EXPECT_EQ(fig.FigColKeyValue(At(static_cast<int>(i) + 2).col), solids[i].grey);
    }
    // Lines of the pens keep their keys, the solids take keys of their greys.
    EXPECT_EQ(At(0).col, 2);
    EXPECT_EQ(At(1).col, 10);
    EXPECT_NE(At(2).col, 2);
}

// CB6 off (the default) leaves out both the flat and the curved solid.
TEST_F(WindowsConversion, SolidsAreLeftOutByDefault) {
    TJwwWriter w;
    w.AddSolid(Solid(0, 0, 10, 0, 10, 10, 0, 10, Att(2)));
    // Kind 101 with code 100 is the full disc, converted into twelve triangles.
    w.AddSolid(CurvedSolid(101, 5, 1, 0, 0, kTurn, 100));
    ConvertDrawing(w);
    EXPECT_EQ(fig.Fig3DN(), 0);

    conv.Settings.CB6 = true;
    ConvertDrawing(w);
    EXPECT_EQ(Count(kFigTypSqr), 1);
    EXPECT_EQ(Count(kFigTypTri), 12);
}

TEST_F(WindowsConversion, PenColoursBecomeKeys) {
    struct Case {
        uint16_t pen;
        int key;
    };
    // Pens 1 to 9 keep their numbers. SXF pens from 101 to 356 map to pen - 91 (101 gives 10, 356
    // gives 265), and pen 357 keeps its number.
    const Case cases[] = {{1, 1}, {8, 8}, {9, 9}, {101, 10}, {150, 59}, {356, 265}, {357, 357}};
    TJwwWriter w;
    for (const Case& c : cases)
        w.AddLine(Line(0, 0, 1, 0, Att(c.pen)));
    ConvertDrawing(w);
    ASSERT_EQ(fig.Fig3DN(), static_cast<int>(std::size(cases)));
    // The lines were added in case order, so primitive i belongs to case i.
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].pen);
        EXPECT_EQ(fig.Fig3D(i).col, cases[i].key);
    }
}

// The auxiliary colour and line type never print: print colours leave them out as the
// filter does.
TEST_F(WindowsConversion, AuxiliaryColourOrLineTypeOnlyWithCB2AndScreenColours) {
    // Each case adds one entity that uses the auxiliary colour (pen 9) or the auxiliary line type
    // (style 9).
    struct Case {
        const char* name;
        std::function<void(TJwwWriter&)> add;
        bool keptWithoutCB2;
    };
    const Case cases[] = {
        {"line pen 9, ordinary type", [](TJwwWriter& w) { w.AddLine(Line(0, 0, 1, 0, Att(9))); },
         false},
        {"line type 9", [](TJwwWriter& w) { w.AddLine(Line(0, 0, 1, 0, Att(2, 0, 0, 0, 9))); },
         false},
        {"curve pen 9", [](TJwwWriter& w) { w.AddArc(Curve(0, 0, 1, 0, 1, 0, Att(9))); }, false},
        {"curve type 9",
         [](TJwwWriter& w) { w.AddArc(Curve(0, 0, 1, 0, 1, 0, Att(2, 0, 0, 0, 9))); }, false},
        {"point pen 9", [](TJwwWriter& w) { w.AddPoint(Point(0, 0, Att(9))); }, false},
        {"point type 9 is judged by colour only",
         [](TJwwWriter& w) { w.AddPoint(Point(0, 0, Att(2, 0, 0, 0, 9))); }, true},
        {"solid pen 9", [](TJwwWriter& w) { w.AddSolid(Solid(0, 0, 1, 0, 1, 1, 0, 1, Att(9))); },
         false},
        {"solid type 9 is judged by colour only",
         [](TJwwWriter& w) { w.AddSolid(Solid(0, 0, 1, 0, 1, 1, 0, 1, Att(2, 0, 0, 0, 9))); },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TJwwWriter w;
        c.add(w);
        // Settings start from defaults each case, so CB2 and the colours left by the previous case
        // do not leak in.
        conv.Settings = {};
        conv.Settings.CB6 = true;
        ConvertDrawing(w);
        EXPECT_GT(fig.Fig3DN(), 0);
        // Without CB2, colour 9 always drops the entity; type 9 drops lines and curves only.
        conv.Settings.CB2 = false;
        ConvertDrawing(w);
        EXPECT_EQ(fig.Fig3DN() > 0, c.keptWithoutCB2);
        conv.Settings.CB2 = true;
        // Print and mono colours, even with CB2 on, must give the same result as CB2 off.
        for (const TColors colors : {TColors::Print, TColors::Mono}) {
            conv.Settings.Colors = colors;
            ConvertDrawing(w);
            EXPECT_EQ(fig.Fig3DN() > 0, c.keptWithoutCB2);
        }
    }
}

TEST_F(WindowsConversion, HiddenLayersOnlyWithCB1) {
    TJwwWriter w;
    w.EntLay[1 * 16 + 3].aanLay = 0;  // group 1, layer 3 hidden
    w.AddLine(Line(0, 0, 1, 0, Att(2, 3, 1)));
    w.AddLine(Line(0, 0, 2, 0, Att(2, 4, 1)));
    w.AddArc(Curve(0, 0, 1, 0, 1, 0, Att(2, 3, 1)));
    w.AddPoint(Point(0, 0, Att(2, 3, 1)));
    w.AddSolid(Solid(0, 0, 1, 0, 1, 1, 0, 1, Att(2, 3, 1)));
    conv.Settings.CB6 = true;
    ConvertDrawing(w);
    // Group 1, layer 3 is layer key 19, and state 3 marks it hidden.
    EXPECT_EQ(att.GetAttrLayerState(19), 3);
    // With CB1 on, hidden layers convert: two lines, twelve chords, a two-segment marker and one
    // square.
    EXPECT_EQ(fig.Fig3DN(), 1 + 1 + 12 + 2 + 1);
    EXPECT_EQ(At(0).lay, 19);

    // CB1 off drops everything on layer 19, leaving only the second line on layer 20.
    conv.Settings.CB1 = false;
    ConvertDrawing(w);
    ASSERT_EQ(fig.Fig3DN(), 1);
    ExpectSegment(0, 0, 0, 2, 0);
    EXPECT_EQ(At(0).lay, 20);
}

// A dimension is judged on its own layer; its parts carry their own layers and keys.
TEST_F(WindowsConversion, DimensionOnAHiddenLayerIsLeftOutWhole) {
    // Slot 5 is group 0, layer 5, switched to hidden.
    TJwwWriter w;
    w.EntLay[5].aanLay = 0;
    w.AddDimension(Dimension(Att(2, 5), 1));
    // This dimension's own layer 6 is visible, but its line lies on the hidden layer 5.
    TEntJwwSunpo partsHidden = Dimension(Att(2, 6), 1);
    partsHidden.Sen.att.nLayer = 5;
    w.AddDimension(partsHidden);
    conv.Settings.CB5 = false;
    ConvertDrawing(w);
    // Both dimensions convert while CB1 is on, 7 primitives each; CB5 off leaves their end markers
    // in.
    EXPECT_EQ(fig.Fig3DN(), 2 * 7);

    // CB1 off drops the first dimension whole, because its own layer is hidden, while the second
    // keeps all its parts.
    conv.Settings.CB1 = false;
    ConvertDrawing(w);
    ASSERT_EQ(fig.Fig3DN(), 7);
    EXPECT_EQ(At(0).lay, 5);  // the visible dimension keeps its part on the hidden layer
}

TEST_F(WindowsConversion, DimensionPartsFollowSxfModeAndIgnoreTheirFlags) {
    TJwwWriter w;
    TEntJwwSunpo plain = Dimension(Att(2), 0);
    TEntJwwSunpo sxf = Dimension(Att(2), 1);
    // Part flags that would drop a line, a point or hatching are not applied to parts.
    for (TEntJwwLine* l : {&sxf.Sen, &sxf.Ho1, &sxf.Ho2})
        l->att.sFlg = 0x2000 | 0x0020;
    for (TEntJwwTen* t : {&sxf.Te1, &sxf.Te2}) {
        t->att.sFlg = 0x0040 | 0x0020;
        t->bKariten = 1;
    }
    w.AddDimension(plain);
    w.AddDimension(sxf);
    conv.Settings.CB4 = false;
    conv.Settings.CB5 = false;
    ConvertDrawing(w);
    // The plain dimension gives its line only; the SXF one gives its line, two helper lines and
    // two markers of 2 segments each, even with CB4 and CB5 off.
    ASSERT_EQ(fig.Fig3DN(), 1 + 1 + 2 + 2 * 2);
    ExpectSegment(0, 0, 0, 100, 0);
    ExpectSegment(1, 0, 0, 100, 0);
    ExpectSegment(2, 0, -5, 0, 0);
    ExpectSegment(3, 100, -5, 100, 0);
    ExpectSegment(4, -0.5, 0, 0.5, 0);  // the "+" marker of Te1
    ExpectSegment(5, 0, 0.5, 0, -0.5);
    ExpectSegment(6, 99.5, 0, 100.5, 0);
    // Each part keeps the layer and key Dimension gave it, not those of the dimension itself.
    const int layers[] = {1, 1, 2, 2, 3, 3, 3, 3};
    const int keys[] = {3, 3, 4, 4, 5, 5, 5, 5};
    for (int i = 0; i < fig.Fig3DN(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(At(i).lay, layers[i]);
        EXPECT_EQ(At(i).col, keys[i]);
    }

    // CB3 off drops both dimensions whole, flags or not.
    conv.Settings.CB3 = false;
    ConvertDrawing(w);
    EXPECT_EQ(fig.Fig3DN(), 0);
}

TEST_F(WindowsConversion, AuxiliaryDimensionPartsLeftOutOneByOne) {
    TJwwWriter w;
    TEntJwwSunpo d = Dimension(Att(9, 0, 0, 0, 9), 1);  // the dimension's own pen plays no part
    d.Ho1.att.nPenStyle = 9;
    d.Te2.att.nPenColor = 9;
    d.Te1.att.nPenStyle = 9;  // points are judged by colour only
    w.AddDimension(d);
    conv.Settings.CB2 = false;
    ConvertDrawing(w);
    // Of the SXF dimension's parts, Ho1 (type 9) and Te2 (colour 9) go. That leaves the line, Ho2
    // and Te1's two-segment marker.
    ASSERT_EQ(fig.Fig3DN(), 1 + 1 + 2);
    ExpectSegment(0, 0, 0, 100, 0);
    ExpectSegment(1, 100, -5, 100, 0);
    ExpectSegment(2, -0.5, 0, 0.5, 0);
}

// A point marked temporary (bKariten) is never drawn. A point with a code is drawn as a plain
// marker, whatever its code, rotation and factor.
TEST_F(WindowsConversion, TemporaryPointsNeverCodePointsAlways) {
    TJwwWriter w;
    TEntJwwTen temporary = Point(1, 1, Att(2));
    temporary.bKariten = 1;
    TEntJwwTen code = Point(2, 3, Att(2, 0, 0, 0, 100));
    code.nCode = 7;
    // Rotation 0.5 and factor 2 do not reach the marker: the checks below expect an upright + of
    // half size 0.5 around (2, 3).
    code.radKaitenKaku = 0.5;
    code.dBairitsu = 2;
    w.AddPoint(temporary);
    w.AddPoint(code);
    ConvertDrawing(w);
    ASSERT_EQ(fig.Fig3DN(), 2);
    ExpectSegment(0, 1.5, 3, 2.5, 3);
    ExpectSegment(1, 2, 3.5, 2, 2.5);

    // CB5 off drops the code point too, so no point remains.
    conv.Settings.CB5 = false;
    ConvertDrawing(w);
    EXPECT_EQ(fig.Fig3DN(), 0);
}

TEST_F(WindowsConversion, FullCurvesStartAtParameterZero) {
    TJwwWriter w;
    w.AddArc(Curve(10, 20, 5, 1.0, 0.5, 1));
    w.AddArc(Curve(10, 20, 5, 1.0, 0.5, 2));  // not a full curve: an arc
    ConvertDrawing(w);
    // Twelve chords for each of the two curves.
    ASSERT_EQ(fig.Fig3DN(), 24);
    // The whole curve starts at parameter 0, (15, 20), not at its stored start 1.0.
    ExpectSegment(0, 15, 20, 10 + 5 * std::cos(kTurn / 12), 20 + 5 * std::sin(kTurn / 12));
    EXPECT_NEAR(At(11).p[1].x, 15, 1e-9);
    EXPECT_NEAR(At(12).p[0].x, 10 + 5 * std::cos(1.0), 1e-9);
    EXPECT_NEAR(At(12).p[0].y, 20 + 5 * std::sin(1.0), 1e-9);
    EXPECT_NEAR(At(23).p[1].x, 10 + 5 * std::cos(1.5), 1e-9);
    EXPECT_NEAR(At(23).p[1].y, 20 + 5 * std::sin(1.5), 1e-9);
}

TEST_F(WindowsConversion, EllipsesPassFlatteningAndTiltOn) {
    TJwwWriter w;
    TEntJwwEnko e = Curve(1, 2, 10, 0.3, 2.0, 0, Att(4, 7));
    e.dHenpeiRitsu = 0.4;
    e.radKatamukiKaku = 0.6;
    w.AddArc(e);
    // Scale 3 must be passed on to the builder together with the flattening 0.4 and tilt 0.6.
    w.EntLgrp[0].adScale = 3;
    ConvertDrawing(w);
    // The builder takes layer, key, scale, centre, radius, flattening, tilt, start and sweep; the
    // curve's attribute Att(4, 7) gives key 4 on layer 7.
    ExpectPrimitives(
        Expected([](TConverter& c) { c.DataTransSubArc1(7, 4, 3, 1, 2, 10, 0.4, 0.6, 0.3, 2.0); }));
}

// ---- Solids ----

TEST_F(WindowsConversion, FlatSolidsWithCoincidingCorners) {
    TJwwWriter w;
    w.AddSolid(Solid(0, 0, 10, 0, 10, 0, 5, 5, Att(2)));          // 2nd = 3rd: a line, 4th ignored
    w.AddSolid(Solid(0, 0, 10, 0, 10, 10, 10, 10, Att(2)));       // 3rd = 4th: a triangle
    w.AddSolid(Solid(0, 0, 10, 0, 10, 10, 0, 10, Att(2)));        // a quadrilateral
    w.AddSolid(Solid(0, 0, 0, 10, 10, 10, 10, 0, Att(2)));        // clockwise: stored reversed
    // The third corner lies 1e-13 from the second, within the 1e-12 tolerance, so the solid still
    // counts as a line.
    w.AddSolid(Solid(0, 0, 10, 0, 10 + 1e-13, 0, 3, 3, Att(2)));  // within 1e-12: still a line
    // Scale 2 doubles every corner, so the line runs to x 20 and the triangle's apex sits at (20,
    // 20).
    w.EntLgrp[0].adScale = 2;
    conv.Settings.CB6 = true;
    ConvertDrawing(w);
    ASSERT_EQ(fig.Fig3DN(), 5);
    ExpectSegment(0, 0, 0, 20, 0);
    EXPECT_EQ(At(1).typ, kFigTypTri);
    EXPECT_EQ(At(1).p[2].x, 20);
    EXPECT_EQ(At(1).p[2].y, 20);
    EXPECT_EQ(At(2).typ, kFigTypSqr);
    EXPECT_EQ(At(3).typ, kFigTypSqr);
    for (int i = 2; i < 4; ++i) {
        const T3DdataField& q = At(i);
        EXPECT_TRUE(TFigList::FigIsCCW(q.p[0].x, q.p[0].y, q.p[1].x, q.p[1].y, q.p[2].x, q.p[2].y));
    }
    ExpectSegment(4, 0, 0, 20, 0);
}

// An arc of one or more whole turns placed through a block gives the segments of the same arc
// drawn in place, under every kind of insert.
TEST_F(WindowsConversion, WholeTurnsSurviveBlockPlacement) {
    // Each insert pairs a placement (scales and rotation at point (10, 20)) with the curve it
    // should yield when drawn directly.
    struct Insert {
        const char* name;
        double sx, sy, rot;
        // The arc of centre (1, 2), radius 5, start 0.5 and sweep d drawn in place.
        TEntJwwEnko (*inPlace)(double d);
    };
    const Insert inserts[] = {
        {"identity", 1, 1, 0, [](double d) { return Curve(11, 22, 5, 0.5, d, 0); }},
        {"rotation", 1, 1, 0.3,
         [](double d) {
             // Rotating the centre (1, 2) by 0.3 and adding (10, 20) gives the placed centre, and
             // the start turns to 0.8.
             return Curve(10 + std::cos(0.3) - 2 * std::sin(0.3),
                          20 + std::sin(0.3) + 2 * std::cos(0.3), 5, 0.8, d, 0);
         }},
        {"mirror", -1, 1, 0,
         [](double d) { return Curve(9, 22, 5, std::numbers::pi - 0.5, -d, 0); }},
        {"non-uniform scale", 2, 1, 0,
         [](double d) {
             TEntJwwEnko e = Curve(12, 22, 10, 0.5, d, 0);
             e.dHenpeiRitsu = 0.5;
             return e;
         }},
    };
    // Undirected segments, compared in any order.
    const auto segments = [&] {
        std::vector<std::array<double, 4>> out;
        for (int i = 0; i < fig.Fig3DN(); ++i) {
            const T3Dpoint &a = At(i).p[0], &b = At(i).p[1];
            // Ends are put in a fixed order so a segment matches whichever way it was drawn.
            const bool swap = std::tie(a.x, a.y) > std::tie(b.x, b.y);
            out.push_back(swap ? std::array{b.x, b.y, a.x, a.y} : std::array{a.x, a.y, b.x, b.y});
        }
        return out;
    };
    // Sweeps of one turn, one turn backwards and one and a half turns.
    for (const double sweep : {kTurn, -kTurn, 1.5 * kTurn}) {
        for (const Insert& ins : inserts) {
            SCOPED_TRACE(testing::Message() << ins.name << " sweep " << sweep);
            TJwwWriter placed;
            TEntJwwBlockDef def;
            def.nNumber = 1;
            def.strName = "arc";
            test::AddMember(def, Curve(1, 2, 5, 0.5, sweep, 0));
            placed.AddBlockDef(def);
            TEntJwwBlock insert;
            insert.att = Att(2);
            insert.DPKijunTen_x = 10;
            insert.DPKijunTen_y = 20;
            insert.dBairitsuX = ins.sx;
            insert.dBairitsuY = ins.sy;
            insert.radKaitenKaku = ins.rot;
            insert.nNumber = 1;
            placed.AddBlock(insert);
            ConvertDrawing(placed);
            const auto got = segments();
            TJwwWriter drawn;
            drawn.AddArc(ins.inPlace(sweep));
            ConvertDrawing(drawn);
            const auto want = segments();
            // Equal counts together with every wanted segment found means the placed and drawn
            // curves match.
            ASSERT_EQ(got.size(), want.size());
            for (const auto& w : want) {
                const bool found = std::any_of(got.begin(), got.end(), [&](const auto& g) {
                    for (int k = 0; k < 4; ++k) {
                        if (std::fabs(g[k] - w[k]) > 1e-9) return false;
                    }
                    return true;
                });
                EXPECT_TRUE(found) << w[0] << " " << w[1] << " " << w[2] << " " << w[3];
            }
        }
    }
}

TEST_F(WindowsConversion, LinesAndFlatSolidsWithANonFiniteCoordinateAreDropped) {
    TJwwWriter w;
    w.AddLine(Line(0, 0, kNaN, 1, Att(2)));
    w.AddLine(Line(0, 0, 1, std::numeric_limits<double>::infinity(), Att(2)));
    w.AddSolid(Solid(0, 0, 10, 0, 10, 10, kNaN, 10, Att(2)));
    w.AddSolid(Solid(0, 0, 10, 0, 10, 10, 10, 10, Att(2)));
    TEntJwwSunpo d = Dimension(Att(2), 0);
    d.Sen.end_x = kNaN;
    w.AddDimension(d);
    conv.Settings.CB6 = true;
    ConvertDrawing(w);
    // Only the triangle, whose corners are all finite, remains: both lines, the square with a NaN
    // corner and the dimension whose line ends in NaN are gone.
    ASSERT_EQ(fig.Fig3DN(), 1);
    EXPECT_EQ(At(0).typ, kFigTypTri);
}

TEST_F(WindowsConversion, CurvedSolidsChooseTheirFill) {
    const double ch = 0.5, tilt = 0.2, sa = 0.4, da = 2.0;
    struct Case {
        const char* name;
        uint8_t kind;
        double code;
        std::function<void(TConverter&)> build;
    };
    // Centre (3, 4) and radius 8 on layer 0 with key 2, at scale 10.
    const Case cases[] = {
        {"101 code 100.7: full disc", 101, 100.7,
         [&](TConverter& c) { c.DataTransSubArc2(0, 2, 10, 3, 4, 8, ch, tilt, 0, kTurn); }},
        {"101 code 0: pie", 101, 0.9,
         [&](TConverter& c) { c.DataTransSubArc2(0, 2, 10, 3, 4, 8, ch, tilt, sa, da); }},
        {"101 code 5: bow", 101, 5,
         [&](TConverter& c) { c.DataTransSubArc3(0, 2, 10, 3, 4, 8, ch, tilt, sa, da); }},
        {"101 code -1: to the tangent corner", 101, -1,
         [&](TConverter& c) { c.DataTransSubArc4(0, 2, 10, 3, 4, 8, ch, tilt, sa, da); }},
        {"111 code 1: full outline", 111, 1,
         [&](TConverter& c) { c.DataTransSubArc1(0, 2, 10, 3, 4, 8, ch, tilt, 0, kTurn); }},
        {"111 code 0: arc outline", 111, 0,
         [&](TConverter& c) { c.DataTransSubArc1(0, 2, 10, 3, 4, 8, ch, tilt, sa, da); }},
        {"105 ring keeps the outer flattening", 105, 3,
         [&](TConverter& c) { c.DataTransSubArc5(0, 2, 10, 3, 4, 8, ch, 3, ch, tilt, sa, da); }},
        {"102 ring keeps the band width", 102, 6,
         [&](TConverter& c) {
             // The inner flattening keeps the band equally wide all round. The outer minor axis is
             // 8 * 0.5 = 4 and the band 8 - 6 = 2, so the inner minor axis is 2 and its flattening
             // 2 / 6 = 1/3.
             c.DataTransSubArc5(0, 2, 10, 3, 4, 8, ch, 6, (8 * ch - 8) / 6 + 1, tilt, sa, da);
         }},
        {"105 ring with no inner radius: pie", 105, 0,
         [&](TConverter& c) { c.DataTransSubArc2(0, 2, 10, 3, 4, 8, ch, tilt, sa, da); }},
        {"102 ring with no inner radius: pie", 102, 0,
         [&](TConverter& c) { c.DataTransSubArc2(0, 2, 10, 3, 4, 8, ch, tilt, sa, da); }},
        {"255 ring whose inner flattening vanishes: pie", 255, 1,
         [&](TConverter& c) { c.DataTransSubArc2(0, 2, 10, 3, 4, 8, ch, tilt, sa, da); }},
    };
    // CB6 on so the solids convert; every case checks against its own builder.
    conv.Settings.CB6 = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TJwwWriter w;
        w.EntLgrp[0].adScale = 10;
        w.AddSolid(CurvedSolid(c.kind, 8, ch, tilt, sa, da, c.code));
        ConvertDrawing(w);
        ExpectPrimitives(Expected(c.build));
        // Guards against a case passing because both sides are empty.
        EXPECT_GT(fig.Fig3DN(), 0);
    }
}

TEST_F(WindowsConversion, Ring105WithoutFlatteningIsAPie) {
    TJwwWriter w;
    // Zero flattening and tilt with code 3, at the default scale of 1.
    w.AddSolid(CurvedSolid(105, 8, 0, 0, 0.4, 2.0, 3));
    conv.Settings.CB6 = true;
    ConvertDrawing(w);
    ExpectPrimitives(
        Expected([](TConverter& c) { c.DataTransSubArc2(0, 2, 1, 3, 4, 8, 0, 0, 0.4, 2.0); }));
}

TEST_F(WindowsConversion, OwnSolidColoursShareKeysAfterThePens) {
    TJwwWriter w;
    const uint32_t a = 0x00123456, b = 0x00654321;
    for (uint32_t c : {a, b, a}) {
        TEntJwwSolid s = Solid(0, 0, 1, 0, 1, 1, 0, 1, Att(10));
        s.Color = c;
        w.AddSolid(s);
    }
    conv.Settings.CB6 = true;
    ConvertDrawing(w);
    ASSERT_EQ(fig.Fig3DN(), 3);
    // Pen keys end at 265, so the first own colour takes 266 and the second 267, and the repeat of
    // the first reuses 266.
    EXPECT_EQ(At(0).col, 266);
    EXPECT_EQ(At(1).col, 267);
    EXPECT_EQ(At(2).col, 266);
    EXPECT_EQ(fig.FigColKeyValue(266), static_cast<int32_t>(a));
    EXPECT_EQ(fig.FigColKeyValue(267), static_cast<int32_t>(b));
}

// ---- Filters on flags ----

TEST_F(WindowsConversion, DimensionAndHatchFlagsPerKind) {
    enum Kind { kLine, kCurve, kPoint, kSolid };
    struct Case {
        Kind kind;
        uint16_t flag;
        bool cb3Drops, cb4Drops;
    };
    // Dimension flags differ by kind: 0x2000 for lines, 0x0040 for curves and points, none for
    // solids. Hatching is 0x0020 for every kind.
    const Case cases[] = {
        {kLine, 0x2000, true, false},   {kLine, 0x0040, false, false},
        {kLine, 0x0020, false, true},   {kCurve, 0x0040, true, false},
        {kCurve, 0x2000, false, false}, {kCurve, 0x0020, false, true},
        {kPoint, 0x0040, true, false},  {kPoint, 0x2000, false, false},
        {kPoint, 0x0020, false, true},  {kSolid, 0x2000, false, false},
        {kSolid, 0x0040, false, false}, {kSolid, 0x0020, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << " flag " << c.flag);
        TJwwWriter w;
        const TEntJwwAttr a = Att(2, 0, 0, c.flag);
        if (c.kind == kLine) w.AddLine(Line(0, 0, 1, 0, a));
        if (c.kind == kCurve) w.AddArc(Curve(0, 0, 1, 0, 1, 0, a));
        if (c.kind == kPoint) w.AddPoint(Point(0, 0, a));
        if (c.kind == kSolid) w.AddSolid(Solid(0, 0, 1, 0, 1, 1, 0, 1, a));
        // Rounds with all boxes on, CB3 off and CB4 off; the entity may vanish only in the round
        // of its own box.
        for (int off : {0, 3, 4}) {
            conv.Settings = {};
            conv.Settings.CB6 = true;
            if (off == 3) conv.Settings.CB3 = false;
            if (off == 4) conv.Settings.CB4 = false;
            ConvertDrawing(w);
            const bool drops = (off == 3 && c.cb3Drops) || (off == 4 && c.cb4Drops);
            EXPECT_EQ(fig.Fig3DN() == 0, drops) << "CB" << off << " off";
        }
    }
}

// ---- Scale ----

TEST_F(WindowsConversion, EveryEntityTakesTheScaleOfGroupZero) {
    TJwwWriter w;
    w.EntLgrp[0].adScale = 100;
    w.EntLgrp[1].adScale = 50;
    w.AddLine(Line(1, 2, 3, 4, Att(2, 0, 0)));
    w.AddLine(Line(1, 2, 3, 4, Att(2, 0, 1)));
    w.AddPoint(Point(2, 3, Att(2, 0, 1)));
    ConvertDrawing(w);
    ASSERT_EQ(fig.Fig3DN(), 4);
    // The group 1 line also takes group 0's scale of 100, not its own 50, but keeps its layer key
    // 16.
    ExpectSegment(0, 100, 200, 300, 400);
    ExpectSegment(1, 100, 200, 300, 400);
    EXPECT_EQ(At(1).lay, 16);
    // The marker at (2, 3) comes out with half size 0.5 * 100 = 50.
    ExpectSegment(2, 150, 300, 250, 300);  // the marker grows with the scale
    ExpectSegment(3, 200, 350, 200, 250);
}

// A group 0 scale of zero, NaN or infinity is replaced by 1, in drawings and in symbol headers
// alike.
TEST_F(WindowsConversion, BrokenGroupZeroScaleConvertsAtOne) {
    for (const double sc : {0.0, kNaN, std::numeric_limits<double>::infinity()}) {
        SCOPED_TRACE(sc);
        TJwwWriter w;
        w.EntLgrp[0].adScale = sc;
        w.AddLine(Line(1, 2, 3, 4, Att(2)));
        ConvertDrawing(w);
        ASSERT_EQ(fig.Fig3DN(), 1);
        ExpectSegment(0, 1, 2, 3, 4);

        // The symbol header is given the same broken scale.
        TJwsHeaderValues h;
        h.adScale[0] = sc;
        ConvertSymbol(w, h);
        ASSERT_EQ(fig.Fig3DN(), 1);
        ExpectSegment(0, 1, 2, 3, 4);
    }
}

TEST_F(WindowsConversion, SymbolsUseTheirOwnGroupZeroScale) {
    TJwwWriter w;
    w.AddLine(Line(1, 2, 3, 4, Att(150, 2, 1)));
    w.AddArc(Curve(0, 0, 1, 0, 1, 1));
    TEntJwwBlockDef def;
    def.nNumber = 1;
    def.strName = "b";
    test::AddMember(def, Line(0, 0, 1, 0, Att(3)));
    w.AddBlockDef(def);
    TEntJwwBlock insert;
    insert.att = Att(1);
    insert.DPKijunTen_x = 5;
    insert.dBairitsuX = 1;
    insert.dBairitsuY = 1;
    insert.nNumber = 1;
    w.AddBlock(insert);
    TJwsHeaderValues h;
    h.adScale[0] = 20;
    h.adScale[1] = 7;
    ConvertSymbol(w, h);
    // Two lines (the symbol's own and the block member) and twelve chords of the full circle.
    ASSERT_EQ(fig.Fig3DN(), 2 + 12);
    ExpectSegment(0, 20, 40, 60, 80);
    EXPECT_EQ(At(0).lay, 18);
    EXPECT_EQ(At(0).col, 59);
    // The member runs from x 0 to 1; shifted by the insert's 5 and scaled by 20, that gives 100 to
    // 120.
    ExpectSegment(1, 100, 0, 120, 0);  // the exploded block member
    EXPECT_EQ(At(1).col, 3);
    ExpectSegment(2, 20, 0, 20 * std::cos(kTurn / 12), 20 * std::sin(kTurn / 12));
    // The check expects no block entries to be left in jws once conversion is done.
    EXPECT_EQ(jws.EntBlockN, 0);
}

TEST_F(WindowsConversion, SymbolLayersAreNeverHidden) {
    TJwwWriter w;
    w.AddLine(Line(1, 2, 3, 4, Att(2, 15, 15)));
    conv.Settings.CB1 = false;
    ConvertSymbol(w);
    ASSERT_EQ(fig.Fig3DN(), 1);
    // Group 15, layer 15 gives key 15 * 16 + 15 = 255, and it converts although CB1 is off.
    EXPECT_EQ(At(0).lay, 255);
}

// A drawing converted after another starts from an empty list and the new colour table.
TEST_F(WindowsConversion, EachFileStartsAfresh) {
    TJwwWriter first;
    TEntJwwSolid s = Solid(0, 0, 1, 0, 1, 1, 0, 1, Att(10));
    s.Color = 0x00ABCDEF;
    first.AddSolid(s);
    first.AddLine(Line(0, 0, 1, 1, Att(2)));
    conv.Settings.CB6 = true;
    ConvertDrawing(first);
    EXPECT_EQ(fig.Fig3DN(), 2);
    // The pen-10 solid's own colour adds key 266 after the 265 pen keys.
    EXPECT_EQ(fig.FigColKeyN, 266);

    TJwwWriter second;
    second.AddLine(Line(5, 5, 6, 6, Att(2)));
    ConvertDrawing(second);
    ASSERT_EQ(fig.Fig3DN(), 1);
    ExpectSegment(0, 5, 5, 6, 6);
    // The second file's table again ends at 265: the own colour from the first file is gone.
    EXPECT_EQ(fig.FigColKeyN, 265);
}

// Damaged symbols convert without a crash and within bounds: every prefix, and every byte
// patched to +1, -1, 0 and 0xFF.
TEST_F(WindowsConversion, DamagedSymbolsConvertSafely) {
    // The symbol holds every kind, including a ring solid, a dimension and a block nested inside
    // another.
    TJwwWriter w;
    w.AddLine(Line(1, 2, 3, 4, Att(2)));
    w.AddArc(Curve(0, 0, 5, 0.5, 2, 0));
    w.AddPoint(Point(1, 1, Att(2)));
    w.AddSolid(CurvedSolid(102, 8, 0.5, 0, 0.4, 2, 6));
    w.AddDimension(Dimension(Att(2), 1));
    TEntJwwBlockDef inner;
    inner.nNumber = 2;
    inner.strName = "i";
    test::AddMember(inner, Line(0, 0, 1, 0, Att(3)));
    TEntJwwBlockDef outer;
    outer.nNumber = 1;
    outer.strName = "o";
    test::AddMember(outer, Curve(0, 0, 1, 0, kTurn, 1));
    TEntJwwBlock insert;
    insert.att = Att(1);
    insert.dBairitsuX = insert.dBairitsuY = 2;
    insert.nNumber = 2;
    test::AddMember(outer, insert);
    w.AddBlockDef(inner);
    w.AddBlockDef(outer);
    insert.nNumber = 1;
    w.AddBlock(insert);
    // Encodes the undamaged symbol once; each damaged copy is derived from it.
    const std::string full = test::JwsBytes(w);
    conv.Settings.CB6 = true;

    // Parse errors are ignored on purpose: whatever was read is converted, and the output must
    // stay under 100000 primitives.
    const auto convert = [&](const std::string& bytes) {
        jws.FileInBytes(Buffer(bytes));
        ResetAttributesForOtherFile(att);
        jws.SetGAttLayer(att);
        conv.DataTransJWS(jws);
        EXPECT_LE(fig.Fig3DN(), 100000);
    };
    for (size_t n = 0; n <= full.size(); ++n) {
        SCOPED_TRACE(n);
        convert(full.substr(0, n));
    }
    EXPECT_EQ(fig.Fig3DN(), 1 + 12 + 2 + 12 + 7 + 12 + 1);
    for (size_t i = 0; i < full.size(); ++i) {
        for (const int delta : {1, -1, 0x100, 0x1FF}) {
            SCOPED_TRACE(testing::Message() << "byte " << i << " change " << delta);
            std::string bytes = full;
            const int v = static_cast<unsigned char>(bytes[i]);
            // Deltas 0x100 and 0x1FF stand for setting the byte to 0 and to 0xFF; plus and minus
            // one wrap around when converted back to char.
            bytes[i] = static_cast<char>(delta == 0x100 ? 0 : delta == 0x1FF ? 0xFF : v + delta);
            convert(bytes);
        }
    }
}

}  // namespace
}  // namespace velmora
