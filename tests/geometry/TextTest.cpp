#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <limits>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "attr/GraAttribute.h"
#include "geometry/Converter.h"
#include "geometry/FigList.h"
#include "geometry/Glyphs.h"
#include "geometry/TextLayout.h"
#include "jwc/JwkData.h"
#include "jww/JwsData.h"
#include "jww/JwwData.h"
#include "support/JwcEncoder.h"
#include "support/JwwEncoder.h"
#include "support/RequireTool.h"
#include "support/TestFiles.h"

namespace velmora {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

std::vector<std::byte> Buffer(const std::string& bytes) {
    const auto* p = reinterpret_cast<const std::byte*>(bytes.data());
    return std::vector<std::byte>(p, p + bytes.size());
}

TEntJwwAttr Att(uint16_t color, uint16_t layer, uint16_t flags = 0) {
    return {0, 1, color, 0, layer, 0, flags};
}

// A text whose stored end E lies where its layout ends, as the program stores it.
TEntJwwMoji Text(const std::string& str, double x, double y, double deg, double sizeX, double sizeY,
                 TEntJwwAttr att, const std::string& font = "ＭＳ ゴシック") {
    TEntJwwMoji m{att, x, y, x, y, 0, sizeX, sizeY, 0, deg, font, str};
    TCp932Widths widths;
    if (const auto f = TextFrameOf(m)) {
        const double len = TextLayoutLength(str, f->w, f->d, widths);
        m.end_x = x + len * f->ux;
        m.end_y = y + len * f->uy;
    }
    return m;
}

TEntJwwMoji EndingAt(TEntJwwMoji m, double x, double y) {
    m.end_x = x;
    m.end_y = y;
    return m;
}

struct TBox {
    double x0 = kInf, y0 = kInf, x1 = -kInf, y1 = -kInf;
    void Add(double x, double y) {
        x0 = std::min(x0, x);
        y0 = std::min(y0, y);
        x1 = std::max(x1, x);
        y1 = std::max(y1, y);
    }
    // Lies in cells (give or take a twentieth of the test's sizes).
    void ExpectInside(const TBox& cells) const {
        EXPECT_GE(x0, cells.x0 - 0.2);
        EXPECT_GE(y0, cells.y0 - 0.2);
        EXPECT_LE(x1, cells.x1 + 0.2);
        EXPECT_LE(y1, cells.y1 + 0.2);
    }
};

struct TextConversion : ::testing::Test {
    TFigList fig;
    TgraAttribute att;
    TConverter conv{fig, att};
    TJwwData jww;
    std::unique_ptr<TFont> gothic;
    std::unique_ptr<TGlyphCache> glyphs;

    void SetUp() override {
        std::ifstream in("/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf", std::ios::binary);
        if (!test::RequireTool("the IPA fonts (fonts-ipafont-gothic, fonts-ipafont-mincho)",
                               static_cast<bool>(in)))
            return;
        gothic =
            std::make_unique<TFont>(std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {}));
        glyphs = std::make_unique<TGlyphCache>(gothic.get(), gothic.get());
        PrepareAttributesAtStartup(att);
        conv.SetGlyphs(glyphs.get());
        conv.Settings.Texts = true;
    }

    void Read(const test::TJwwWriter& w) {
        ASSERT_TRUE(jww.FileInBytes(Buffer(w.Bytes()))) << jww.Error().Words;
        ResetAttributesForJwwFile(att);
        jww.FileColorSet(att);
        jww.SetGAttLayer(att);
    }
    // Converts what was read; the list must never move while it fills.
    void Convert() {
        conv.DataTransJWW(jww);
        EXPECT_EQ(fig.Fig3DMoves(), 0);
    }

    // The bounds of each layer's primitives, triangles checked counter-clockwise on the way.
    std::map<int, TBox> Boxes() const {
        std::map<int, TBox> boxes;
        for (int i = 0; i < fig.Fig3DN(); ++i) {
            const T3DdataField f = fig.Fig3D(static_cast<size_t>(i));
            for (int c = 0; c < FigCornerCount(f.typ); ++c)
                boxes[f.lay].Add(f.p[c].x, f.p[c].y);
            EXPECT_TRUE(f.typ != kFigTypTri || TFigList::FigFaceNormal(f).z > 0) << f.lay;
        }
        return boxes;
    }
};

// Each writing mode lays its glyphs in its cells: a square fills most of them, a stroke "一"
// runs across the page (stroke 1) or up it (stroke 2). Cells of full-width characters are 3
// wide and 4 high unless the sizes say otherwise. Outlines keep to the same cells. Texts are
// drawn as printed: vertical writing stands upright in any face, codes are not drawn,
// superscripts and subscripts are smaller and off the baseline, and a text ends at its stored
// end E.
TEST_F(TextConversion, OneTextPerWritingModeFillsItsCells) {
    struct TMode {
        const char* name;
        TEntJwwMoji text;
        TBox cells;
        int stroke;
    };
    const std::string vt = "@ＭＳ ゴシック";
    const TMode modes[] = {
        {"along x", Text("■■", 10, 20, 0, 3, 4, Att(2, 1)), {10, 20, 16, 24}, 0},
        {"turned a quarter", Text("■■", 10, 20, 90, 3, 4, Att(2, 2)), {6, 20, 10, 26}, 0},
        {"sizes exchanged", Text("■■", 10, 20, 0, 4, 3, Att(2, 3, 0x20)), {10, 20, 16, 24}, 0},
        {"mirrored width", Text("■■", 10, 20, 0, -3, 4, Att(2, 4)), {4, 20, 10, 24}, 0},
        {"one-byte halves", Text("II", 10, 20, 0, 3, 4, Att(2, 5)), {10, 20, 13, 24}, 0},
        {"vertical face", Text("■■", 10, 20, -90, 3, 4, Att(2, 6, 0x20), vt), {10, 12, 13, 20}, 0},
        {"upright stroke", Text("一", 10, 20, -90, 3, 4, Att(2, 7, 0x20), vt), {10, 16, 13, 20}, 1},
        {"lying stroke", Text("一", 10, 20, -90, 3, 4, Att(2, 8)), {10, 17, 14, 20}, 2},
        {"vertical, any face", Text("一", 10, 20, -90, 3, 4, Att(2, 9, 0x20)), {10, 16, 13, 20}, 1},
        {"fit code", Text("面積^8", 10, 20, 0, 3, 4, Att(2, 10)), {10, 20, 16, 24}, 0},
        {"superscript", Text("^u■", 10, 20, 0, 3, 4, Att(2, 11)), {10, 21.6, 11.8, 24}, 0},
        {"subscript", Text("^d■", 10, 20, 0, 3, 4, Att(2, 12)), {10, 19.4, 11.8, 21.8}, 0},
        {"stretched to E",
         EndingAt(Text("■■", 10, 20, 0, 3, 4, Att(2, 13)), 22, 20),
         {10, 20, 22, 24},
         0},
        {"squeezed to E",
         EndingAt(Text("■■■■", 10, 20, 0, 3, 4, Att(2, 14)), 16, 20),
         {10, 20, 16, 24},
         0},
        {"within 1 %",
         EndingAt(Text("■■", 10, 20, 0, 3, 4, Att(2, 15)), 16.05, 20),
         {10, 20, 16, 24},
         0},
    };
    test::TJwwWriter w;
    for (const TMode& m : modes)
        w.AddText(m.text);
    Read(w);
    for (const TTextShape shape : {TTextShape::Filled, TTextShape::Outline}) {
        conv.Settings.TextShape = shape;
        Convert();
        const auto boxes = Boxes();
        for (const TMode& m : modes) {
            SCOPED_TRACE(m.name);
            ASSERT_EQ(boxes.count(m.text.att.nLayer), 1u);
            const TBox& b = boxes.at(m.text.att.nLayer);
            b.ExpectInside(m.cells);
            const double wx = b.x1 - b.x0, wy = b.y1 - b.y0;
            if (m.stroke == 0) {
                EXPECT_GT(wx, 0.5 * (m.cells.x1 - m.cells.x0));
                EXPECT_GT(wy, 0.5 * (m.cells.y1 - m.cells.y0));
            } else {
                EXPECT_GT(m.stroke == 1 ? wx : wy, 3 * (m.stroke == 1 ? wy : wx));
            }
        }
    }
}

// Texts follow the object filters as the other entities do: their own text filter, hidden
// layers, the auxiliary colour, and dimensions for the value texts. Blocks give their texts.
// Image texts and empty texts give nothing, nor do the settings kept as texts of no length in
// the auxiliary colour, whatever the filters; a text takes its pen's key.
TEST_F(TextConversion, TextsFollowTheFilters) {
    test::TJwwWriter w;
    w.EntLay[3].aanLay = 0;  // hidden
    w.AddText(Text("A", 0, 0, 0, 3, 3, Att(2, 1)));
    w.AddText(Text("A", 0, 0, 0, 3, 3, Att(9, 2)));
    w.AddText(Text("A", 0, 0, 0, 3, 3, Att(2, 3)));
    TEntJwwSunpo dim;
    dim.att = dim.Sen.att = Att(2, 4);
    dim.Sen.end_x = 100;
    dim.Moji = Text("100", 40, 1, 0, 3, 3, Att(2, 5));
    w.AddDimension(dim);
    w.AddText(Text("^@BMpic,100,75", 0, 0, 0, 3, 3, Att(2, 6)));
    w.AddText(Text("", 0, 0, 0, 3, 3, Att(2, 7)));
    w.AddText(EndingAt(Text("Printer_Orientation = 0", 0, -1000, 0, 3, 3, Att(9, 9)), 0, -1000));
    w.AddText(EndingAt(Text("Printer_Orientation = 0", 0, -1000, 0, 3, 3, Att(2, 10)), 0, -1000));
    TEntJwwBlockDef def;
    def.nNumber = 1;
    test::AddMember(def, Text("B", 0, 0, 0, 3, 3, Att(2, 8)));
    w.AddBlockDef(def);
    w.AddBlock({Att(2, 8), 0, 0, 1, 1, 0, 1});

    struct TCase {
        const char* name;
        void (*set)(TConvertSettings&);
        std::set<int> layers;  // layers with text geometry
    };
    const TCase cases[] = {
        {"all", [](TConvertSettings&) {}, {1, 2, 3, 5, 8, 10}},
        {"texts off", [](TConvertSettings& s) { s.Texts = false; }, {}},
        {"hidden layers off", [](TConvertSettings& s) { s.CB1 = false; }, {1, 2, 5, 8, 10}},
        {"auxiliary off", [](TConvertSettings& s) { s.CB2 = false; }, {1, 3, 5, 8, 10}},
        {"dimensions off", [](TConvertSettings& s) { s.CB3 = false; }, {1, 2, 3, 8, 10}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        conv.Settings = TConvertSettings{};
        conv.Settings.Texts = true;
        c.set(conv.Settings);
        Read(w);
        Convert();
        std::set<int> layers;
        for (int i = 0; i < fig.Fig3DN(); ++i) {
            const T3DdataField f = fig.Fig3D(static_cast<size_t>(i));
            if (f.typ == kFigTypTri) {
                layers.insert(f.lay);
                EXPECT_EQ(f.col, f.lay == 2 ? 9 : 2);
            }
        }
        EXPECT_EQ(layers, c.layers);
        EXPECT_EQ(conv.TextTally().texts, c.layers.size());
    }
}

// Hostile texts give bounded geometry, never anything at the origin, and the glyph budget
// cuts a file short and says so. Each byte that starts no valid UTF-8 sequence is a character
// of its own, as it is wherever the program reads UTF-8.
TEST_F(TextConversion, HostileTextsStayBoundedAndTheBudgetCutsThemShort) {
    struct TCase {
        const char* name;
        TEntJwwMoji text;
        size_t characters;
    };
    const std::string longText(65535, 'W');
    const TCase cases[] = {
        {"65,535 characters", Text(longText, 100, 100, 0, 3, 3, Att(2, 1)), 65535},
        {"tiny sizes", Text("AB", 100, 100, 0, 1e-300, 1e-300, Att(2, 1)), 0},
        {"huge sizes", Text("AB", 100, 100, 0, 1e300, 1e300, Att(2, 1)), 2},
        {"no angle", Text("AB", 100, 100, kNaN, 3, 3, Att(2, 1)), 0},
        {"infinite angle", Text("AB", 100, 100, kInf, 3, 3, Att(2, 1)), 0},
        {"unpaired lead byte", Text("A\x81", 100, 100, 0, 3, 3, Att(2, 1)), 2},
        {"lone surrogate", Text("\xED\xA0\x80Z", 100, 100, 0, 3, 3, Att(2, 1)), 4},
        {"squeezed to nothing",
         EndingAt(Text("AB", 100, 100, 0, 3, 3, Att(2, 1)), 100 + 1e-12, 100), 0},
        {"stretched past the numbers",
         EndingAt(Text("AB", 100, 100, 0, 3, 3, Att(2, 1)), 1.7e308, 100), 0},
    };
    test::TJwwWriter w;
    w.AddText(Text("A", 0, 0, 0, 3, 3, Att(2, 1)));
    Read(w);
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        jww.EntMoji.assign(1, c.text);
        Convert();
        EXPECT_EQ(conv.TextTally().characters, c.characters);
        EXPECT_TRUE(conv.BudgetStop().empty());
        for (int i = 0; i < fig.Fig3DN(); ++i) {
            const T3DdataField f = fig.Fig3D(static_cast<size_t>(i));
            for (int k = 0; k < FigCornerCount(f.typ); ++k)
                ASSERT_TRUE(std::isfinite(f.p[k].x) && std::isfinite(f.p[k].y) && f.p[k].x != 0);
        }
    }
    conv.GlyphBudget = 1000;
    jww.EntMoji.assign(2, cases[0].text);
    jww.EntMojiN = 2;
    Convert();
    EXPECT_EQ(conv.TextTally().characters, 1000u);
    EXPECT_EQ(conv.BudgetStop(), "glyph budget");
    EXPECT_GT(fig.Fig3DN(), 0);
}

// DOS texts take their sizes (tenths of a millimetre) and pen from their text type and run
// from their start towards their end.
TEST_F(TextConversion, DosTextsTakeTheirTextType) {
    test::TJwkFile k;
    // A full-width square of text type 4: 4 mm, pen 2.
    k.texts = {{10, 20, 10, 30, "\x81\xA1", 4, 1}};
    TJwkData jwk;
    const std::vector<std::byte> bytes = test::EncodeJwk(k);
    ASSERT_TRUE(jwk.FileInBytes(bytes));
    jwk.SetGAttLayer(att);
    conv.DataTransJWK(jwk);
    EXPECT_EQ(fig.Fig3DMoves(), 0);
    const auto boxes = Boxes();
    ASSERT_EQ(boxes.count(1), 1u);
    boxes.at(1).ExpectInside({6, 20, 10, 24});
    EXPECT_GT(boxes.at(1).y1 - boxes.at(1).y0, 2);
    EXPECT_EQ(fig.Fig3D(0).col, 2);
}

// "^" and a letter is a code anywhere, "^" and a digit 1..9 only at the end; "^u" and "^d"
// make the characters after them smaller until the next code. Cells 3 wide, spacing 1.
TEST(TextLayout, CodesAreNotDrawnAndScriptsAreSmaller) {
    struct TCell {
        char32_t cp;
        double along, width, size, rise;
    };
    struct TCase {
        const char* text;
        std::vector<TCell> cells;
        double length;
    };
    const TCase cases[] = {
        {"m^u2", {{'m', 0, 1.5, 1, 0}, {'2', 2, 0.9, 0.6, 0.4}}, 2.9},
        {"H^d2^cO", {{'H', 0, 1.5, 1, 0}, {'2', 2, 0.9, 0.6, -0.15}, {'O', 3.2, 1.5, 1, 0}}, 4.7},
        {"面積^8", {{U'面', 0, 3, 1, 0}, {U'積', 4, 3, 1, 0}}, 7},
        {"^d", {}, 0},
        {"x^2y",
         {{'x', 0, 1.5, 1, 0}, {'^', 2, 1.5, 1, 0}, {'2', 4, 1.5, 1, 0}, {'y', 6, 1.5, 1, 0}},
         7.5},
        {"a^0", {{'a', 0, 1.5, 1, 0}, {'^', 2, 1.5, 1, 0}, {'0', 4, 1.5, 1, 0}}, 5.5},
        {"a^", {{'a', 0, 1.5, 1, 0}, {'^', 2, 1.5, 1, 0}}, 3.5},
    };
    TCp932Widths widths;
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.text);
        std::vector<TTextCell> got;
        const double length = ForEachTextCell(c.text, 3, 1, widths, [&](const TTextCell& cell) {
            got.push_back(cell);
            return true;
        });
        EXPECT_NEAR(length, c.length, 1e-12);
        ASSERT_EQ(got.size(), c.cells.size());
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].cp, c.cells[i].cp);
            EXPECT_NEAR(got[i].along, c.cells[i].along, 1e-12);
            EXPECT_NEAR(got[i].width, c.cells[i].width, 1e-12);
            EXPECT_EQ(got[i].size, c.cells[i].size);
            EXPECT_EQ(got[i].rise, c.cells[i].rise);
        }
    }
}

// Laid out by the width of each character in code page 932, a stored text ends at its stored
// end E. The texts that do not are the settings the program keeps as texts of no length.
TEST(TextLayout, EndsWhereTheStoredTextsEnd) {
    size_t agree = 0, all = 0;
    TCp932Widths widths;
    const auto check = [&](const TEntJwwMoji& m) {
        const auto f = TextFrameOf(m);
        ASSERT_TRUE(f);
        const double len = TextLayoutLength(m.str, f->w, f->d, widths);
        const double stored = std::hypot(m.end_x - m.start_x, m.end_y - m.start_y);
        ++all;
        const bool ends = std::hypot(f->sx + len * f->ux - m.end_x,
                                     f->sy + len * f->uy - m.end_y) <= 0.01 * stored;
        agree += ends;
        EXPECT_TRUE(ends || stored == 0) << m.str;
    };
    const auto each = [&]<typename TData>(const char* ext) {
        for (const auto& file : test::CorpusFiles(ext)) {
            const std::u8string u8 = file.u8string();
            TData d;
            ASSERT_TRUE(d.FileIn(std::string(u8.begin(), u8.end())));
            d.BlockExplode();
            for (int i = 0; i < d.EntMojiN; ++i)
                check(d.EntMoji[i]);
            for (int i = 0; i < d.EntSunpoN; ++i)
                check(d.EntSunpo[i].Moji);
        }
    };
    each.operator()<TJwwData>(".jww");
    each.operator()<TJwsData>(".jws");
    if (!test::RequireTool("the corpus (../shared/corpus)", all != 0)) return;
    RecordProperty("agree", std::to_string(agree) + " of " + std::to_string(all));
    EXPECT_GE(agree * 10, all * 9);
}

}  // namespace
}  // namespace velmora
