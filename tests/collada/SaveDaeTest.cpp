/*
 * Tests SaveDaeFile, which writes a TFigList of segments, triangles and quadrilaterals as a
 * COLLADA document with CRLF line ends. Entries are grouped into one geometry per layer and colour
 * key. The tests check the exact text, the ordering, the coordinate formatting, time stamps, a
 * created stamp taken from an older file, failures, and a raised stop. The fixture registers ten
 * colour keys, and Save writes through a fixed clock so that both stamps are predictable. When
 * xmllint or assimp is installed, SaveDaeTools also checks documents of several shapes against the
 * schema and against an importer's vertex and face counts.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "attr/GraAttribute.h"
#include "collada/SaveDae.h"
#include "geometry/Converter.h"
#include "geometry/FigList.h"
#include "support/RequireTool.h"
#include "support/TestFiles.h"

namespace velmora {
namespace {

using test::ReadBytes;
using test::TScopedTempDir;
using test::WriteBytes;

// The fixed moment that every Save stamps as both created and modified, unless an old file
// supplies created.
const TDaeTime kNow{2011, 3, 5, 14, 7, 9};
const TDaeClock kClock = [] { return kNow; };

// The expected texts are written with bare "\n"; this turns each into "\r\n" to match the
// documents. The inputs hold no "\r", which would otherwise be doubled.
std::string Crlf(std::string_view s) {
    std::string out;
    for (char c : s) {
        if (c == '\n') out += '\r';
        out += c;
    }
    return out;
}

// Segments lie in the z = 0 plane.
void AddLine(TFigList& fig, int lay, int col, double x1, double y1, double x2, double y2) {
    const T3Dpoint p[2] = {{x1, y1, 0}, {x2, y2, 0}};
    fig.Fig3DAdd(lay, col, kFigTypLine, p, 2);
}

// Coordinates are in the list's units: at scale 1 the document multiplies by 0.001, so 1000 is
// written as 1.000000000.
void AddTri(TFigList& fig, int lay, int col) {
    const T3Dpoint p[3] = {{0, 0, 0}, {1000, 0, 0}, {0, 1000, 0}};
    fig.Fig3DAdd(lay, col, kFigTypTri, p, 3);
}

// A 2000 by 1000 rectangle, which the document writes as two triangles over its four vertices.
void AddSqr(TFigList& fig, int lay, int col) {
    const T3Dpoint p[4] = {{0, 0, 0}, {2000, 0, 0}, {2000, 1000, 0}, {0, 1000, 0}};
    fig.Fig3DAdd(lay, col, kFigTypSqr, p, 4);
}

// Text of the geometry with id g, from its opening line to its closing one.
std::string GeometryText(const std::string& doc, const std::string& g) {
    // The two-space indent matches only the geometry's own line, not a url or instance that names
    // the same id.
    const size_t b = doc.find("  <geometry id=\"" + g + "\"");
    if (b == std::string::npos) return {};
    const size_t e = doc.find("  </geometry>\r\n", b);
    // 15 is the length of "  </geometry>\r\n", so the returned text ends with that line.
    return doc.substr(b, e + 15 - b);
}

class SaveDae : public ::testing::Test {
  protected:
    TScopedTempDir dir;
    TFigList fig;
    std::string error;

    // Keys 1 to 10 all get the same colour; the effect colour in kSegmentDocument comes from this
    // value. Only keys that an entry uses get an effect and a material.
    SaveDae() {
        for (int k = 1; k <= 10; ++k)
            fig.FigColKeyAdd(0x804020);
    }
    // Writes with an empty TSceneInfo and the fixed clock, expects Written, and returns the file's
    // bytes.
    std::string Save(double scale = 1, const std::string& name = "out.dae") {
        const std::string dst = dir.File(name);
        EXPECT_EQ(SaveDaeFile(dst, fig, scale, TSceneInfo{}, error, kClock), TSaveResult::Written)
            << error;
        return ReadBytes(dst);
    }
};

// The complete expected output for one segment from (0,0) to (1000,0) on layer 0 with key 2, at
// scale 1.
constexpr std::string_view kSegmentDocument = R"(<?xml version="1.0" encoding="utf-8"?>
<COLLADA xmlns="http://www.collada.org/2005/11/COLLADASchema" version="1.4.1">
<asset>
  <contributor>
    <author>Kestrin</author>
    <authoring_tool>VELMORA</authoring_tool>
    
  </contributor>
  <created>2011-03-05T14:07:09Z</created>
  <modified>2011-03-05T14:07:09Z</modified>
  <revision>1.0</revision>
  <up_axis>Z_UP</up_axis>
</asset>
<library_effects>
  <effect id="ColorID2">
    <profile_COMMON>
      <technique sid="COMMON">
        <lambert>
          <diffuse>
            <color>0.125 0.25 0.501 1</color>
          </diffuse>
        </lambert>
      </technique>
    </profile_COMMON>
  </effect>
</library_effects>
<library_materials>
  <material id="DefColor2">
    <instance_effect url="#ColorID2" />
  </material>
</library_materials>
<library_geometries>
  <geometry id="layer0-C2" name="layer0-C2">
    <mesh>
      <source id="layer0-C2-Pos">
        <float_array id="layer0-C2-Pos-array" count="6">
          0.000000000 0.000000000 0.000000000 1.000000000 0.000000000 0.000000000
        </float_array>
        <technique_common>
          <accessor source="#layer0-C2-Pos-array" count="2" stride="3">
            <param name="X" type="float" />
            <param name="Y" type="float" />
            <param name="Z" type="float" />
          </accessor>
        </technique_common>
      </source>
      <vertices id="layer0-C2-Vtx">
        <input semantic="POSITION" source="#layer0-C2-Pos" />
      </vertices>
      <lines count="1" material="Color2">
        <input offset="0" semantic="VERTEX" source="#layer0-C2-Vtx" />
        <p>0 1</p>
      </lines>
    </mesh>
  </geometry>
</library_geometries>
<library_visual_scenes>
  <visual_scene id="DefaultScene">
    <node id="Layer0" name="Layer0">
      <instance_geometry url="#layer0-C2">
        <bind_material>
          <technique_common>
            <instance_material symbol="Color2" target="#DefColor2" />
          </technique_common>
        </bind_material>
      </instance_geometry>
    </node>
  </visual_scene>
</library_visual_scenes>
<scene>
  <instance_visual_scene url="#DefaultScene" />
</scene>
</COLLADA>
)";

// A triangle and a rectangle on layer 17, key 5: 3 + 4 = 7 vertices and 21 floats. The rectangle
// becomes triangles 3 4 5 and 3 5 6, and each vertex carries a normal.
constexpr std::string_view kFaceGeometry = R"(  <geometry id="layer17-C5" name="layer17-C5">
    <mesh>
      <source id="layer17-C5-Pos">
        <float_array id="layer17-C5-Pos-array" count="21">
          0.000000000 0.000000000 0.000000000 1.000000000 0.000000000 0.000000000 0.000000000 1.000000000 0.000000000
          0.000000000 0.000000000 0.000000000 2.000000000 0.000000000 0.000000000 2.000000000 1.000000000 0.000000000 0.000000000 1.000000000 0.000000000
        </float_array>
        <technique_common>
          <accessor source="#layer17-C5-Pos-array" count="7" stride="3">
            <param name="X" type="float" />
            <param name="Y" type="float" />
            <param name="Z" type="float" />
          </accessor>
        </technique_common>
      </source>
      <source id="layer17-C5-Normal">
        <float_array id="layer17-C5-Normal-array" count="21">
          0.000000000 0.000000000 0.001000000 0.000000000 0.000000000 0.001000000 0.000000000 0.000000000 0.001000000
          0.000000000 0.000000000 0.001000000 0.000000000 0.000000000 0.001000000 0.000000000 0.000000000 0.001000000 0.000000000 0.000000000 0.001000000
        </float_array>
        <technique_common>
          <accessor source="#layer17-C5-Normal-array" count="7" stride="3">
            <param name="X" type="float"/>
            <param name="Y" type="float"/>
            <param name="Z" type="float"/>
          </accessor>
        </technique_common>
      </source>
      <vertices id="layer17-C5-Vtx">
        <input semantic="POSITION" source="#layer17-C5-Pos" />
        <input semantic="NORMAL" source="#layer17-C5-Normal" />
      </vertices>
      <triangles count="3" material="Color5">
        <input offset="0" semantic="VERTEX" source="#layer17-C5-Vtx" />
        <p>
        0 1 2
        3 4 5 3 5 6
        </p>
      </triangles>
    </mesh>
  </geometry>
)";

TEST_F(SaveDae, OneSegmentGivesTheWholeDocument) {
    AddLine(fig, 0, 2, 0, 0, 1000, 0);
    EXPECT_EQ(Save(), Crlf(kSegmentDocument));
}

// A document many write buffers long reaches the file whole, its parts in order, and the
// entries of a group, scattered over the list, in list order.
TEST_F(SaveDae, ALongDocumentIsWrittenWholeAndInOrder) {
    // Alternating layers 0 and 1 scatters each geometry's entries over the whole list.
    constexpr int kSegments = 60000;
    for (int i = 0; i < kSegments; ++i)
        AddLine(fig, i % 2, 2, i, 0.5 * i, i + 1, 7);
    // Scale 1000 times 0.001 gives a factor of 1, so each expected line is just the input written
    // with "%.9f".
    const std::string doc = Save(1000);
    for (int lay = 0; lay < 2; ++lay) {
        SCOPED_TRACE(lay);
        const std::string g = GeometryText(doc, "layer" + std::to_string(lay) + "-C2");
        // Moves to the first coordinate line, just after the float_array's opening line.
        size_t at = g.find("\r\n", g.find("-Pos-array")) + 2;
        char line[160];
        // Each layer takes every other segment, and they must appear in list order.
        for (int i = lay; i < kSegments; i += 2) {
            const int n = std::snprintf(line, sizeof line,
                                        "          %.9f %.9f 0.000000000 %.9f 7.000000000 "
                                        "0.000000000\r\n",
                                        double(i), 0.5 * i, double(i + 1));
            ASSERT_EQ(g.compare(at, static_cast<size_t>(n), line), 0) << i;
            at += static_cast<size_t>(n);
        }
        // Each layer holds 30000 segments, so its last one uses vertices 59998 and 59999.
        EXPECT_NE(g.find("<p>59998 59999</p>"), std::string::npos);
    }
    EXPECT_TRUE(doc.ends_with("</COLLADA>\r\n"));
}

TEST_F(SaveDae, FactorScalesCoordinates) {
    AddLine(fig, 0, 2, 0, 0, 1000, 0);
    // With factor 1000 × 0.001 = 1, the end at 1000 is written as 1000.000000000.
    EXPECT_NE(Save(1000).find("\r\n          0.000000000 0.000000000 0.000000000 1000.000000000 "
                              "0.000000000 0.000000000\r\n"),
              std::string::npos);
}

TEST_F(SaveDae, TriangleAndQuadrilateralHaveOneNormalPerVertex) {
    AddTri(fig, 17, 5);
    AddSqr(fig, 17, 5);
    EXPECT_EQ(GeometryText(Save(), "layer17-C5"), Crlf(kFaceGeometry));
}

// A segment comes first in the list, yet the triangle takes indices 0 1 2 and the segments follow
// it as 3 4 and 5 6, still in list order.
TEST_F(SaveDae, SegmentsAfterFacesContinueTheIndexAndGetUpNormals) {
    AddLine(fig, 3, 1, 0, 0, 1000, 0);
    AddTri(fig, 3, 1);
    AddLine(fig, 3, 1, 0, 0, 0, 1000);
    const std::string g = GeometryText(Save(), "layer3-C1");
    const std::string up = "0.000000000 0.000000000 0.001000000";
    // 21 normal floats: all 7 vertices, the segments' included, get the same up normal, three per
    // line for the triangle and then two per line.
    EXPECT_NE(
        g.find("count=\"21\">\r\n          " + up + " " + up + " " + up + "\r\n          " + up +
               " " + up + "\r\n          " + up + " " + up + "\r\n        </float_array>"),
        std::string::npos);
    EXPECT_NE(g.find("<p>\r\n        0 1 2\r\n        </p>"), std::string::npos);
    EXPECT_NE(g.find("<p>3 4</p>"), std::string::npos);
    EXPECT_NE(g.find("<p>5 6</p>"), std::string::npos);
    EXPECT_LT(g.find("<p>3 4</p>"), g.find("<p>5 6</p>"));
}

// The same list in the compact style puts both segments in one <lines> element and adds a unit
// line.
TEST_F(SaveDae, CompactDocumentPutsAllSegmentsInOneElementAndStatesMetres) {
    AddLine(fig, 3, 1, 0, 0, 1000, 0);
    AddTri(fig, 3, 1);
    AddLine(fig, 3, 1, 0, 0, 0, 1000);
    const std::string plain = Save();
    const std::string dst = dir.File("compact.dae");
    ASSERT_EQ(SaveDaeFile(dst, fig, 1, TSceneInfo{}, error, kClock, TDaeStyle::Compact),
              TSaveResult::Written);
    const std::string compact = ReadBytes(dst);
    const std::string lines =
        "      <lines count=\"2\" material=\"Color1\">\r\n"
        "        <input offset=\"0\" semantic=\"VERTEX\" "
        "source=\"#layer3-C1-Vtx\" />\r\n"
        "        <p>\r\n        3 4\r\n        5 6\r\n        </p>\r\n"
        "      </lines>\r\n    </mesh>";
    EXPECT_NE(compact.find(lines), std::string::npos) << compact;
    const std::string unit =
        "  <revision>1.0</revision>\r\n  <unit name=\"meter\" meter=\"1\"/>\r\n"
        "  <up_axis>";
    EXPECT_NE(compact.find(unit), std::string::npos);
    EXPECT_EQ(plain.find("<unit"), std::string::npos);
    // Up to the segments the two documents are the same, but for the unit line.
    std::string head = compact;
    // Removes the unit line, so that everything before the first <lines> can be compared byte for
    // byte.
    const size_t at = head.find("  <unit");
    head.erase(at, head.find('\n', at) + 1 - at);
    const size_t cut = plain.find("      <lines");
    EXPECT_EQ(head.substr(0, cut), plain.substr(0, cut));
}

// A geometry with segments only carries no normal source and no <triangles>.
TEST_F(SaveDae, SegmentOnlyLayerHasNoNormalsAndNoTriangles) {
    AddLine(fig, 4, 3, 0, 0, 1, 1);
    const std::string g = GeometryText(Save(), "layer4-C3");
    ASSERT_FALSE(g.empty());
    EXPECT_EQ(g.find("Normal"), std::string::npos);
    EXPECT_EQ(g.find("<triangles"), std::string::npos);
}

// Expected order: effects, then materials by key, then geometries by layer and then key, then one
// node per layer with its instances.
TEST_F(SaveDae, KeysAndLayersInAscendingOrderWhateverTheListOrder) {
    AddLine(fig, 9, 7, 0, 0, 1, 1);
    AddLine(fig, 2, 3, 0, 0, 1, 1);
    AddLine(fig, 9, 1, 0, 0, 1, 1);
    AddLine(fig, 2, 7, 0, 0, 1, 1);
    const std::string doc = Save();
    const std::vector<std::string> order = {
        "id=\"ColorID1\"",    "id=\"ColorID3\"",  "id=\"ColorID7\"",    "id=\"DefColor1\"",
        "id=\"DefColor3\"",   "id=\"DefColor7\"", "id=\"layer2-C3\"",   "id=\"layer2-C7\"",
        "id=\"layer9-C1\"",   "id=\"layer9-C7\"", "id=\"Layer2\"",      "url=\"#layer2-C3\"",
        "url=\"#layer2-C7\"", "id=\"Layer9\"",    "url=\"#layer9-C1\"", "url=\"#layer9-C7\""};
    size_t at = 0;
    // Each search starts where the previous match was found, so every string must come after the
    // one before it.
    for (const std::string& s : order) {
        SCOPED_TRACE(s);
        const size_t found = doc.find(s, at);
        ASSERT_NE(found, std::string::npos);
        at = found;
    }
}

// Layer 300, layer -1, key 0 and key 6000 all end up in layer0-C1.
TEST_F(SaveDae, OutOfRangeEntriesAreWrittenWhereTheyAreCounted) {
    AddLine(fig, 300, 0, 0, 0, 1000, 0);
    AddLine(fig, -1, 6000, 0, 0, 0, 1000);
    const std::string doc = Save();
    const std::string g = GeometryText(doc, "layer0-C1");
    // Count 12 is 4 vertices × 3, and the second segment's indices are 2 3.
    EXPECT_NE(g.find("-Pos-array\" count=\"12\">\r\n          0.000000000 0.000000000 0.000000000 "
                     "1.000000000 0.000000000 0.000000000\r\n"),
              std::string::npos);
    EXPECT_NE(g.find("<p>2 3</p>"), std::string::npos);
    EXPECT_NE(doc.find("url=\"#layer0-C1\""), std::string::npos);
}

// Importers refuse a document without a scene, and the schema empty libraries and scenes.
TEST_F(SaveDae, EmptyListGivesTheDrawingsNodeAlone) {
    // With no entries, the visual scene holds only the Drawing node, and no library but the scene
    // is written.
    const std::string doc = Save();
    const std::string tail =
        "</asset>\r\n<library_visual_scenes>\r\n  <visual_scene id=\"DefaultScene\">\r\n"
        "    <node id=\"Drawing\" />\r\n  </visual_scene>\r\n</library_visual_scenes>\r\n"
        "<scene>\r\n  <instance_visual_scene url=\"#DefaultScene\" />\r\n</scene>\r\n"
        "</COLLADA>\r\n";
    ASSERT_GE(doc.size(), tail.size());
    EXPECT_EQ(doc.substr(doc.size() - tail.size()), tail);
}

// Position text equals "%.9f" for every magnitude, negative zero included; NaN and infinity
// become 0.
TEST_F(SaveDae, CoordinatesMatchNineDecimalFixedPoint) {
    // Covers signed zero, values at the ninth-decimal rounding boundary, integers past 2^53, the
    // largest finite double and the smallest denormal.
    std::vector<double> values = {0.0,
                                  -0.0,
                                  -1e-12,
                                  5e-10,
                                  1.5e-9,
                                  2.5e-9,
                                  0.1234567895,
                                  123.4567890125,
                                  999999.9999999995,
                                  1e6,
                                  -1e6 - 0.5,
                                  9.007199254740993e15,
                                  5e17,
                                  1e18,
                                  -1e20,
                                  1.7976931348623157e308,
                                  std::numeric_limits<double>::denorm_min()};
    // A fixed seed keeps the 6000 random values the same on every run.
    std::mt19937_64 rng(7);
    for (int i = 0; i < 3000; ++i) {
        const double mant = std::uniform_real_distribution<double>(-1, 1)(rng);
        // The exponent runs from -14 to 25, so magnitudes range from below the ninth decimal to
        // far above it.
        const int exp = static_cast<int>(rng() % 40) - 14;
        values.push_back(mant * std::pow(10.0, exp));
        // Six-decimal values plus 5e-10 probe how the last digit is rounded.
        values.push_back(std::round(mant * 1e6) / 1e6 + 5e-10);
    }
    // Each pair of values becomes one segment's start, ending at the origin; with an even count
    // every value is used.
    for (size_t i = 0; i + 1 < values.size(); i += 2) {
        AddLine(fig, 0, 1, values[i], values[i + 1], 0, 0);
    }
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // Put on layer 1 so that layer 0 holds only finite coordinates; the test expects NaN and both
    // infinities to be written as 0.
    AddLine(fig, 1, 1, nan, inf, -inf, 0);
    const std::string doc = Save(1000);

    const std::string g = GeometryText(doc, "layer0-C1");
    size_t at = g.find("count=\"");
    at = g.find("\r\n", at) + 2;
    std::vector<char> buf(400);
    // Fig3DN() - 1 leaves out the NaN entry, which was added last, so each remaining entry gives
    // one six-number line on layer 0.
    for (int i = 0; i < fig.Fig3DN() - 1; ++i) {
        const size_t end = g.find("\r\n", at);
        const std::string line = g.substr(at, end - at);
        at = end + 2;
        // Nine spaces, with each number preceded by one more, give the ten-space indent of
        // coordinate lines.
        std::string expected = "         ";
        for (int c = 0; c < 2; ++c) {
            for (double v : {fig.Fig3D(i).p[c].x, fig.Fig3D(i).p[c].y, fig.Fig3D(i).p[c].z}) {
                const double x = v * (1000 * 0.001);
                std::snprintf(buf.data(), buf.size(), "%.9f", x);
                expected += " ";
                expected += buf.data();
            }
        }
        ASSERT_EQ(line, expected) << i;
    }
    EXPECT_NE(GeometryText(doc, "layer1-C1")
                  .find("          0.000000000 0.000000000 0.000000000 0.000000000 0.000000000 "
                        "0.000000000\r\n"),
              std::string::npos);
    EXPECT_EQ(doc.find("nan"), std::string::npos);
    EXPECT_EQ(doc.find("inf"), std::string::npos);
}

TEST(SaveDaeTime, TimeText) {
    EXPECT_EQ(DaeTimeText(kNow), "2011-03-05T14:07:09Z");
    // The year is padded to four digits.
    EXPECT_EQ(DaeTimeText({987, 12, 31, 23, 59, 58}), "0987-12-31T23:59:58Z");
    // The text of any time is 20 characters long, as in "2011-03-05T14:07:09Z".
    EXPECT_EQ(DaeTimeText(LocalDaeTime()).size(), 20u);
}

struct TCreatedCase {
    const char* old;
    const char* created;
};

TEST_F(SaveDae, CreatedIsCarriedOverFromAnOldFile) {
    // The cases show the rule: the first created stamp wins, the tag's letter case is ignored and
    // spaces inside are dropped. An empty stamp, one on a line indented after a break, one holding
    // 0xFF, 0x7F or '&', or a file without a stamp all fall back to the clock.
    const TCreatedCase cases[] = {
        {"<x>\r\n  <created>2001-02-03T04:05:06Z</created>\r\n<created>x</created>\r\n",
         "2001-02-03T04:05:06Z"},
        {"<CREATED> 2001-02-03 T04:05:06Z </CREATED>\n", "2001-02-03T04:05:06Z"},
        {"<Created>\r\n2002-01-01T00:00:00Z</Created>\r\n", "2002-01-01T00:00:00Z"},
        {"<Created>\r\n  2002-01-01T00:00:00Z</Created>\r\n", "2011-03-05T14:07:09Z"},
        {"<created>\r2003-01-01T00:00:00Z\r", "2003-01-01T00:00:00Z"},
        {"<created>\n", "2011-03-05T14:07:09Z"},
        {"<created></created>\n", "2011-03-05T14:07:09Z"},
        {"<created>2001-02-03T04:05:06.5+09:00</created>\n", "2001-02-03T04:05:06.5+09:00"},
        {"<created>2001\xFF-02</created>\n", "2011-03-05T14:07:09Z"},
        {"<created>2001\x7F-02</created>\n", "2011-03-05T14:07:09Z"},
        {"no stamp here\n", "2011-03-05T14:07:09Z"},
        {"<created>a&b</created>\n", "2011-03-05T14:07:09Z"},
        {"", "2011-03-05T14:07:09Z"},
    };
    for (const TCreatedCase& c : cases) {
        SCOPED_TRACE(c.old);
        const std::string dst = dir.File("old.dae");
        // The old file sits at the destination path and is replaced by the save.
        WriteBytes(dst, c.old);
        const std::string doc = Save(1, "old.dae");
        EXPECT_NE(doc.find(std::string("\r\n  <created>") + c.created + "</created>\r\n"),
                  std::string::npos);
        // Modified is always the clock's time.
        EXPECT_NE(doc.find("<modified>2011-03-05T14:07:09Z</modified>"), std::string::npos);
    }
}

// Both a path in a missing folder and a path that names a folder give CannotCreate with a message,
// and the folder is left in place.
TEST_F(SaveDae, UncreatableFileIsReported) {
    AddLine(fig, 0, 1, 0, 0, 1, 1);
    const std::string missing = dir.File("no/such/folder/out.dae");
    EXPECT_EQ(SaveDaeFile(missing, fig, 1, TSceneInfo{}, error, kClock), TSaveResult::CannotCreate);
    EXPECT_FALSE(error.empty());
    std::filesystem::create_directory(dir.Path() / "folder.dae");
    error.clear();
    EXPECT_EQ(SaveDaeFile(dir.File("folder.dae"), fig, 1, TSceneInfo{}, error, kClock),
              TSaveResult::CannotCreate);
    EXPECT_FALSE(error.empty());
    EXPECT_TRUE(std::filesystem::is_directory(dir.Path() / "folder.dae"));
}

// A stop raised while the document is written ends it as a failure and leaves no file; the
// list grows no further once it is raised.
TEST_F(SaveDae, RaisedStopEndsTheWriteAndTheConversion) {
    AddLine(fig, 0, 1, 0, 0, 1, 1);
    // A stop raised before the call makes the write fail, and no file is left.
    TStopFlag stop{true};
    EXPECT_EQ(SaveDaeFile(dir.File("out.dae"), fig, 1, TSceneInfo{}, error, kClock,
                          TDaeStyle::Plain, &stop),
              TSaveResult::Failed);
    EXPECT_FALSE(std::filesystem::exists(dir.Path() / "out.dae"));

    TFigList list;
    // A list given a stop flag throws TStopped on each add while the flag is raised; once cleared,
    // adds succeed again.
    list.Stop = &stop;
    const T3Dpoint p[2] = {{0, 0, 0}, {1, 1, 0}};
    EXPECT_THROW(list.Fig3DAdd(0, 1, kFigTypLine, p, 2), TStopped);
    stop = false;
    list.Fig3DAdd(0, 1, kFigTypLine, p, 2);
    EXPECT_EQ(list.Fig3DN(), 1);
}

struct TDocCase {
    const char* name;
    // The counts give the importer's expected totals: 3 vertices per face and 2 per segment.
    int faces;  // triangles, a quadrilateral counting two
    int segments;
};

// Documents of several shapes, each checked against the schema and read by a real importer.
class SaveDaeTools : public SaveDae {
  protected:
    // Each shape is saved in both styles, and the list is reused: it is cleared before mixed and
    // before curves, but outofrange adds one segment to the curves list.
    std::vector<std::pair<TDocCase, std::string>> Documents() {
        std::vector<std::pair<TDocCase, std::string>> docs;
        const auto save = [&](TDocCase c) {
            const std::string dst = dir.File(std::string(c.name) + ".dae");
            EXPECT_EQ(SaveDaeFile(dst, fig, 1, TSceneInfo{}, error, kClock), TSaveResult::Written);
            docs.push_back({c, dst});
            // The compact document must give importers the same vertices and faces.
            const std::string compact = dir.File(std::string(c.name) + "-compact.dae");
            EXPECT_EQ(SaveDaeFile(compact, fig, 1, TSceneInfo{}, error, kClock, TDaeStyle::Compact),
                      TSaveResult::Written);
            docs.push_back({c, compact});
        };
        save({"empty", 0, 0});
        AddLine(fig, 0, 2, 0, 0, 1000, 0);
        save({"segment", 0, 1});
        fig.Fig3DClear();
        AddTri(fig, 17, 5);
        AddSqr(fig, 17, 5);
        AddLine(fig, 17, 5, 0, 0, 5, 5);
        AddLine(fig, 3, 2, 0, 0, 5, 5);
        save({"mixed", 3, 2});
        fig.Fig3DClear();
        TgraAttribute att;
        TConverter conv(fig, att);
        const double pi = 3.14159265358979323846;
        // These five arc calls and the point call below are expected to give 71 faces and 12
        // segments in all.
        conv.DataTransSubArc1(1, 1, 100, 0, 0, 5, 0.5, 0.3, 0, 2 * pi);
        conv.DataTransSubArc2(1, 2, 100, 20, 0, 5, 1, 0, 0, pi);
        conv.DataTransSubArc3(2, 3, 100, 40, 0, 5, 1, 0, 0, -pi / 2);
        conv.DataTransSubArc4(2, 3, 100, 60, 0, 5, 1, 0, 0, pi / 3);
        conv.DataTransSubArc5(255, 4, 100, 80, 0, 5, 1, 3, 1, 0, 0, 2 * pi);
        conv.Settings.TenType = 7;
        conv.DataTransSubTen(254, 5266, 100, 1, 1);
        save({"curves", 12 + 11 + 12 + 24 + 12, 12});
        AddLine(fig, 300, 0, 0, 0, 1, 1);
        save({"outofrange", 12 + 11 + 12 + 24 + 12, 13});
        return docs;
    }
};

TEST_F(SaveDaeTools, DocumentsValidateAgainstTheSchema) {
    if (!test::RequireShellCommand("xmllint")) return;
    const std::string schema = test::SchemaFile().string();
    for (const auto& [c, file] : Documents()) {
        SCOPED_TRACE(c.name);
        const test::TCommandResult r =
            test::RunCommand("xmllint --noout --schema '" + schema + "' '" + file + "' 2>&1");
        EXPECT_EQ(r.status, 0) << r.out;
    }
}

TEST_F(SaveDaeTools, ImporterReadsTheExpectedVerticesAndFaces) {
    if (!test::RequireShellCommand("assimp")) return;
    for (const auto& [c, file] : Documents()) {
        // The empty documents have nothing to count, so only the schema test uses them.
        if (c.faces + c.segments == 0) continue;
        SCOPED_TRACE(c.name);
        const test::TCommandResult r = test::RunCommand("assimp info '" + file + "' -r 2>&1");
        ASSERT_EQ(r.status, 0) << r.out;
        // Reads the integer after a label at the start of a line in assimp's output, or returns -1
        // when the label is missing.
        const auto number = [&](const std::string& label) {
            const size_t at = r.out.find("\n" + label);
            if (at == std::string::npos) return -1L;
            return std::strtol(r.out.c_str() + at + 1 + label.size(), nullptr, 10);
        };
        // Vertices are not shared: for mixed, 3 × 3 + 2 × 2 = 13 vertices and 5 faces.
        EXPECT_EQ(number("Vertices:"), 3L * c.faces + 2L * c.segments) << r.out;
        EXPECT_EQ(number("Faces:"), static_cast<long>(c.faces + c.segments)) << r.out;
    }
}

}  // namespace
}  // namespace velmora
