#include "app/FormTable.h"

#include <algorithm>
#include <cstdio>

#include "app/FormRules.h"
#include "util/JsonWriter.h"

namespace velmora {

namespace {

using K = TControlKind;

constexpr const char* kPageItems[] = {"設定(&S)", "ログ(&L)"};
constexpr const char* kScaleItems[] = {"×1", "×10", "×100", "×1000"};
constexpr const char* kMarkerItems[] = {"＋", "×", "□", "◇", "○", "■", "◆", "●"};
constexpr const char* kFormatItems[] = {"COLLADA", "COLLADA (compact)", "glTF (.glb)"};
// In the order of TTextShape.
constexpr const char* kTextShapeItems[] = {"塗りつぶし", "輪郭"};
// The width of a band: its pen's, or the one of Edit8.
constexpr const char* kLineWidthItems[] = {"ペン幅", "固定幅"};
// In the order of TColors.
constexpr const char* kColorItems[] = {"画面の色", "印刷の色"};

std::string Flag(bool on) {
    return on ? "1" : "0";
}

// A control that holds no setting.
constexpr TFormControl Plain(const char* name, K kind, const char* caption) {
    return {name, kind, caption, {}, 0, nullptr};
}

constexpr TFormControl kControls[] = {
    {"RadioButtonFl1",
     K::Radio,
     "デスクトップ",
     {},
     0,
     [](const TFormState& s) { return Flag(s.RadioButtonFl(1)); }},
    {"RadioButtonFl2",
     K::Radio,
     "マイドキュメント",
     {},
     0,
     [](const TFormState& s) { return Flag(s.RadioButtonFl(2)); }},
    {"RadioButtonFl3",
     K::Radio,
     "元ファイルのフォルダ",
     {},
     0,
     [](const TFormState& s) { return Flag(s.RadioButtonFl(3)); }},
    {"RadioButtonFl4",
     K::Radio,
     "指定フォルダ",
     {},
     0,
     [](const TFormState& s) { return Flag(s.RadioButtonFl(4)); }},
    {"RadioButtonFl5",
     K::Radio,
     "毎回指定",
     {},
     0,
     [](const TFormState& s) { return Flag(s.RadioButtonFl(5)); }},
    {"EditFl1", K::Edit, "", {}, 0, [](const TFormState& s) { return s.EditFl1; }},
    Plain("ButtonFl1", K::Button, "参照"),
    Plain("LabelPreFolder", K::Label, ""),
    Plain("Label2", K::Label, "エクスプローラ等からドラッグ＆ドロップするか、または、"),
    Plain("Label3", K::Link, "ここをクリックして変換するファイルを選択して下さい。"),
    Plain("Label1", K::Label, ""),
    Plain("Label7", K::Label, "画面スタイル："),
    {"ComboBoxSc1", K::Combo, "", {}, 0, [](const TFormState& s) { return s.gstyle; }},
    Plain("Label8", K::Label, "※次回起動時に有効"),
    {"CheckBox1",
     K::Check,
     "非表示レイヤ",
     {},
     0,
     [](const TFormState& s) { return Flag(s.CheckBox1); }},
    {"CheckBox2",
     K::Check,
     "補助線色／補助線種",
     {},
     0,
     [](const TFormState& s) { return Flag(s.CheckBox2); }},
    {"CheckBox3",
     K::Check,
     "寸法属性／寸法図形",
     {},
     0,
     [](const TFormState& s) { return Flag(s.CheckBox3); }},
    {"CheckBox4",
     K::Check,
     "ハッチング属性",
     {},
     0,
     [](const TFormState& s) { return Flag(s.CheckBox4); }},
    {"CheckBox5", K::Check, "実点", {}, 0, [](const TFormState& s) { return Flag(s.CheckBox5); }},
    {"CheckBox6",
     K::Check,
     "ソリッド図形",
     {},
     0,
     [](const TFormState& s) { return Flag(s.CheckBox6); }},
    {"CheckBox7", K::Check, "文字", {}, 0, [](const TFormState& s) { return Flag(s.CheckBox7); }},
    Plain("Label15", K::Label, "文字の変換形状："),
    {"ComboBox4", K::Combo, "", kTextShapeItems, 0,
     [](const TFormState& s) { return std::to_string(s.ComboBox4); }},
    {"CheckBox8", K::Check, "線種", {}, 0, [](const TFormState& s) { return Flag(s.CheckBox8); }},
    {"CheckBox9",
     K::Check,
     "線を面で出力",
     {},
     0,
     [](const TFormState& s) { return Flag(s.CheckBox9); }},
    {"ComboBox5", K::Combo, "", kLineWidthItems, 0,
     [](const TFormState& s) { return std::to_string(s.ComboBox5); }},
    {"Edit8", K::Edit, "", {}, 8, [](const TFormState& s) { return s.Edit8; }},
    Plain("Label16", K::Label, "mm(図寸)"),
    Plain("Label17", K::Label, "色："),
    {"ComboBox6", K::Combo, "", kColorItems, 0,
     [](const TFormState& s) { return std::to_string(s.ComboBox6); }},
    Plain("Label4", K::Label, "保存時の座標倍率："),
    {"ComboBox1", K::Combo, "", kScaleItems, 0,
     [](const TFormState& s) { return std::to_string(s.ComboBox1); }},
    Plain("Label5", K::Label, "実点の変換形状："),
    {"ComboBox2", K::Combo, "", kMarkerItems, 0,
     [](const TFormState& s) { return std::to_string(s.ComboBox2); }},
    Plain("Label6", K::Label, "実点サイズ(図寸mm)"),
    {"Edit2", K::Edit, "", {}, 8, [](const TFormState& s) { return s.Edit2; }},
    Plain("Label14", K::Label, "出力形式"),
    {"ComboBox3", K::Combo, "", kFormatItems, 0,
     [](const TFormState& s) { return std::to_string(s.ComboBox3); }},
    {"RadioButton5",
     K::Radio,
     "分割数指定",
     {},
     0,
     [](const TFormState& s) { return Flag(s.RadioButton(5)); }},
    {"RadioButton6",
     K::Radio,
     "角度(約)指定→分割数換算",
     {},
     0,
     [](const TFormState& s) { return Flag(s.RadioButton(6)); }},
    {"RadioButton7",
     K::Radio,
     "長さ(約;図寸mm)指定→分割数換算",
     {},
     0,
     [](const TFormState& s) { return Flag(s.RadioButton(7)); }},
    {"Edit3", K::Edit, "", {}, 4, [](const TFormState& s) { return s.Edit3; }},
    Plain("Label9", K::Label, "分割"),
    Plain("Label11", K::Label, "約"),
    {"Edit4", K::Edit, "", {}, 4, [](const TFormState& s) { return s.Edit4; }},
    Plain("Label10", K::Label, "°最低分割数"),
    {"Edit5", K::Edit, "", {}, 4, [](const TFormState& s) { return s.Edit5; }},
    Plain("Label12", K::Label, "約"),
    {"Edit6", K::Edit, "", {}, 4, [](const TFormState& s) { return s.Edit6; }},
    Plain("Label13", K::Label, "最低分割数"),
    {"Edit7", K::Edit, "", {}, 4, [](const TFormState& s) { return s.Edit7; }},
    Plain("ListBox1", K::List, ""),
    Plain("StatusBar1", K::Status, kStatusText),
    Plain("GroupBoxFold", K::Group, "保存先(&F)"),
    Plain("GroupBox2", K::Group, "対象図形(&O)"),
    Plain("GroupBox3", K::Group, "円・円弧→線補間(&C)"),
    {"PageControl1", K::Pages, "", kPageItems, 0, nullptr},
};

}  // namespace

std::span<const TFormControl> FormControls() {
    return kControls;
}

const TFormControl* FindFormControl(std::string_view name) {
    const auto* found = std::find_if(std::begin(kControls), std::end(kControls),
                                     [&](const TFormControl& c) { return c.Name == name; });
    return found == std::end(kControls) ? nullptr : found;
}

std::string FormCaption(std::string_view name) {
    const TFormControl* control = FindFormControl(name);
    return control != nullptr ? control->Caption : "";
}

std::string WithoutMnemonic(std::string_view caption) {
    const size_t at = caption.rfind("(&");
    if (at != std::string_view::npos && caption.size() - at == 4 && caption.back() == ')') {
        caption = caption.substr(0, at);
    }
    return std::string(caption);
}

std::string FormTableScript() {
    const TFormState defaults;
    std::string captions;
    std::string items;
    std::string values;
    for (const TFormControl& c : kControls) {
        if (*c.Caption != '\0') {
            captions += "\n  ";
            captions += c.Name;
            captions += ": ";
            AppendJsonString(captions, WithoutMnemonic(c.Caption));
            captions += ',';
        }
        if (!c.Items.empty()) {
            items += "\n  ";
            items += c.Name;
            items += ": [";
            for (size_t i = 0; i < c.Items.size(); ++i) {
                if (i > 0) items += ", ";
                AppendJsonString(items, WithoutMnemonic(c.Items[i]));
            }
            items += "],";
        }
        if (c.Value != nullptr) {
            values += "\n  ";
            values += c.Name;
            values += ": ";
            const bool number = c.Kind == K::Radio || c.Kind == K::Check ||
                                (c.Kind == K::Combo && !c.Items.empty());
            if (number) {
                values += c.Value(defaults);
            } else {
                AppendJsonString(values, c.Value(defaults));
            }
            values += ',';
        }
    }
    return "// Made from the window's table of controls when the page is built.\n"
           "export const CAPTIONS = {" +
           captions + "\n};\nexport const ITEMS = {" + items + "\n};\nexport const DEFAULTS = {" +
           values + "\n};\n";
}

}  // namespace velmora
