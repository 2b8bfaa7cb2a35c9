/*
 * Turns the argument list into a TCliOptions record, and later applies that record to a form
 * state. Options() builds a table of option names, each with whether it takes a value and a
 * handler; besides the fixed entries, it adds one entry per form-table row whose OptionRule is
 * FromRow, then two options that set several fields at once. ParseCommandLine walks the arguments,
 * looks each option up in that table and lets its handler record the value; any error returns
 * nothing. Handlers only record, and ApplyTo later writes the output choice, the settings, the arc
 * mode and the arc minimum into the state, in that order.
 */
#include "cli/CliOptions.h"

#include <functional>
#include <string_view>

#include "app/Messages.h"
#include "util/Func2.h"

namespace velmora {

namespace {

using THandler = std::function<bool(TCliOptions&, const std::string& value, std::string& error)>;

// One entry of the option table: the exact name compared with the text before any '=', whether a
// value must follow, and the handler that records it or fills error and returns false.
struct TOption {
    std::string_view Name;
    bool TakesValue;
    THandler Handle;
};

// Records a setting by its row's name, as its control would give it.
void Set(TCliOptions& o, std::string_view name, std::string value) {
    // Entries keep the order the options came in, so ApplyTo applies a later option for the same
    // row after an earlier one.
    o.Settings.emplace_back(FindFormControl(name), std::move(value));
}

// Button 4 is the named folder, which must not be empty; buttons 1 to 3 take no folder. Repeating
// the same choice passes, so "-o out -o out" is accepted, while "--desktop --beside" or two
// different folders fail.
bool SetOutput(TCliOptions& o, int button, const std::string& folder, std::string& error) {
    if (button == 4 && folder.empty()) {
        error = Words(TText::EmptyOutputFolder, o.Language);
        return false;
    }
    if (o.OutputButton != 0 && (o.OutputButton != button || o.OutputFolder != folder)) {
        error = Words(TText::OneOutputChoice, o.Language);
        return false;
    }
    o.OutputButton = button;
    o.OutputFolder = folder;
    return true;
}

// Once a number option has chosen mode 6, a row that selects 7 fails; choosing the same mode again
// passes.
bool SetArc(TCliOptions& o, int button, std::string& error) {
    if (o.ArcButton != 0 && o.ArcButton != button) {
        error = Words(TText::OneArcChoice, o.Language);
        return false;
    }
    o.ArcButton = button;
    return true;
}

// A number in the range of the field. The window clamps what it is given; an option out of
// range is a mistake worth telling.
bool InRangeOf(const TFormControl& row, const std::string& v, std::string& error,
               TLanguage language) {
    if (InRange(row.Range, v)) return true;
    // The message gets the value and both bounds, and is worded for whole numbers when the field
    // takes only those.
    error = Words(row.Range.Whole ? TText::NotWholeNumber : TText::NotNumber, language,
                  {v, row.Range.Lo, row.Range.Hi});
    return false;
}

// " plus cross …": the names a list's option takes, for the message that names them.
std::string Choices(const TFormControl& row) {
    // Each name gets a space in front, so the names plus and cross give " plus cross", with no
    // trailing space.
    std::string choices;
    for (const char* name : row.OptionItems) {
        choices += ' ';
        choices += name;
    }
    return choices;
}

// The option of a row that the table describes fully: on|off for a flag, one of its names for
// a list, a number in range for a number field (which may choose an arc-division mode too).
THandler FromRow(const TFormControl& row) {
    // The lambda holds a reference to the row, so the row must outlive the option table and every
    // handler call.
    return [&row](TCliOptions& o, const std::string& v, std::string& e) {
        switch (row.Type) {
            case TSettingType::Flag:
                if (v != "on" && v != "off") {
                    e = Words(TText::OnOrOff, o.Language, {v});
                    return false;
                }
                // A flag records "1" for on and "0" for off.
                Set(o, row.Name, v == "on" ? "1" : "0");
                return true;
            case TSettingType::Choice:
                // A list records the position of the matching name as text: with the names plus
                // and cross, "cross" records "1". The match is exact and case-sensitive.
                for (size_t i = 0; i < row.OptionItems.size(); ++i) {
                    if (row.OptionItems[i] == v) {
                        Set(o, row.Name, std::to_string(i));
                        return true;
                    }
                }
                e = Words(TText::NotOneOf, o.Language, {v, Choices(row)});
                return false;
            case TSettingType::Number:
                if (!InRangeOf(row, v, e, o.Language)) return false;
                // The range is checked before the mode is taken, so a bad number leaves ArcButton
                // as it was.
                if (row.Selects != 0 && !SetArc(o, row.Selects, e)) return false;
                Set(o, row.Name, v);
                return true;
            // Any other row type fails without writing an error text.
            default:
                return false;
        }
    };
}

// --line-width=off|pen|MM: the check box, the width list and the width in one.
bool LineWidth(TCliOptions& o, const std::string& v, std::string& e) {
    // "off" records 0 for both CheckBox9 and ComboBox5; "pen" records 1 and 0; a number in Edit8's
    // range records 1, 1 and the number itself into Edit8.
    if (v == "off" || v == "pen") {
        Set(o, "CheckBox9", v == "pen" ? "1" : "0");
        Set(o, "ComboBox5", "0");
        return true;
    }
    const TRange& range = FindFormControl("Edit8")->Range;
    if (!InRange(range, v)) {
        e = Words(TText::NotALineWidth, o.Language, {v, range.Lo, range.Hi});
        return false;
    }
    Set(o, "CheckBox9", "1");
    Set(o, "ComboBox5", "1");
    Set(o, "Edit8", v);
    return true;
}

// --arc-min N: the least count of whichever mode --arc-angle or --arc-length chose.
bool ArcMin(TCliOptions& o, const std::string& v, std::string& e) {
    // The value is stored before it is checked; ParseCommandLine later refuses it unless a number
    // option has chosen mode 6 or 7.
    o.ArcMin = v;
    // The range is always Edit5's, whichever mode is chosen.
    return InRangeOf(*FindFormControl("Edit5"), v, e, o.Language);
}

bool Help(TCliOptions& o, const std::string&, std::string&) {
    o.Mode = TCliOptions::TMode::Help;
    return true;
}

// The options that are not a setting's, then one per setting of the form table.
std::vector<TOption> Options() {
    // The fixed entries come first; the row options and then --line-width and --arc-min are
    // appended after them.
    std::vector<TOption> options = {
        {"--help", false, Help},
        {"-h", false, Help},
        {"--version", false,
         [](TCliOptions& o, const std::string&, std::string&) {
             o.Mode = TCliOptions::TMode::Version;
             return true;
         }},
        {"--info", false,
         [](TCliOptions& o, const std::string&, std::string&) {
             o.Mode = TCliOptions::TMode::Info;
             return true;
         }},
        {"--settings", true,
         [](TCliOptions& o, const std::string& v, std::string&) {
             o.SettingsFile = v;
             return true;
         }},
        {"-o", true,
         [](TCliOptions& o, const std::string& v, std::string& e) {
             return SetOutput(o, 4, v, e);
         }},
        {"--output", true,
         [](TCliOptions& o, const std::string& v, std::string& e) {
             return SetOutput(o, 4, v, e);
         }},
        {"--desktop", false,
         [](TCliOptions& o, const std::string&, std::string& e) { return SetOutput(o, 1, "", e); }},
        {"--documents", false,
         [](TCliOptions& o, const std::string&, std::string& e) { return SetOutput(o, 2, "", e); }},
        {"--beside", false,
         [](TCliOptions& o, const std::string&, std::string& e) { return SetOutput(o, 3, "", e); }},
    };
    for (const TFormControl& row : FormControls()) {
        if (row.OptionRule == TOptionRule::FromRow)
            options.push_back({row.Option, true, FromRow(row)});
    }
    options.push_back({"--line-width", true, LineWidth});
    options.push_back({"--arc-min", true, ArcMin});
    return options;
}

}  // namespace

// Order matters: first the output radio button, with its folder given a trailing delimiter, then
// each recorded setting in command-line order, then the arc radio button and last the arc minimum,
// into Edit5 for mode 6 or Edit7 for mode 7. A zero button or an absent ArcMin leaves that part as
// the settings file left it.
void TCliOptions::ApplyTo(TFormState& state) const {
    if (OutputButton != 0) state.SetRadioButtonFl(OutputButton, true);
    if (OutputButton == 4) state.EditFl1 = AddPathDelimiter(OutputFolder);
    for (const auto& [row, value] : Settings)
        SetSettingValue(*row, state, value);
    if (ArcButton != 0) state.SetRadioButton(ArcButton, true);
    if (ArcMin && ArcButton == 6) state.Edit5 = *ArcMin;
    if (ArcMin && ArcButton == 7) state.Edit7 = *ArcMin;
}

std::optional<TCliOptions> ParseCommandLine(const std::vector<std::string>& args,
                                            std::string& error, TLanguage language) {
    const std::vector<TOption> options = Options();
    TCliOptions result;
    result.Language = language;
    bool optionsEnded = false;
    for (size_t i = 0; i < args.size(); ++i) {
        // The help as cmd's own commands give it.
        const std::string& arg = !optionsEnded && args[i] == "/?" ? std::string("--help") : args[i];
        // Before "--", an argument that is empty, is "-" alone or does not start with '-' is a
        // file; after "--", every argument is a file, even "/?" or "-h".
        if (optionsEnded || arg.empty() || arg[0] != '-' || arg == "-") {
            result.Files.push_back(arg);
            continue;
        }
        if (arg == "--") {
            optionsEnded = true;
            continue;
        }
        // A value may follow '=' in the same argument: "--line-width=pen" gives the name
        // "--line-width" and the value "pen".
        const size_t eq = arg.find('=');
        const std::string name = arg.substr(0, eq);
        const TOption* option = nullptr;
        // There is no break, so when two entries share a name, the last one in the table is used.
        for (const TOption& o : options) {
            if (o.Name == name) option = &o;
        }
        if (option == nullptr) {
            error = Words(TText::UnknownOption, language, {name});
            return std::nullopt;
        }
        std::string value;
        if (option->TakesValue) {
            if (eq != std::string::npos) {
                value = arg.substr(eq + 1);
            } else if (i + 1 < args.size()) {
                // The next argument becomes the value even when it starts with '-', so "-o --help"
                // names the folder "--help".
                value = args[++i];
            } else {
                error = Words(TText::NeedsValue, language, {name});
                return std::nullopt;
            }
        } else if (eq != std::string::npos) {
            error = Words(TText::TakesNoValue, language, {name});
            return std::nullopt;
        }
        if (!option->Handle(result, value, error)) {
            // The option's name goes in front of the handler's text, e.g. "--line-width: " before
            // the range message.
            error = name + ": " + error;
            return std::nullopt;
        }
    }
    // This is checked only after all arguments, so --arc-min may come before or after the option
    // that chooses the mode.
    if (result.ArcMin && result.ArcButton != 6 && result.ArcButton != 7) {
        error = Words(TText::ArcMinAlone, language);
        return std::nullopt;
    }
    return result;
}

std::string UsageText(TLanguage language) {
    return UsageWords(language);
}

}  // namespace velmora
