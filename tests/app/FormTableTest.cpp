/*
 * Checks the form table that FormControls returns. Each control name must be unique and found by
 * FindFormControl, and mnemonics must be stripped from captions. The generated page script must
 * carry captions, items and defaults. Each setting row must store exactly one state field and own
 * one line of the settings file. SettingValue, SetSettingValue, RunNumber and InRange must agree
 * on values and ranges. Most tests walk FormControls and compare a TFormState before and after
 * each row's value passes through the table.
 */
#include "app/FormTable.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <tuple>

namespace velmora {
namespace {

TEST(FormTableTest, NamesAreUniqueAndFound) {
    std::set<std::string> names;
    for (const TFormControl& c : FormControls()) {
        EXPECT_TRUE(names.insert(c.Name).second) << c.Name;
        // Compared by address, so the lookup must return the very row in the table, not an equal
        // copy.
        EXPECT_EQ(FindFormControl(c.Name), &c);
    }
    // An unknown name gives null, and FormCaption gives an empty string instead of failing.
    EXPECT_EQ(FindFormControl("Button99"), nullptr);
    EXPECT_EQ(FormCaption("Button99"), "");
}

TEST(FormTableTest, MnemonicsAreDroppedOnlyAtTheEnd) {
    // Only a trailing "(&X)" is dropped. Ordinary parentheses, a bare "(&" with no letter after
    // it, and an empty caption come back unchanged.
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
    // CheckBox7 and ComboBox4 appear twice: once with their caption or items, and once with their
    // default value.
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
             "  Edit8: \"0.5\",",
         }) {
        // Each line is matched together with its newline, so a longer value sharing the prefix,
        // such as "CheckBox5: 10,", cannot pass.
        EXPECT_NE(script.find(std::string(line) + "\n"), std::string::npos) << line;
    }
    // Settings the page does not show have no default there.
    const std::string defaults = script.substr(script.find("export const DEFAULTS"));
    // Only the text from DEFAULTS onward is searched, so a name met earlier among the captions
    // does not count here.
    for (const char* absent : {"ComboBoxSc1:", "RadioButtonFl1:", "EditFl1:", "Fm1x:", "Label1:"})
        EXPECT_EQ(defaults.find(absent), std::string::npos) << absent;
    EXPECT_EQ(script.find("Label1:"), std::string::npos);  // no caption either
}

TEST(FormTableTest, EverySettingHasOneLineAndTheFieldItsTypeNeeds) {
    std::set<int> lines;
    for (const TFormControl& c : FormControls()) {
        SCOPED_TRACE(c.Name);
        // Counts how many of the four ways of storing a value this row uses; each pointer test
        // adds 0 or 1.
        const int fields = (c.FlagField != nullptr) + (c.IntField != nullptr) +
                           (c.TextField != nullptr) + (c.Radio != TRadioGroup::None);
        // Rows of type None store nothing and own no line of the settings file.
        if (c.Type == TSettingType::None) {
            EXPECT_EQ(fields, 0);
            EXPECT_EQ(c.Line, 0);
            continue;
        }
        // Every real setting stores exactly one field and claims a settings-file line that no
        // other row holds.
        EXPECT_EQ(fields, 1);
        EXPECT_TRUE(lines.insert(c.Line).second) << c.Line;
        switch (c.Type) {
            case TSettingType::Flag:
                EXPECT_TRUE(c.FlagField != nullptr || c.Button != 0);
                break;
            case TSettingType::Integer:
            case TSettingType::Choice:
                EXPECT_NE(c.IntField, nullptr);
                break;
            // Any other type, Number included, keeps its value as text.
            default:
                EXPECT_NE(c.TextField, nullptr);
                break;
        }
        // Number rows, and only they, carry a range; InRange below reads it.
        EXPECT_EQ(c.Type == TSettingType::Number, c.Range.Lo != nullptr);
        // For a Choice offered as a command-line option, item i needs option word i, because the
        // word's position becomes the setting's value.
        if (c.OptionRule == TOptionRule::FromRow && c.Type == TSettingType::Choice) {
            EXPECT_EQ(c.OptionItems.size(), c.Items.size());
        }
    }
    // The file has no gaps: line n is the n-th setting.
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(*lines.begin(), 1);
    // Unique lines that start at 1 and end at their count leave no gap. For example, lines {1,2,4}
    // end at 4 but number only 3, so they fail.
    EXPECT_EQ(*lines.rbegin(), static_cast<int>(lines.size()));
}

TEST(FormTableTest, ValuesRoundTripThroughEverySetting) {
    TFormState changed;
    changed.SetRadioButtonFl(3, true);
    changed.SetRadioButton(7, true);
    changed.CheckBox1 = false;
    changed.CheckBox9 = true;
    changed.ComboBox6 = 1;
    changed.Edit8 = "2.25";
    changed.EditFl1 = "/出力/";
    changed.Fm1w = 640;
    TFormState copy;
    // Copying every row's text from one state into a fresh one must rebuild the whole state. A
    // TFormState field that no row reaches would keep its default and break the equality below.
    for (const TFormControl& c : FormControls())
        SetSettingValue(c, copy, SettingValue(c, changed));
    EXPECT_EQ(copy, changed);
    // A radio button set to "0" unchecks itself only.
    SetSettingValue(*FindFormControl("RadioButtonFl1"), copy, "0");
    EXPECT_TRUE(copy.RadioButtonFl(3));
    SetSettingValue(*FindFormControl("RadioButtonFl3"), copy, "0");
    EXPECT_FALSE(copy.RadioButtonFl(3));
}

TEST(FormTableTest, RunNumberUnsetsClampsAndShowsWhatItUsed) {
    struct TCase {
        const char* Name;
        const char* Typed;
        double Used;
        const char* Shown;
    };
    // Empty, unreadable or out-of-range input falls back or clamps. Edit2 turns "0" and "" into
    // its default 1 but clamps -3 up to 0.00001, shown as "1E-5". Edit8 turns -1 into its default
    // 0.5 but clamps 0.0001 up to 0.001. Edit3 clamps 2 up to 3 and 4000 down to 3600.
    const TCase cases[] = {
        {"Edit2", "0", 1, "1"},           {"Edit2", "", 1, "1"},
        {"Edit2", "-3", 0.00001, "1E-5"}, {"Edit2", "1e9", 10000, "10000"},
        {"Edit8", "-1", 0.5, "0.5"},      {"Edit8", "abc", 0.5, "0.5"},
        {"Edit8", "500", 100, "100"},     {"Edit8", "0.0001", 0.001, "0.001"},
        {"Edit3", "2", 3, "3"},           {"Edit3", "x", 3, "3"},
        {"Edit3", "4000", 3600, "3600"},  {"Edit5", "24", 24, "24"},
        {"Edit7", "99999", 3600, "3600"}, {"Edit4", "0", 0.1, "0.1"},
        {"Edit4", "45", 45, "45"},        {"Edit6", "2000", 1000, "1000"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::string(c.Name) + " " + c.Typed);
        TFormState state;
        SetSettingValue(*FindFormControl(c.Name), state, c.Typed);
        // DOUBLE_EQ allows a few units of rounding, so 0.00001 parsed from text still matches.
        EXPECT_DOUBLE_EQ(RunNumber(c.Name, state), c.Used);
        // The value shown afterwards is the number the run uses, not the text that was typed.
        EXPECT_EQ(SettingValue(*FindFormControl(c.Name), state), c.Shown);
    }
}

TEST(FormTableTest, InRangeTakesOnlyWholeNumbersWithinTheBounds) {
    const TRange& count = FindFormControl("Edit3")->Range;
    const TRange& width = FindFormControl("Edit8")->Range;
    // count (Edit3) takes whole numbers from 3 to 3600 only. width (Edit8) takes decimals from
    // 0.001 to 100, so "1e-4" fails as it lies below 0.001, and inf and nan fail as well.
    const std::tuple<const TRange*, const char*, bool> cases[] = {
        {&count, "3", true},      {&count, "3600", true},  {&count, "2", false},
        {&count, "3601", false},  {&count, "12.5", false}, {&count, "", false},
        {&count, "12abc", false}, {&width, "0.001", true}, {&width, "1e-4", false},
        {&width, "100", true},    {&width, "inf", false},  {&width, "nan", false},
    };
    for (const auto& [range, text, expected] : cases)
        EXPECT_EQ(InRange(*range, text), expected) << text;
}

}  // namespace
}  // namespace velmora
