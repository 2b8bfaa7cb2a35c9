#include <gtest/gtest.h>

#include <string>

#include "collada/NCName.h"
#include "collada/SaveDae.h"
#include "geometry/FigList.h"
#include "support/RequireTool.h"
#include "support/TestFiles.h"

namespace velmora {
namespace {

struct TNameCase {
    const char* text;
    const char* name;
};

// What the drawing's names become, each name also held to the schema by a validator.
constexpr TNameCase kNames[] = {
    {"", ""},
    {"外構", "外構"},
    {"ひらがな・カタカナ", "ひらがな_カタカナ"},  // the katakana middle dot is no name character
    {"〇丁目", "〇丁目"},
    {"ー々ゝ", "_ー々ゝ"},  // extenders follow a first character only
    {"1-0 植栽", "_1-0_植栽"},
    {"-.x", "_-.x"},
    {"2F", "_2F"},
    {"A:B", "A_B"},
    {"::x", "_x"},
    {"壁（RC）、床。", "壁_RC_床_"},
    {"a#b$c%&'\"<>=?@", "a_b_c_"},
    {"①②Ⅲ", "_"},
    {"Ａマンション", "Aマンション"},  // full-width Latin, no name character, as its twin
    {"ａ＿ｂ！", "a_b_"},
    {"Ωμέγα Москва 서울", "Ωμέγα_Москва_서울"},
    {"e\xCC\x81", "e\xCC\x81"},   // a combining accent after its letter
    {"\xCC\x81x", "_\xCC\x81x"},  // and first
    {"a\xF0\xA0\x80\x8B"
     "b",
     "a_b"},  // past the Basic Multilingual Plane
    {"a\xFF\xFE"
     "b",
     "a_b"},  // bytes of no UTF-8 sequence
};

TEST(NCName, KeepsNameCharactersAndReplacesTheRest) {
    for (const TNameCase& c : kNames)
        EXPECT_EQ(NCNameOf(c.text), c.name) << c.text;
}

TEST(NCName, CompactDocumentsWithTheseNamesValidate) {
    if (!test::RequireShellCommand("xmllint")) return;
    test::TScopedTempDir dir;
    const std::string schema = test::SchemaFile().string();
    TFigList fig;
    fig.FigColKeyAdd(0x804020);
    const T3Dpoint p[2] = {{0, 0, 0}, {1, 1, 0}};
    fig.Fig3DAdd(0, 1, kFigTypLine, p, 2);
    std::string error;
    for (const TNameCase& c : kNames) {
        TSceneInfo scene;
        scene.Drawing = c.text;
        scene.Layers[0].Name = c.text;
        scene.Groups[0] = c.text;
        const std::string dst = dir.File("names.dae");
        ASSERT_EQ(SaveDaeFile(dst, fig, 1, scene, error, {}, TDaeStyle::Compact),
                  TSaveResult::Written);
        const test::TCommandResult r =
            test::RunCommand("xmllint --noout --schema '" + schema + "' '" + dst + "' 2>&1");
        EXPECT_EQ(r.status, 0) << c.text << "\n" << r.out;
    }
}

}  // namespace
}  // namespace velmora
