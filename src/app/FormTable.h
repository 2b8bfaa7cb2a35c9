#pragma once

#include <span>
#include <string>
#include <string_view>

#include "app/FormState.h"

namespace velmora {

// The controls of the main window by name, as the Qt window, the Win32 window and the page
// show them. Each front end lays them out its own way; what a person reads on them and what
// they start with come from here.

enum class TControlKind {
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

struct TFormControl {
    const char* Name;  // the control's name: the settings file's key where it persists
    TControlKind Kind;
    const char* Caption;  // a mnemonic is written "(&F)"
    // The list of a combo box or the pages of the page control, in index order.
    std::span<const char* const> Items;
    int MaxLength;  // characters an edit takes; 0 for no limit
    // The control's value in a form state as text ("1"/"0" for a button, the item index of a
    // combo box); nullptr for a control that holds no setting. The default is its value in
    // TFormState{}.
    std::string (*Value)(const TFormState& state);
};

// Every control, in the order the Win32 window creates them.
std::span<const TFormControl> FormControls();

// The control of that name; nullptr when there is none.
const TFormControl* FindFormControl(std::string_view name);

// The caption of the control of that name; "" when there is none.
std::string FormCaption(std::string_view name);

// A caption as the page shows it: without its mnemonic ("保存先(&F)" → "保存先").
std::string WithoutMnemonic(std::string_view caption);

// The table as an ES module for the page: captions (without mnemonics), combo items and the
// defaults of the controls that hold settings (numbers for buttons and combo boxes, strings
// for the rest).
std::string FormTableScript();

}  // namespace velmora
