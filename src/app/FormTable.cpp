/*
 * Holds one table, kControls, that ties each control name of the main window to a TFormState field
 * through member pointers, a setting type, a line of the settings file and, for some rows, a
 * command-line option with its help text. SettingValue and SetSettingValue convert between a field
 * and its text. SettingLine and ApplySettingLine add the settings file's form: hex-encoded
 * folders, and empty lines in files written before a setting existed. RunNumber clamps an edit's
 * text before a run and writes the clamped text back into the state. FormTableScript turns the
 * same rows into a JavaScript module of captions, item lists and defaults.
 */
#include "app/FormTable.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdlib>

#include "app/FormRules.h"
#include "util/Func2.h"
#include "util/JsonWriter.h"

namespace velmora {

namespace {

using K = TControlKind;
using T = TSettingType;
using S = THelpSection;
using R = TOptionRule;
using G = TRadioGroup;

// Page tab captions; the "(&S)"-style mnemonic is stripped by WithoutMnemonic before the captions
// reach the script.
constexpr const char* kPageItems[] = {"設定(&S)", "ログ(&L)"};
constexpr const char* kScaleItems[] = {"×1", "×10", "×100", "×1000"};
// Parallel to kScaleItems: list index i matches option word i, so index 2 shows ×100 and is
// --scale 100.
constexpr const char* kScaleOptions[] = {"1", "10", "100", "1000"};
constexpr const char* kMarkerItems[] = {"＋", "×", "□", "◇", "○", "■", "◆", "●"};
// One word per kMarkerItems entry, at the same index.
constexpr const char* kMarkerOptions[] = {"plus",   "cross",         "square",         "diamond",
                                          "circle", "filled-square", "filled-diamond", "disc"};
// In the order of TOutputFormat.
constexpr const char* kFormatItems[] = {"COLLADA", "COLLADA (compact)", "glTF (.glb)"};
// Same index as kFormatItems, so ComboBox3 index 2 is --format glb.
constexpr const char* kFormatOptions[] = {"dae", "dae-compact", "glb"};
// In the order of TTextShape.
constexpr const char* kTextShapeItems[] = {"塗りつぶし", "輪郭"};
// Same index as kTextShapeItems.
constexpr const char* kTextShapeOptions[] = {"filled", "outline"};
// The width of a band: the one its pen prints with, or the one of Edit8.
constexpr const char* kLineWidthItems[] = {"ペン幅", "固定幅"};
// In the order of TColors.
constexpr const char* kColorItems[] = {"画面の色", "印刷の色", "印刷の色（白黒）"};
// Same index as kColorItems and TColors.
constexpr const char* kColorOptions[] = {"screen", "print", "mono"};

// Arc divisions: the window clamps every count alike.
constexpr TRange kArcCount = {.Lo = "3", .Hi = "3600", .Whole = true};

// The first 31 lines were there from the start; a file written before a later line existed
// ends early or leaves it empty, which keeps that line's default.
constexpr int kFirstLines = 31;

constexpr TFormControl kControls[] = {
    // The window's frame and the open dialog's last filter: kept, never shown.
    {.Name = "Fm1x", .Kind = K::None, .Type = T::Integer, .Line = 1, .IntField = &TFormState::Fm1x},
    {.Name = "Fm1y", .Kind = K::None, .Type = T::Integer, .Line = 2, .IntField = &TFormState::Fm1y},
    {.Name = "Fm1w", .Kind = K::None, .Type = T::Integer, .Line = 3, .IntField = &TFormState::Fm1w},
    {.Name = "Fm1h", .Kind = K::None, .Type = T::Integer, .Line = 4, .IntField = &TFormState::Fm1h},
    {.Name = "Fidx",
     .Kind = K::None,
     .Type = T::Integer,
     .Line = 13,
     .IntField = &TFormState::Fidx},

    // Output folder: the command line has options of its own for these.
    {.Name = "RadioButtonFl1",
     .Kind = K::Radio,
     .Caption = "デスクトップ",
     .Type = T::Flag,
     .Line = 5,
     .Radio = G::OutputFolder,
     .Button = 1},
    {.Name = "RadioButtonFl2",
     .Kind = K::Radio,
     .Caption = "マイドキュメント",
     .Type = T::Flag,
     .Line = 6,
     .Radio = G::OutputFolder,
     .Button = 2},
    {.Name = "RadioButtonFl3",
     .Kind = K::Radio,
     .Caption = "元ファイルのフォルダ",
     .Type = T::Flag,
     .Line = 7,
     .Radio = G::OutputFolder,
     .Button = 3},
    {.Name = "RadioButtonFl4",
     .Kind = K::Radio,
     .Caption = "指定フォルダ",
     .Type = T::Flag,
     .Line = 8,
     .Radio = G::OutputFolder,
     .Button = 4},
    {.Name = "RadioButtonFl5",
     .Kind = K::Radio,
     .Caption = "毎回指定",
     .Type = T::Flag,
     .Line = 9,
     .Radio = G::OutputFolder,
     .Button = 5},
    {.Name = "EditFl1",
     .Kind = K::Edit,
     .Type = T::Folder,
     .Line = 10,
     .TextField = &TFormState::EditFl1},
    {.Name = "ButtonFl1", .Kind = K::Button, .Caption = "参照"},
    {.Name = "LabelPreFolder",
     .Kind = K::Label,
     .Type = T::Folder,
     .Line = 12,
     .TextField = &TFormState::LabelPreFolder},
    {.Name = "Label2", .Caption = "エクスプローラ等からドラッグ＆ドロップするか、または、"},
    {.Name = "Label3",
     .Kind = K::Link,
     .Caption = "ここをクリックして変換するファイルを選択して下さい。"},
    // Folder of the last file chosen in the open dialog: a label no one sees.
    {.Name = "Label1",
     .Kind = K::Label,
     .Type = T::Folder,
     .Line = 11,
     .TextField = &TFormState::Label1},
    {.Name = "Label7", .Caption = "画面スタイル："},
    {.Name = "ComboBoxSc1",
     .Kind = K::Combo,
     .Type = T::Text,
     .Line = 14,
     .TextField = &TFormState::gstyle},
    {.Name = "Label8", .Caption = "※次回起動時に有効"},

    // Objects taken over.
    {.Name = "CheckBox1",
     .Kind = K::Check,
     .Caption = "非表示レイヤ",
     .Type = T::Flag,
     .Line = 15,
     .FlagField = &TFormState::CheckBox1,
     .Page = true,
     .Option = "--hidden-layers",
     .OptionRule = R::FromRow,
     .Section = S::Objects,
     .HelpJa = "      --hidden-layers=on|off  --aux=on|off  --dimensions=on|off\n"
               "      --hatching=on|off       --points=on|off  --solids=on|off\n",
     .HelpEn = "      --hidden-layers=on|off  --aux=on|off  --dimensions=on|off\n"
               "      --hatching=on|off       --points=on|off  --solids=on|off\n"},
    {.Name = "CheckBox2",
     .Kind = K::Check,
     .Caption = "補助線色／補助線種",
     .Type = T::Flag,
     .Line = 16,
     .FlagField = &TFormState::CheckBox2,
     .Page = true,
     .Option = "--aux",
     .OptionRule = R::FromRow},
    {.Name = "CheckBox3",
     .Kind = K::Check,
     .Caption = "寸法属性／寸法図形",
     .Type = T::Flag,
     .Line = 17,
     .FlagField = &TFormState::CheckBox3,
     .Page = true,
     .Option = "--dimensions",
     .OptionRule = R::FromRow},
    {.Name = "CheckBox4",
     .Kind = K::Check,
     .Caption = "ハッチング属性",
     .Type = T::Flag,
     .Line = 18,
     .FlagField = &TFormState::CheckBox4,
     .Page = true,
     .Option = "--hatching",
     .OptionRule = R::FromRow},
    {.Name = "CheckBox5",
     .Kind = K::Check,
     .Caption = "実点",
     .Type = T::Flag,
     .Line = 19,
     .FlagField = &TFormState::CheckBox5,
     .Page = true,
     .Option = "--points",
     .OptionRule = R::FromRow},
    {.Name = "CheckBox6",
     .Kind = K::Check,
     .Caption = "ソリッド図形",
     .Type = T::Flag,
     .Line = 20,
     .FlagField = &TFormState::CheckBox6,
     .Page = true,
     .Option = "--solids",
     .OptionRule = R::FromRow},
    {.Name = "CheckBox7",
     .Kind = K::Check,
     .Caption = "文字",
     .Type = T::Flag,
     .Line = 33,
     .FlagField = &TFormState::CheckBox7,
     .Page = true,
     .Option = "--texts",
     .OptionRule = R::FromRow,
     .Section = S::Objects,
     .HelpJa = "      --texts=on|off            文字と寸法値を図形にする（既定は off）\n",
     .HelpEn =
         "      --texts=on|off            texts and dimension values as glyphs (default off)\n"},
    {.Name = "Label15", .Caption = "文字の変換形状："},
    {.Name = "CheckBox8",
     .Kind = K::Check,
     .Caption = "線種",
     .Type = T::Flag,
     .Line = 35,
     .FlagField = &TFormState::CheckBox8,
     .Page = true,
     .Option = "--line-types",
     .OptionRule = R::FromRow,
     .Section = S::Objects,
     .HelpJa = "      --line-types=on|off       線・円弧・寸法線を線種の破線にする（既定は off。\n"
               "                                ランダム線は実線のまま）\n",
     .HelpEn =
         "      --line-types=on|off       lines, curves and dimension lines in the dashes of\n"
         "                                their line types (default off; random lines stay\n"
         "                                solid)\n"},
    // Bands: one option sets the check box, the list and the width together.
    {.Name = "CheckBox9",
     .Kind = K::Check,
     .Caption = "線を面で出力",
     .Type = T::Flag,
     .Line = 36,
     .FlagField = &TFormState::CheckBox9,
     .Page = true,
     .Option = "--line-width",
     .OptionRule = R::Own,
     .Section = S::Objects,
     .HelpJa = "      --line-width=off|pen|MM   線を印刷の線幅（0.1 mm 以上）か MM（図寸 mm）の\n"
               "                                幅の面にする。図面の縮尺で大きくなる（既定は\n"
               "                                off: 線分）\n",
     .HelpEn = "      --line-width=off|pen|MM   lines as flat bands as wide as their pen prints\n"
               "                                (0.1 mm at least), or MM paper millimetres,\n"
               "                                scaled with the drawing (default off: segments)\n"},
    {.Name = "ComboBox5",
     .Kind = K::Combo,
     .Items = kLineWidthItems,
     .Type = T::Choice,
     .Line = 37,
     .IntField = &TFormState::ComboBox5,
     .Page = true},
    {.Name = "Edit8",
     .Kind = K::Edit,
     .MaxLength = 8,
     .Type = T::Number,
     .Line = 38,
     .TextField = &TFormState::Edit8,
     .Range = {.Lo = "0.001", .Hi = "100", .Unset = 0.5, .NonPositiveUnset = true},
     .Page = true},
    {.Name = "Label16", .Caption = "mm(図寸)"},
    {.Name = "Label17", .Caption = "色："},
    {.Name = "ComboBox6",
     .Kind = K::Combo,
     .Items = kColorItems,
     .Type = T::Choice,
     .Line = 39,
     .IntField = &TFormState::ComboBox6,
     .Page = true,
     .Option = "--colors",
     .OptionRule = R::FromRow,
     .OptionItems = kColorOptions,
     .Section = S::Objects,
     .HelpJa = "      --colors=screen|print|mono\n"
               "                                ペンの画面の色（既定）、図面の印刷の色、または\n"
               "                                白黒の印刷の色（線は黒、ソリッドは印刷の色の\n"
               "                                明るさの灰色）。印刷の色では補助線色と補助線種を\n"
               "                                出さない\n",
     .HelpEn = "      --colors=screen|print|mono\n"
               "                                the pens' screen colours (default), the colours\n"
               "                                the drawing prints in, or those of a black-and-\n"
               "                                white print (lines black, solids the grey of\n"
               "                                their print colour); print colours leave out the\n"
               "                                auxiliary colour and line type\n"},

    // Output.
    {.Name = "Label14", .Caption = "出力形式"},
    {.Name = "ComboBox3",
     .Kind = K::Combo,
     .Items = kFormatItems,
     .Type = T::Choice,
     .Line = 32,
     .IntField = &TFormState::ComboBox3,
     .Page = true,
     .Option = "--format",
     .OptionRule = R::FromRow,
     .OptionItems = kFormatOptions,
     .Section = S::Output,
     .HelpJa = "      --format dae|dae-compact|glb\n"
               "                                COLLADA（既定）、形状ごとに lines 要素が一つの "
               "COLLADA、\n"
               "                                または glTF 2.0 バイナリ\n",
     .HelpEn = "      --format dae|dae-compact|glb\n"
               "                                COLLADA (default), COLLADA with one lines element\n"
               "                                per geometry, or glTF 2.0 binary\n"},

    // Geometry.
    {.Name = "Label4", .Caption = "保存時の座標倍率："},
    {.Name = "ComboBox1",
     .Kind = K::Combo,
     .Items = kScaleItems,
     .Type = T::Choice,
     .Line = 21,
     .IntField = &TFormState::ComboBox1,
     .Page = true,
     .Option = "--scale",
     .OptionRule = R::FromRow,
     .OptionItems = kScaleOptions,
     .Section = S::Geometry,
     .HelpJa = "      --scale 1|10|100|1000     座標の倍率\n",
     .HelpEn = "      --scale 1|10|100|1000     coordinate factor\n"},
    {.Name = "Label5", .Caption = "実点の変換形状："},
    {.Name = "ComboBox2",
     .Kind = K::Combo,
     .Items = kMarkerItems,
     .Type = T::Choice,
     .Line = 22,
     .IntField = &TFormState::ComboBox2,
     .Page = true,
     .Option = "--marker",
     .OptionRule = R::FromRow,
     .OptionItems = kMarkerOptions,
     .Section = S::Geometry,
     .HelpJa = "      --marker SHAPE            点の形: plus, cross, square, diamond, circle,\n"
               "                                filled-square, filled-diamond, disc\n",
     .HelpEn = "      --marker SHAPE            plus, cross, square, diamond, circle,\n"
               "                                filled-square, filled-diamond, disc\n"},
    {.Name = "Label6", .Caption = "実点サイズ(図寸mm)"},
    {.Name = "Edit2",
     .Kind = K::Edit,
     .MaxLength = 8,
     .Type = T::Number,
     .Line = 23,
     .TextField = &TFormState::Edit2,
     .Range = {.Lo = "0.00001", .Hi = "10000", .Unset = 1},
     .Page = true,
     .Option = "--marker-size",
     .OptionRule = R::FromRow,
     .Section = S::Geometry,
     .HelpJa = "      --marker-size MM          点の大きさ（図面上の mm）\n",
     .HelpEn = "      --marker-size MM          point-marker size (drawing mm)\n"},
    {.Name = "ComboBox4",
     .Kind = K::Combo,
     .Items = kTextShapeItems,
     .Type = T::Choice,
     .Line = 34,
     .IntField = &TFormState::ComboBox4,
     .Page = true,
     .Option = "--text-shape",
     .OptionRule = R::FromRow,
     .OptionItems = kTextShapeOptions,
     .Section = S::Geometry,
     .HelpJa = "      --text-shape filled|outline\n"
               "                                文字を塗った三角形（既定）か輪郭で描く\n",
     .HelpEn = "      --text-shape filled|outline\n"
               "                                glyphs as filled triangles (default) or as\n"
               "                                their outlines\n"},

    // Arc division.
    {.Name = "RadioButton5",
     .Kind = K::Radio,
     .Caption = "分割数指定",
     .Type = T::Flag,
     .Line = 24,
     .Radio = G::ArcDivision,
     .Button = 5,
     .Page = true},
    {.Name = "RadioButton6",
     .Kind = K::Radio,
     .Caption = "角度(約)指定→分割数換算",
     .Type = T::Flag,
     .Line = 25,
     .Radio = G::ArcDivision,
     .Button = 6,
     .Page = true},
    {.Name = "RadioButton7",
     .Kind = K::Radio,
     .Caption = "長さ(約;図寸mm)指定→分割数換算",
     .Type = T::Flag,
     .Line = 26,
     .Radio = G::ArcDivision,
     .Button = 7,
     .Page = true},
    {.Name = "Edit3",
     .Kind = K::Edit,
     .MaxLength = 4,
     .Type = T::Number,
     .Line = 27,
     .TextField = &TFormState::Edit3,
     .Range = kArcCount,
     .Page = true,
     .Option = "--arc-count",
     .OptionRule = R::FromRow,
     .Selects = 5,
     .Section = S::Geometry,
     .HelpJa = "      --arc-count N             円を N 分割する\n",
     .HelpEn = "      --arc-count N             divide circles into N segments\n"},
    {.Name = "Label9", .Caption = "分割"},
    {.Name = "Label11", .Caption = "約"},
    {.Name = "Edit4",
     .Kind = K::Edit,
     .MaxLength = 4,
     .Type = T::Number,
     .Line = 28,
     .TextField = &TFormState::Edit4,
     .Range = {.Lo = "0.1", .Hi = "90"},
     .Page = true,
     .Option = "--arc-angle",
     .OptionRule = R::FromRow,
     .Selects = 6,
     .Section = S::Geometry,
     .HelpJa = "      --arc-angle DEG           一区間をおよそ DEG 度にする\n",
     .HelpEn = "      --arc-angle DEG           about DEG degrees per segment\n"},
    {.Name = "Label10", .Caption = "°最低分割数"},
    {.Name = "Label12", .Caption = "約"},
    {.Name = "Edit6",
     .Kind = K::Edit,
     .MaxLength = 4,
     .Type = T::Number,
     .Line = 30,
     .TextField = &TFormState::Edit6,
     .Range = {.Lo = "0.001", .Hi = "1000"},
     .Page = true,
     .Option = "--arc-length",
     .OptionRule = R::FromRow,
     .Selects = 7,
     .Section = S::Geometry,
     .HelpJa = "      --arc-length MM           一区間をおよそ図面上の MM mm にする\n",
     .HelpEn = "      --arc-length MM           about MM drawing mm per segment\n"},
    {.Name = "Label13", .Caption = "最低分割数"},
    // The least count of the angle or the length mode, whichever the command line chose.
    {.Name = "Edit5",
     .Kind = K::Edit,
     .MaxLength = 4,
     .Type = T::Number,
     .Line = 29,
     .TextField = &TFormState::Edit5,
     .Range = kArcCount,
     .Page = true,
     .Option = "--arc-min",
     .OptionRule = R::Own,
     .Section = S::Geometry,
     .HelpJa =
         "      --arc-min N               最少の分割数（--arc-angle/--arc-length と一緒に）\n",
     .HelpEn =
         "      --arc-min N               least segment count (with --arc-angle/--arc-length)\n"},
    {.Name = "Edit7",
     .Kind = K::Edit,
     .MaxLength = 4,
     .Type = T::Number,
     .Line = 31,
     .TextField = &TFormState::Edit7,
     .Range = kArcCount,
     .Page = true},

    {.Name = "ListBox1", .Kind = K::List},
    {.Name = "StatusBar1", .Kind = K::Status, .Caption = kStatusText},
    {.Name = "GroupBoxFold", .Kind = K::Group, .Caption = "保存先(&F)"},
    {.Name = "GroupBox2", .Kind = K::Group, .Caption = "対象図形(&O)"},
    {.Name = "GroupBox3", .Kind = K::Group, .Caption = "円・円弧→線補間(&C)"},
    {.Name = "PageControl1", .Kind = K::Pages, .Items = kPageItems},
};

// Any group other than OutputFolder is read as the arc-division group, so Button must be a number
// of the row's own group.
bool RadioChecked(const TFormControl& row, const TFormState& state) {
    return row.Radio == G::OutputFolder ? state.RadioButtonFl(row.Button)
                                        : state.RadioButton(row.Button);
}

// SetInGroup ignores a button number outside the group's range. Unchecking a button that is not
// the checked one changes nothing.
void SetRadio(const TFormControl& row, TFormState& state, bool checked) {
    if (row.Radio == G::OutputFolder) {
        state.SetRadioButtonFl(row.Button, checked);
    } else {
        state.SetRadioButton(row.Button, checked);
    }
}

// Reads a TRange bound kept as text. Trailing characters are ignored, and text with no leading
// number gives 0.
double Bound(const char* text) {
    return std::strtod(text, nullptr);
}

}  // namespace

// A view of the static array, valid for the whole program.
std::span<const TFormControl> FormControls() {
    return kControls;
}

// Linear search for an exact name; the first match wins, and an unknown name gives nullptr.
const TFormControl* FindFormControl(std::string_view name) {
    const auto* found = std::find_if(std::begin(kControls), std::end(kControls),
                                     [&](const TFormControl& c) { return c.Name == name; });
    return found == std::end(kControls) ? nullptr : found;
}

// Gives the empty string both for an unknown name and for a row without a caption.
std::string FormCaption(std::string_view name) {
    const TFormControl* control = FindFormControl(name);
    return control != nullptr ? control->Caption : "";
}

// Strips only a trailing "(&X)" with exactly one byte after the ampersand, so "保存先(&F)" becomes
// "保存先". Other captions come back unchanged.
std::string WithoutMnemonic(std::string_view caption) {
    const size_t at = caption.rfind("(&");
    // size - at == 4 means the text "(&", one byte and ")" end the caption.
    if (at != std::string_view::npos && caption.size() - at == 4 && caption.back() == ')') {
        caption = caption.substr(0, at);
    }
    return std::string(caption);
}

// Integer and Choice rows format their int field. Flag rows use their check-box field or the radio
// group. Number, Text and Folder rows give their text verbatim. None gives empty, as does a type
// no case covers.
std::string SettingValue(const TFormControl& row, const TFormState& state) {
    switch (row.Type) {
        case T::None:
            return {};
        case T::Integer:
        case T::Choice:
            return IntToText(state.*row.IntField);
        case T::Flag:
            // Radio rows have no FlagField, so a radio row reads true only while its Button is the
            // group's checked one.
            return BoolToText(row.FlagField != nullptr ? state.*row.FlagField
                                                       : RadioChecked(row, state));
        case T::Number:
        case T::Text:
        case T::Folder:
            return state.*row.TextField;
    }
    return {};
}

// The inverse of SettingValue: int fields take TextToInt, flags take TextToBool, and text fields
// take the value as is.
void SetSettingValue(const TFormControl& row, TFormState& state, std::string_view value) {
    switch (row.Type) {
        case T::None:
            break;
        case T::Integer:
        case T::Choice:
            state.*row.IntField = TextToInt(value);
            break;
        case T::Flag:
            if (row.FlagField != nullptr) {
                state.*row.FlagField = TextToBool(value);
            } else {
                // Order of rows does not matter with a single true line: true on Button 3 sets the
                // group to 3, and false on Button 1 then leaves it. A false line for the button
                // currently checked leaves the group with none checked. With two true lines, the
                // one applied later wins.
                SetRadio(row, state, TextToBool(value));
            }
            break;
        case T::Number:
        case T::Text:
        case T::Folder:
            // No clamping or checking here; RunNumber clamps numbers at run time.
            state.*row.TextField = value;
            break;
    }
}

// Folder text is stored as hex-encoded UTF-8 on its line; every other type is stored as its
// SettingValue text.
std::string SettingLine(const TFormControl& row, const TFormState& state) {
    return row.Type == T::Folder ? TextToHexUtf8(state.*row.TextField) : SettingValue(row, state);
}

void ApplySettingLine(const TFormControl& row, TFormState& state, std::string_view line) {
    if (line.empty() && row.Line > kFirstLines) return;
    switch (row.Type) {
        case T::Folder:
            state.*row.TextField = HexUtf8ToText(line);
            break;
        // A number reads back as the window would show it.
        case T::Number:
            // Whole ranges go through an int and the rest through a real, so the stored text takes
            // the same form RunNumber writes back. Range bounds are not applied here.
            state.*row.TextField =
                row.Range.Whole ? IntToText(TextToInt(line)) : RealToText(TextToReal(line));
            break;
        default:
            SetSettingValue(row, state, line);
            break;
    }
}

// Needs a Number row. The returned value is the one the run uses, and the edit's text is replaced
// by its clamped form so the window shows what was used.
double RunNumber(const TFormControl& row, TFormState& state) {
    assert(row.Type == T::Number);
    const TRange& r = row.Range;
    std::string& text = state.*row.TextField;
    if (r.Whole) {
        // The text bounds are parsed and truncated to int; with kArcCount, "5000" becomes 3600 and
        // "1" becomes 3, and that text is written back.
        const int value = std::clamp(TextToInt(text), static_cast<int>(Bound(r.Lo)),
                                     static_cast<int>(Bound(r.Hi)));
        text = IntToText(value);
        return value;
    }
    double value = TextToReal(text);
    // A row with a nonzero Unset treats 0 as not set; NonPositiveUnset extends this to negatives.
    // For Edit8, "0" or "-2" becomes 0.5. For Edit2, "-2" stays -2 here and is then clamped to
    // 0.00001.
    if (r.Unset != 0 && (value == 0 || (r.NonPositiveUnset && value < 0))) value = r.Unset;
    // The clamp comes after the substitution, so the Unset value is clamped too.
    value = std::clamp(value, Bound(r.Lo), Bound(r.Hi));
    text = RealToText(value);
    return value;
}

// The name must be a Number row of kControls.
double RunNumber(std::string_view name, TFormState& state) {
    const TFormControl* row = FindFormControl(name);
    assert(row != nullptr);
    return RunNumber(*row, state);
}

// A strict test, unlike RunNumber's clamp: the whole text must parse to a finite number within the
// inclusive bounds, and to a whole number when Whole is set. With kArcCount, "3600" passes while
// "12.5", "3601" and "12abc" fail.
bool InRange(const TRange& range, std::string_view text) {
    // Empty text, or a range with no Lo, is never in range.
    if (text.empty() || range.Lo == nullptr) return false;
    const std::string v(text);
    char* end = nullptr;
    // The copy gives strtod a NUL-terminated string, which a string_view does not promise.
    const double x = std::strtod(v.c_str(), &end);
    // end at the terminating NUL means strtod consumed every character, so trailing text fails.
    return end != nullptr && *end == '\0' && std::isfinite(x) &&
           (!range.Whole || x == std::floor(x)) && x >= Bound(range.Lo) && x <= Bound(range.Hi);
}

// Builds the module text from a default-constructed TFormState, so DEFAULTS holds the struct's
// initial values, not the user's settings.
std::string FormTableScript() {
    const TFormState defaults;
    std::string captions;
    std::string items;
    std::string values;
    for (const TFormControl& c : kControls) {
        // A row appears in CAPTIONS only when its caption is not empty; each entry keeps a
        // trailing comma.
        if (*c.Caption != '\0') {
            captions += "\n  ";
            captions += c.Name;
            captions += ": ";
            AppendJsonString(captions, WithoutMnemonic(c.Caption));
            captions += ',';
        }
        // ITEMS lists every row that has items, such as the combo boxes and PageControl1, with
        // mnemonics stripped from each item.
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
        if (c.Page) {
            values += "\n  ";
            values += c.Name;
            values += ": ";
            // Flag and Choice values are written unquoted as SettingValue gives them; every other
            // type is written as a JSON string.
            if (c.Type == T::Flag || c.Type == T::Choice) {
                values += SettingValue(c, defaults);
            } else {
                AppendJsonString(values, SettingValue(c, defaults));
            }
            values += ',';
        }
    }
    return "// Made from the window's table of controls and settings when the page is built.\n"
           "export const CAPTIONS = {" +
           captions + "\n};\nexport const ITEMS = {" + items +
           "\n};\n// The settings the page shows, in the table's order, with their defaults.\n"
           "export const DEFAULTS = {" +
           values + "\n};\n";
}

}  // namespace velmora
