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
    TEntJwwAttr a;
    a.nPenStyle = 1;
    a.nPenColor = color;
    a.nLayer = layer;
    a.sFlg = flags;
    return a;
}

TEntJwwMoji Text(const std::string& str, double x, double y, double deg, double sizeX, double sizeY,
                 TEntJwwAttr att, const std::string& font = "ＭＳ ゴシック") {
    TEntJwwMoji m;
    m.att = att;
    m.start_x = x;
    m.start_y = y;
    m.degKakudo = deg;
    m.dSizeX = sizeX;
    m.dSizeY = sizeY;
    m.strFontName = font;
    m.str = str;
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
        if (!in) GTEST_SKIP() << "no Gothic font";
        gothic =
            std::make_unique<TFont>(std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {}));
        glyphs = std::make_unique<TGlyphCache>(gothic.get(), gothic.get());
        PrepareAttributesAtStartup(att);
        conv.SetGlyphs(glyphs.get());
        conv.Settings.Texts = true;
    }

    void Read(const test::TJwwWriter& w) {
        ASSERT_TRUE(jww.FileInBytes(Buffer(w.Bytes()))) << jww.LastError();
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
            if (f.typ == kFigTypTri) {
                EXPECT_GT((f.p[1].x - f.p[0].x) * (f.p[2].y - f.p[0].y) -
                              (f.p[1].y - f.p[0].y) * (f.p[2].x - f.p[0].x),
                          0)
                    << "layer " << f.lay;
            }
        }
        return boxes;
    }
};

// Each writing mode fills the cells it is laid in: the geometry lies in them and spans most of
// them. The cells are those of two full-width squares, 3 wide and 4 high unless said.
TEST_F(TextConversion, OneTextPerWritingModeFillsItsCells) {
    struct TMode {
        const char* name;
        TEntJwwMoji text;
        TBox cells;
    };
    const TMode modes[] = {
        {"along x", Text("■■", 10, 20, 0, 3, 4, Att(2, 1)), {10, 20, 16, 24}},
        {"turned a quarter", Text("■■", 10, 20, 90, 3, 4, Att(2, 2)), {6, 20, 10, 26}},
        {"sizes exchanged", Text("■■", 10, 20, 0, 4, 3, Att(2, 3, 0x20)), {10, 20, 16, 24}},
        {"mirrored width", Text("■■", 10, 20, 0, -3, 4, Att(2, 4)), {4, 20, 10, 24}},
        {"one-byte halves", Text("II", 10, 20, 0, 3, 4, Att(2, 5)), {10, 20, 13, 24}},
        {"vertical face",
         Text("■■", 10, 20, -90, 3, 4, Att(2, 6, 0x20), "@ＭＳ ゴシック"),
         {10, 12, 13, 20}},
    };
    test::TJwwWriter w;
    for (const TMode& m : modes)
        w.AddText(m.text);
    Read(w);
    Convert();
    const auto boxes = Boxes();
    for (const TMode& m : modes) {
        SCOPED_TRACE(m.name);
        const auto it = boxes.find(m.text.att.nLayer);
        ASSERT_NE(it, boxes.end());
        const TBox& b = it->second;
        const double slack = 0.05 * 4;
        EXPECT_GE(b.x0, m.cells.x0 - slack);
        EXPECT_GE(b.y0, m.cells.y0 - slack);
        EXPECT_LE(b.x1, m.cells.x1 + slack);
        EXPECT_LE(b.y1, m.cells.y1 + slack);
        EXPECT_GT(b.x1 - b.x0, 0.5 * (m.cells.x1 - m.cells.x0));
        EXPECT_GT(b.y1 - b.y0, 0.5 * (m.cells.y1 - m.cells.y0));
    }
}

// On a baseline running down, a vertical face stands its full-width glyphs upright: the
// stroke of "一" runs across the page, where the plain face lays it along the baseline.
TEST_F(TextConversion, VerticalFacesStandFullWidthGlyphsUpright) {
    test::TJwwWriter w;
    w.AddText(Text("一", 0, 0, -90, 4, 4, Att(2, 1), "@ＭＳ ゴシック"));
    w.AddText(Text("一", 0, 0, -90, 4, 4, Att(2, 2)));
    Read(w);
    Convert();
    const auto boxes = Boxes();
    ASSERT_EQ(boxes.size(), 2u);
    const TBox &upright = boxes.at(1), &lying = boxes.at(2);
    EXPECT_GT(upright.x1 - upright.x0, 3 * (upright.y1 - upright.y0));
    EXPECT_GT(lying.y1 - lying.y0, 3 * (lying.x1 - lying.x0));
}

// Texts follow the object filters as the other entities do: their own text filter, hidden
// layers, the auxiliary colour, and dimensions for the value texts. Blocks give their texts.
// Image texts and empty texts give nothing; a text takes its pen's key.
TEST_F(TextConversion, TextsFollowTheFilters) {
    test::TJwwWriter w;
    w.EntLay[3].aanLay = 0;  // hidden
    w.AddText(Text("A", 0, 0, 0, 3, 3, Att(2, 1)));
    w.AddText(Text("A", 0, 0, 0, 3, 3, Att(9, 2)));
    w.AddText(Text("A", 0, 0, 0, 3, 3, Att(2, 3)));
    TEntJwwSunpo dim;
    dim.att = Att(2, 4);
    dim.Sen.att = Att(2, 4);
    dim.Sen.end_x = 100;
    dim.Moji = Text("100", 40, 1, 0, 3, 3, Att(2, 5));
    w.AddDimension(dim);
    w.AddText(Text("^@BMpic,100,75", 0, 0, 0, 3, 3, Att(2, 6)));
    w.AddText(Text("", 0, 0, 0, 3, 3, Att(2, 7)));
    TEntJwwBlockDef def;
    def.nNumber = 1;
    def.strName = "label";
    test::AddMember(def, Text("B", 0, 0, 0, 3, 3, Att(2, 8)));
    w.AddBlockDef(def);
    TEntJwwBlock insert;
    insert.att = Att(2, 8);
    insert.dBairitsuX = insert.dBairitsuY = 1;
    insert.nNumber = 1;
    w.AddBlock(insert);

    struct TCase {
        const char* name;
        void (*set)(TConvertSettings&);
        std::set<int> layers;  // layers with text geometry
    };
    const TCase cases[] = {
        {"all", [](TConvertSettings&) {}, {1, 2, 3, 5, 8}},
        {"texts off", [](TConvertSettings& s) { s.Texts = false; }, {}},
        {"hidden layers off", [](TConvertSettings& s) { s.CB1 = false; }, {1, 2, 5, 8}},
        {"auxiliary off", [](TConvertSettings& s) { s.CB2 = false; }, {1, 3, 5, 8}},
        {"dimensions off", [](TConvertSettings& s) { s.CB3 = false; }, {1, 2, 3, 8}},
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
// cuts a file short and says so.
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
        {"lone surrogate",
         Text("\xED\xA0\x80"
              "A",
              100, 100, 0, 3, 3, Att(2, 1)),
         2},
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
            for (int k = 0; k < FigCornerCount(f.typ); ++k) {
                ASSERT_TRUE(std::isfinite(f.p[k].x) && std::isfinite(f.p[k].y));
                ASSERT_FALSE(f.p[k].x == 0 && f.p[k].y == 0);
            }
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
    test::TJwcTextRec t;
    t.x1 = 10;
    t.y1 = 20;
    t.x2 = 10;
    t.y2 = 30;
    t.no = 4;  // 4 mm, pen 2
    t.lay = 1;
    t.text = "\x81\xA1";  // a full-width square
    k.texts = {t};
    TJwkData jwk;
    const std::vector<std::byte> bytes = test::EncodeJwk(k);
    ASSERT_TRUE(jwk.FileInBytes(bytes));
    jwk.SetGAttLayer(att);
    conv.DataTransJWK(jwk);
    EXPECT_EQ(fig.Fig3DMoves(), 0);
    const auto boxes = Boxes();
    ASSERT_EQ(boxes.count(1), 1u);
    const TBox& b = boxes.at(1);
    EXPECT_GE(b.x0, 6 - 0.2);
    EXPECT_LE(b.x1, 10 + 0.2);
    EXPECT_GE(b.y0, 20 - 0.2);
    EXPECT_LE(b.y1, 24 + 0.2);
    EXPECT_GT(b.y1 - b.y0, 2);
    EXPECT_EQ(fig.Fig3D(0).col, 2);
}

// Laid out by the width of each character in code page 932, a stored text ends at its stored
// end E. The texts that do not are the settings the program keeps as texts of no length.
TEST(TextLayout, EndsWhereTheStoredTextsEnd) {
    size_t agree = 0, all = 0, unexplained = 0;
    TCp932Widths widths;
    const auto check = [&](const TEntJwwMoji& m) {
        const auto f = TextFrameOf(m);
        ASSERT_TRUE(f);
        const double len = TextLayoutLength(m.str, f->w, f->d, widths);
        const double ex = f->sx + len * f->ux, ey = f->sy + len * f->uy;
        const double stored = std::hypot(m.end_x - m.start_x, m.end_y - m.start_y);
        ++all;
        if (std::hypot(ex - m.end_x, ey - m.end_y) <= 0.01 * stored) {
            ++agree;
        } else if (stored != 0) {
            ++unexplained;
            ADD_FAILURE() << m.str;
        }
    };
    const auto walk = [&](auto& d) {
        d.BlockExplode();
        for (int i = 0; i < d.EntMojiN; ++i)
            check(d.EntMoji[i]);
        for (int i = 0; i < d.EntSunpoN; ++i)
            check(d.EntSunpo[i].Moji);
    };
    for (const auto& file : test::CorpusFiles(".jww")) {
        TJwwData d;
        const std::u8string u8 = file.u8string();
        ASSERT_TRUE(d.FileIn(std::string(u8.begin(), u8.end())));
        walk(d);
    }
    for (const auto& file : test::CorpusFiles(".jws")) {
        TJwsData d;
        const std::u8string u8 = file.u8string();
        ASSERT_TRUE(d.FileIn(std::string(u8.begin(), u8.end())));
        walk(d);
    }
    if (all == 0) GTEST_SKIP() << "no corpus";
    RecordProperty("share", std::to_string(static_cast<double>(agree) / static_cast<double>(all)));
    EXPECT_EQ(unexplained, 0u);
    EXPECT_GE(agree * 10, all * 9);
}

}  // namespace
}  // namespace velmora
