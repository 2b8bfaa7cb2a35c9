#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "app/FormState.h"

namespace velmora {

// The controls of the main window by name, as the Qt window, the Win32 window and the page
// show them, and every setting the program keeps: one row each. A row says what a person
// reads on the control and what it starts with, and for a setting its settings-file line, its
// range, its command-line option and help, and whether the page shows it. Each front end lays
// its controls out its own way and binds them through this table; the settings file, the
// command line and the run read it too, so a new setting is one row here plus the code that
// uses its value.

enum class TControlKind {
    None,  // a setting no control shows (the window's frame, the last filter index)
    Group,
    Radio,
    Check,
    Edit,
    Button,
    Label,
    Link,
    Combo,
    Pages,
    List,
    Status
};

// How a setting is kept in the form state and in the settings file.
enum class TSettingType : uint8_t {
    None,     // the control holds no setting
    Integer,  // a whole number
    Flag,     // a check box, or one button of a radio group: "1" or "0"
    Choice,   // the item index of a list; -1 or out of range: nothing chosen
    Number,   // a number field, kept as typed; a run brings it into its range
    Text,     // a text kept as it is
    Folder,   // a folder: the file keeps the hexadecimal of its UTF-8 bytes, so any name fits
};

// The radio group a Flag row is a button of.
enum class TRadioGroup : uint8_t { None, OutputFolder, ArcDivision };

// The limits of a number field. A run reads the field, gives Unset for a value that reads as
// zero (empty or no number; with NonPositiveUnset also a negative one), clamps it to Lo .. Hi
// and shows the result. The bounds are texts so that the command line can name them as written.
struct TRange {
    const char* Lo = nullptr;  // nullptr: not a number field
    const char* Hi = nullptr;
    bool Whole = false;
    double Unset = 0;  // 0: the clamp alone decides
    bool NonPositiveUnset = false;
};

// Where the command line's help lists an option.
enum class THelpSection : uint8_t { None, Objects, Output, Geometry };

// How the command line takes a setting: from the row alone (on|off for a flag, one of the
// option names for a list, a number in range for a number field), or by its own rule in the
// command line, the row giving the name and the help.
enum class TOptionRule : uint8_t { None, FromRow, Own };

struct TFormControl {
    const char* Name;  // the control's name: the settings' key, the page's field
    TControlKind Kind = TControlKind::Label;
    const char* Caption = "";  // a mnemonic is written "(&F)"
    // The list of a combo box or the pages of the page control, in index order.
    std::span<const char* const> Items = {};
    int MaxLength = 0;  // characters an edit takes; 0 for no limit

    // ---- the setting it holds (Type None: none) ----
    TSettingType Type = TSettingType::None;
    int Line = 0;  // of the settings file, from 1
    // Where the form state keeps it: one of these, after the type.
    bool TFormState::*FlagField = nullptr;
    int TFormState::*IntField = nullptr;
    std::string TFormState::*TextField = nullptr;
    TRadioGroup Radio = TRadioGroup::None;  // with Button: the radio button it is
    int Button = 0;
    TRange Range = {};
    bool Page = false;  // the page shows it

    // ---- its command-line option ----
    const char* Option = nullptr;  // "--texts"
    TOptionRule OptionRule = TOptionRule::None;
    std::span<const char* const> OptionItems = {};  // a list's choices by index, as typed
    int Selects = 0;  // the arc-division button a number option checks as well
    THelpSection Section = THelpSection::None;
    const char* HelpJa = "";  // the option's lines of --help
    const char* HelpEn = "";
};

// Every control and setting. The windows create their controls in orders of their own.
std::span<const TFormControl> FormControls();

// The row of that name; nullptr when there is none.
const TFormControl* FindFormControl(std::string_view name);

// The caption of the control of that name; "" when there is none.
std::string FormCaption(std::string_view name);

// A caption as the page shows it: without its mnemonic ("保存先(&F)" → "保存先").
std::string WithoutMnemonic(std::string_view caption);

// A setting's value as a control shows it: "1"/"0" for a flag, the decimal item index of a
// list, the text of the rest. "" for a row that holds no setting.
std::string SettingValue(const TFormControl& row, const TFormState& state);

// Sets a setting from a control's value as SettingValue gives it. A flag takes any text
// TextToBool reads as true; a list or integer any text TextToInt reads; a radio button set to
// "0" unchecks only itself.
void SetSettingValue(const TFormControl& row, TFormState& state, std::string_view value);

// A setting as its settings-file line writes it, and applying such a line.
std::string SettingLine(const TFormControl& row, const TFormState& state);
void ApplySettingLine(const TFormControl& row, TFormState& state, std::string_view line);

// Brings a number field into its range as a run reads it, writes the result back into the
// state (as the window then shows it) and returns it.
double RunNumber(const TFormControl& row, TFormState& state);
// The same by name; the name must be a number field's.
double RunNumber(std::string_view name, TFormState& state);

// Whether text is a number, all of it, within the range of a number field (an integer for a
// whole field). The command line refuses what the window would clamp.
bool InRange(const TRange& range, std::string_view text);

// The table as an ES module for the page: captions (without mnemonics), combo items, the
// defaults of the controls that hold settings (numbers for buttons and combo boxes, strings
// for the rest) and the names of the settings the page shows, in the table's order.
std::string FormTableScript();

}  // namespace velmora
