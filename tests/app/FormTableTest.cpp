#include "app/FormTable.h"

#include <gtest/gtest.h>

#include <set>

namespace velmora {
namespace {

TEST(FormTableTest, NamesAreUniqueAndFound) {
    std::set<std::string> names;
    for (const TFormControl& c : FormControls()) {
        EXPECT_TRUE(names.insert(c.Name).second) << c.Name;
        EXPECT_EQ(FindFormControl(c.Name), &c);
    }
    EXPECT_EQ(FindFormControl("Button99"), nullptr);
    EXPECT_EQ(FormCaption("Button99"), "");
}

TEST(FormTableTest, MnemonicsAreDroppedOnlyAtTheEnd) {
    const std::pair<const char*, const char*> cases[] = {
        {"保存先(&F)", "保存先"},
        {"ログ(&L)", "ログ"},
        {"実点サイズ(図寸mm)", "実点サイズ(図寸mm)"},
        {"(&", "(&"},
        {"", ""}};
    for (const auto& [caption, shown] : cases)
        EXPECT_EQ(WithoutMnemonic(caption), shown) << caption;
}

TEST(FormTableTest, PageModuleCarriesCaptionsItemsAndTheStateDefaults) {
    const std::string script = FormTableScript();
    for (const char* line : {
             "  GroupBox2: \"対象図形\",",
             "  StatusBar1: "
             "\"※保存先フォルダに同じ名前のファイルが存在する場合は名前に枝番が付きます\",",
             "  ComboBox1: [\"×1\", \"×10\", \"×100\", \"×1000\"],",
             "  PageControl1: [\"設定\", \"ログ\"],",
             "  CheckBox5: 1,",
             "  CheckBox6: 0,",
             "  CheckBox7: 0,",
             "  CheckBox7: \"文字\",",
             "  Label15: \"文字の変換形状：\",",
             "  ComboBox4: [\"塗りつぶし\", \"輪郭\"],",
             "  ComboBox4: 0,",
             "  RadioButton5: 1,",
             "  RadioButton6: 0,",
             "  ComboBox3: 0,",
             "  Edit2: \"1\",",
             "  Edit3: \"12\",",
             "  ComboBoxSc1: \"Windows\",",
         }) {
        EXPECT_NE(script.find(std::string(line) + "\n"), std::string::npos) << line;
    }
    EXPECT_EQ(script.find("Label1:"), std::string::npos);  // no caption, no setting
}

}  // namespace
}  // namespace velmora
