/*
 * Checks the TConverter builders, which append into a TFigList. Tests cover how triangles and
 * quadrilaterals are turned counter-clockwise, the layer and key they keep, and how many divisions
 * each arc mode gives. They also exercise the five arc routines and the degree-based one, and show
 * that non-finite or huge input is dropped or bounded. The marker shapes are checked for their
 * counts, size, scale, and agreement with MarkerRoom. Each test reads back the appended entries
 * through Fig3D and checks their corners, kinds and counts.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

#include "attr/GraAttribute.h"
#include "geometry/Converter.h"
#include "geometry/FigList.h"

namespace velmora {
namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kEps = 1e-9;

class Tessellation : public ::testing::Test {
  protected:
    TFigList fig;
    TgraAttribute att;
    // conv keeps fig and att, which are declared before it so that they are built first.
    TConverter conv{fig, att};

    T3DdataField At(int i) const { return fig.Fig3D(static_cast<size_t>(i)); }
    int Count(int typ) const {
        int n = 0;
        for (int i = 0; i < fig.Fig3DN(); ++i)
            n += At(i).typ == typ;
        return n;
    }
    // Every stored face turns counter-clockwise (or has no area).
    void ExpectAllCCW() const {
        for (int i = 0; i < fig.Fig3DN(); ++i) {
            const T3DdataField& f = At(i);
            if (f.typ == kFigTypLine) continue;
            SCOPED_TRACE(i);
            const double z = (f.p[1].x - f.p[0].x) * (f.p[2].y - f.p[0].y) -
                             (f.p[1].y - f.p[0].y) * (f.p[2].x - f.p[0].x);
            EXPECT_GE(z, -1e-9);
        }
    }
};

void ExpectPoint(const T3Dpoint& p, double x, double y) {
    EXPECT_NEAR(p.x, x, kEps);
    EXPECT_NEAR(p.y, y, kEps);
    EXPECT_EQ(p.z, 0.0);
}

TEST_F(Tessellation, TriangleIsStoredCounterClockwise) {
    // The first two arguments are layer and key, then three x,y corners. This clockwise triple is
    // stored turned counter-clockwise.
    conv.DataTransSubTri(1, 2, 0, 0, 0, 1, 1, 0);
    ExpectPoint(At(0).p[0], 0, 0);
    ExpectPoint(At(0).p[1], 1, 0);
    ExpectPoint(At(0).p[2], 0, 1);
    // Collinear corners have no turn, so they are stored in the given order.
    conv.DataTransSubTri(1, 2, 0, 0, 1, 1, 2, 2);
    ExpectPoint(At(1).p[1], 1, 1);
    ExpectPoint(At(1).p[2], 2, 2);
}

TEST_F(Tessellation, QuadrilateralWindingIsJudgedOnAllFourCorners) {
    conv.DataTransSubSqr(1, 2, 0, 0, 0, 1, 1, 1, 1, 0);
    ExpectPoint(At(0).p[0], 0, 0);
    ExpectPoint(At(0).p[1], 1, 0);
    ExpectPoint(At(0).p[2], 1, 1);
    ExpectPoint(At(0).p[3], 0, 1);
    // Clockwise with the first three corners on one line: reversed.
    conv.DataTransSubSqr(1, 2, 0, 0, 1, 0, 2, 0, 1, -1);
    ExpectPoint(At(1).p[1], 1, -1);
    ExpectPoint(At(1).p[3], 1, 0);
    // Counter-clockwise with a clockwise turn at the second corner: kept.
    conv.DataTransSubSqr(1, 2, 0, 0, 2, 1, 4, 0, 2, 3);
    ExpectPoint(At(2).p[1], 2, 1);
    ExpectPoint(At(2).p[3], 2, 3);
}

TEST_F(Tessellation, BuildersKeepLayerAndKeyOutsideTheirRanges) {
    conv.DataTransSubLine(300, 0, 1, 2, 3, 4);
    conv.DataTransSubLine(-5, 9000, 0, 0, 0, 0);
    EXPECT_EQ(At(0).lay, 300);
    EXPECT_EQ(At(0).col, 0);
    EXPECT_EQ(At(1).lay, -5);
    EXPECT_EQ(At(1).col, 9000);
    EXPECT_EQ(At(1).typ, kFigTypLine);
}

struct TDivCase {
    int type;
    double cr, da;
    int expected;
};

TEST_F(Tessellation, DivisionCountOfEachMode) {
    // The cases set the mode (0 fixed, 1 by angle, 2 by length), the radius and the sweep. Under
    // default settings, mode 1 gives 36 for a full turn and 9 for a quarter, and small or zero
    // sweeps are raised to 4. Mode 2 grows with the radius. Every mode is capped at 3600.
    const TDivCase cases[] = {
        {0, 1, 2 * kPi, 12},       {1, 1, 2 * kPi, 36},       {1, 1, kPi / 2, 9},
        {1, 1, 20 * kPi / 180, 4}, {1, 1, 15 * kPi / 180, 4}, {1, 1, 0, 4},
        {2, 50, 2 * kPi, 31},      {2, 100, 2 * kPi, 63},     {2, 0.5, 2 * kPi, 4},
        {2, 1e12, 2 * kPi, 3600},  {1, 1, 1e15, 3600},
    };
    for (const TDivCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.type << " " << c.cr << " " << c.da);
        conv.Settings.ArcSepType = c.type;
        EXPECT_EQ(conv.ArcDivisionCount(c.cr, c.da), c.expected);
    }
}

TEST_F(Tessellation, DivisionCountStaysBoundedForDegenerateSettings) {
    // A zero angle step still stays bounded: a nonzero sweep hits the 3600 cap, and a zero sweep
    // falls back to ArcSep1. In fixed mode, ArcSep 0 gives 1 and a huge ArcSep is capped.
    conv.Settings.ArcSepType = 1;
    conv.Settings.ArcSepAng = 0;
    EXPECT_EQ(conv.ArcDivisionCount(1, 1), 3600);
    EXPECT_EQ(conv.ArcDivisionCount(1, 0), conv.Settings.ArcSep1);
    conv.Settings.ArcSepType = 0;
    conv.Settings.ArcSep = 0;
    EXPECT_EQ(conv.ArcDivisionCount(1, 1), 1);
    conv.Settings.ArcSep = 100000;
    EXPECT_EQ(conv.ArcDivisionCount(1, 1), 3600);
}

TEST_F(Tessellation, FullCircleRoutinesWithFixedCount) {
    // Arc1 gives a closed polyline of 12 segments that starts and ends at (1,0). Arc2 fans
    // triangles from the centre, and Arc5 fills the band between radius 1 and 2 with
    // quadrilaterals.
    conv.DataTransSubArc1(0, 1, 1, 0, 0, 1, 1, 0, 0, 2 * kPi);
    EXPECT_EQ(Count(kFigTypLine), 12);
    ExpectPoint(At(0).p[0], 1, 0);
    ExpectPoint(At(11).p[1], 1, 0);
    fig.Fig3DClear();
    conv.DataTransSubArc2(0, 1, 1, 0, 0, 1, 1, 0, 0, 2 * kPi);
    EXPECT_EQ(Count(kFigTypTri), 12);
    for (int i = 0; i < 12; ++i)
        ExpectPoint(At(i).p[0], 0, 0);
    ExpectAllCCW();
    fig.Fig3DClear();
    conv.DataTransSubArc5(0, 1, 1, 0, 0, 2, 1, 1, 1, 0, 0, 2 * kPi);
    EXPECT_EQ(Count(kFigTypSqr), 12);
    for (int i = 0; i < 12; ++i) {
        const T3DdataField& f = At(i);
        for (int c = 0; c < 4; ++c) {
            const double r = std::hypot(f.p[c].x, f.p[c].y);
            EXPECT_TRUE(std::fabs(r - 1) < kEps || std::fabs(r - 2) < kEps);
        }
    }
    ExpectAllCCW();
}

TEST_F(Tessellation, BowLeavesOutTheLastSliver) {
    // The half circle from angle 0 to π has 12 segments, fanned from its end point (-1,0). The
    // segment touching that apex would give a flat triangle, so 11 remain.
    conv.DataTransSubArc3(0, 1, 1, 0, 0, 1, 1, 0, 0, kPi);
    ASSERT_EQ(Count(kFigTypTri), 11);
    for (int i = 0; i < 11; ++i)
        ExpectPoint(At(i).p[0], -1, 0);
    ExpectAllCCW();
}

TEST_F(Tessellation, TangentApex) {
    conv.Settings.ArcSep = 3;
    // The quarter arc around (10,20) runs from (11,20) to (10,21). Its end tangents meet at
    // (11,21), the apex of all three triangles.
    conv.DataTransSubArc4(0, 1, 1, 10, 20, 1, 1, 0, 0, kPi / 2);
    ASSERT_EQ(Count(kFigTypTri), 3);
    for (int i = 0; i < 3; ++i)
        ExpectPoint(At(i).p[0], 11, 21);
    fig.Fig3DClear();
    // Parallel tangents: filled from the centre like a pie.
    conv.DataTransSubArc4(0, 1, 1, 10, 20, 1, 1, 0, 0, kPi);
    for (int i = 0; i < 3; ++i)
        ExpectPoint(At(i).p[0], 10, 20);
    ExpectAllCCW();
}

TEST_F(Tessellation, NegativeSweepCoversTheSameSegmentsReversed) {
    conv.Settings.ArcSep = 4;
    // The sweep from π/2 back to 0 must give the same four segments as the forward call, in
    // reverse order and direction: segment i mirrors segment 7-i.
    conv.DataTransSubArc1(0, 1, 1, 0, 0, 1, 1, 0, kPi / 2, -kPi / 2);
    conv.DataTransSubArc1(0, 1, 1, 0, 0, 1, 1, 0, 0, kPi / 2);
    for (int i = 0; i < 4; ++i) {
        ExpectPoint(At(i).p[0], At(7 - i).p[1].x, At(7 - i).p[1].y);
        ExpectPoint(At(i).p[1], At(7 - i).p[0].x, At(7 - i).p[0].y);
    }
    fig.Fig3DClear();
    // Triangles from a negative sweep must still be stored counter-clockwise.
    conv.DataTransSubArc2(0, 1, 1, 0, 0, 1, 1, 0, kPi / 2, -kPi / 2);
    ExpectAllCCW();
}

TEST_F(Tessellation, ZeroSweepGivesZeroLengthSegmentsAndTheLeastCount) {
    // A zero sweep still yields the fixed count of segments, all of zero length; length mode falls
    // to its least count, 4, ending at angle 0.5.
    conv.DataTransSubArc1(0, 1, 1, 0, 0, 1, 1, 0, 0.5, 0);
    EXPECT_EQ(fig.Fig3DN(), 12);
    fig.Fig3DClear();
    conv.Settings.ArcSepType = 2;
    conv.DataTransSubArc1(0, 1, 1, 0, 0, 1, 1, 0, 0.5, 0);
    EXPECT_EQ(fig.Fig3DN(), 4);
    ExpectPoint(At(3).p[1], std::cos(0.5), std::sin(0.5));
}

TEST_F(Tessellation, EllipseTiltAndScale) {
    conv.Settings.ArcSep = 4;
    conv.DataTransSubArc1(0, 1, 100, 1, 2, 2, 0.5, kPi / 2, 0, 2 * kPi);
    // Own x axis turned onto the drawing's y axis; radius 2 and 1.
    ExpectPoint(At(0).p[0], 100, 400);
    ExpectPoint(At(0).p[1], 0, 200);
    ExpectPoint(At(1).p[1], 100, 0);
}

TEST_F(Tessellation, DegreeArcs) {
    // In this degree-based routine, equal start and end angles make a full circle, as does a 720°
    // sweep; both start at (1,0).
    conv.DataTransSubArc(0, 1, 1, 0, 0, 1, 1, 0, 30, 30);
    ASSERT_EQ(fig.Fig3DN(), 12);
    ExpectPoint(At(0).p[0], 1, 0);
    fig.Fig3DClear();
    conv.DataTransSubArc(0, 1, 1, 0, 0, 1, 1, 0, 0, 720);
    EXPECT_EQ(fig.Fig3DN(), 12);
    ExpectPoint(At(0).p[0], 1, 0);
    fig.Fig3DClear();
    conv.Settings.ArcSep = 2;
    // Running from 350° to 10° wraps through 0°, so the two segments run from -10° through 0° to
    // 10°.
    conv.DataTransSubArc(0, 1, 1, 0, 0, 1, 1, 0, 350, 10);
    ASSERT_EQ(fig.Fig3DN(), 2);
    ExpectPoint(At(0).p[0], std::cos(-10 * kPi / 180), std::sin(-10 * kPi / 180));
    ExpectPoint(At(0).p[1], 1, 0);
    ExpectPoint(At(1).p[1], std::cos(10 * kPi / 180), std::sin(10 * kPi / 180));
}

TEST_F(Tessellation, NonFiniteCurvesAreDroppedAndHugeOnesBounded) {
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Together, the huge and the infinite degree sweeps add 12 entries.
    conv.DataTransSubArc(0, 1, 1, 0, 0, 1, 1, 0, 0, 1e300);
    conv.DataTransSubArc(0, 1, 1, 0, 0, 1, 1, 0, 0, inf);
    const int afterDegrees = fig.Fig3DN();
    EXPECT_EQ(afterDegrees, 12);
    // A NaN or infinite value anywhere in the five routines adds nothing.
    conv.DataTransSubArc1(0, 1, 1, nan, 0, 1, 1, 0, 0, 1);
    conv.DataTransSubArc2(0, 1, inf, 0, 0, 1, 1, 0, 0, 1);
    conv.DataTransSubArc3(0, 1, 1, 0, 0, 1, 1, 0, 0, nan);
    conv.DataTransSubArc4(0, 1, 1, 0, 0, 1, 1, nan, 0, 1);
    conv.DataTransSubArc5(0, 1, 1, 0, 0, 1, 1, inf, 1, 0, 0, 1);
    EXPECT_EQ(fig.Fig3DN(), afterDegrees);
    conv.Settings.ArcSepType = 2;
    conv.Settings.ArcSepLen = 0.001;
    // A huge radius in length mode would need countless divisions, but the count is capped at
    // 3600.
    conv.DataTransSubArc1(0, 1, 1, 0, 0, 1e300, 1, 0, 0, 1e300);
    EXPECT_EQ(fig.Fig3DN() - afterDegrees, 3600);
}

struct TMarkerCase {
    int type;
    int lines, tris;
};

TEST_F(Tessellation, MarkerShapes) {
    // Each marker type gives a set number of lines and triangles; -1 and 8 name no shape and give
    // nothing. At unit scale, every corner stays within half a unit of the origin.
    const TMarkerCase cases[] = {{0, 2, 0}, {1, 2, 0}, {2, 4, 0},  {3, 4, 0},  {4, 12, 0},
                                 {5, 0, 2}, {6, 0, 2}, {7, 0, 12}, {-1, 0, 0}, {8, 0, 0}};
    for (const TMarkerCase& c : cases) {
        SCOPED_TRACE(c.type);
        fig.Fig3DClear();
        conv.Settings.TenType = c.type;
        conv.DataTransSubTen(3, 4, 1, 0, 0);
        EXPECT_EQ(Count(kFigTypLine), c.lines);
        EXPECT_EQ(Count(kFigTypTri), c.tris);
        ExpectAllCCW();
        for (int i = 0; i < fig.Fig3DN(); ++i) {
            for (int p = 0; p < 3; ++p) {
                EXPECT_LE(std::fabs(At(i).p[p].x), 0.5 + kEps);
                EXPECT_LE(std::fabs(At(i).p[p].y), 0.5 + kEps);
            }
        }
    }
}

// Each shape appends what MarkerRoom counted for it, drawn in segments and in bands alike, and
// a shape the setting does not name appends nothing either way.
TEST_F(Tessellation, MarkersAppendWhatTheirRoomCounts) {
    conv.Settings.TenSize = 2;
    // Division by length makes the circles' counts follow their radius.
    for (int arcMode = 0; arcMode <= 2; arcMode += 2)
        for (int type = -1; type <= 8; ++type) {
            for (const double band : {0.0, 0.25}) {
                SCOPED_TRACE(testing::Message() << arcMode << " " << type << " " << band);
                conv.Settings.ArcSepType = arcMode;
                conv.Settings.ArcSepLen = 0.05;
                fig.Fig3DClear();
                conv.Settings.TenType = type;
                // The last argument is a band width: 0 draws segments, 0.25 draws bands, and
                // MarkerRoom is asked for the matching kind.
                conv.DataTransSubTen(3, 4, 10, 1, 2, band);
                TFigRoom drawn;
                for (int i = 0; i < fig.Fig3DN(); ++i)
                    drawn.Add(1, FigCornerCount(At(i).typ));
                const TFigRoom room = conv.MarkerRoom(band > 0);
                EXPECT_EQ(drawn.entries, room.entries);
                EXPECT_EQ(drawn.corners, room.corners);
                // Nothing is drawn exactly when the type falls outside 0 to 7.
                EXPECT_EQ(fig.Fig3DN() == 0, type < 0 || type > 7);
            }
        }
}

TEST_F(Tessellation, MarkerScale) {
    // The default marker is a cross of two lines, each one unit long at scale 1.
    conv.DataTransSubTen(0, 1, 1, 0, 0);
    ExpectPoint(At(0).p[0], -0.5, 0);
    ExpectPoint(At(0).p[1], 0.5, 0);
    ExpectPoint(At(1).p[0], 0, 0.5);
    ExpectPoint(At(1).p[1], 0, -0.5);
    fig.Fig3DClear();
    // At scale 100, the centre (2,3) becomes (200,300) and each arm reaches 50.
    conv.DataTransSubTen(0, 1, 100, 2, 3);
    ExpectPoint(At(0).p[0], 150, 300);
    ExpectPoint(At(0).p[1], 250, 300);
    ExpectPoint(At(1).p[0], 200, 350);
    ExpectPoint(At(1).p[1], 200, 250);
    fig.Fig3DClear();
    conv.Settings.TenType = 5;
    conv.Settings.TenSize = 2;
    // With size 2 and scale 10, type 5 draws a square with corners at ±10, split into two
    // triangles.
    conv.DataTransSubTen(0, 1, 10, 0, 0);
    ExpectPoint(At(0).p[0], -10, -10);
    ExpectPoint(At(0).p[2], 10, 10);
    ExpectPoint(At(1).p[2], -10, 10);
    fig.Fig3DClear();
    conv.Settings.TenType = 7;
    conv.Settings.TenSize = 1;
    conv.Settings.ArcSepType = 2;
    // In length mode, the tiny disc of type 7 falls to the least count, ArcSep2 triangles.
    conv.DataTransSubTen(0, 1, 1, 0, 0);
    EXPECT_EQ(Count(kFigTypTri), conv.Settings.ArcSep2);
    fig.Fig3DClear();
    // A NaN position appends nothing.
    conv.DataTransSubTen(0, 1, 1, std::numeric_limits<double>::quiet_NaN(), 0);
    EXPECT_EQ(fig.Fig3DN(), 0);
}

}  // namespace
}  // namespace velmora
