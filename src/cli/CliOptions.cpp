#include "cli/CliOptions.h"

#include <array>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <string_view>

#include "app/Messages.h"
#include "util/Func2.h"

namespace velmora {

namespace {

using THandler = std::function<bool(TCliOptions&, const std::string& value, std::string& error)>;

struct TOption {
    std::string_view Name;
    bool TakesValue;
    THandler Handle;
};

bool OnOff(const std::string& value, std::optional<bool>& target, std::string& error,
           TLanguage language) {
    if (value == "on") {
        target = true;
    } else if (value == "off") {
        target = false;
    } else {
        error = Words(TText::OnOrOff, language, {value});
        return false;
    }
    return true;
}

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

bool SetArc(TCliOptions& o, int button, const std::string& value, std::string& error) {
    if (o.ArcButton != 0 && o.ArcButton != button) {
        error = Words(TText::OneArcChoice, o.Language);
        return false;
    }
    o.ArcButton = button;
    o.ArcValue = value;
    return true;
}

// A number, all of the text, within lo .. hi. The window clamps what it is given; an option
// out of range is a mistake worth telling.
bool InRange(const std::string& v, const char* loText, const char* hiText, bool integer,
             std::string& error, TLanguage language) {
    const double lo = std::strtod(loText, nullptr);
    const double hi = std::strtod(hiText, nullptr);
    char* end = nullptr;
    const double x = v.empty() ? 0 : std::strtod(v.c_str(), &end);
    const bool number = !v.empty() && end != nullptr && *end == '\0' && std::isfinite(x) &&
                        (!integer || x == std::floor(x));
    if (number && x >= lo && x <= hi) return true;
    error =
        Words(integer ? TText::NotWholeNumber : TText::NotNumber, language, {v, loText, hiText});
    return false;
}

THandler Flag(int index) {
    return [index](TCliOptions& o, const std::string& v, std::string& e) {
        return OnOff(v, o.CheckBox[index], e, o.Language);
    };
}

THandler Choice(std::optional<int> TCliOptions::*target, std::vector<std::string> names) {
    return [target, names](TCliOptions& o, const std::string& v, std::string& e) {
        for (size_t i = 0; i < names.size(); ++i) {
            if (names[i] == v) {
                o.*target = static_cast<int>(i);
                return true;
            }
        }
        std::string choices;
        for (const std::string& n : names)
            choices += " " + n;
        e = Words(TText::NotOneOf, o.Language, {v, choices});
        return false;
    };
}

bool Help(TCliOptions& o, const std::string&, std::string&) {
    o.Mode = TCliOptions::TMode::Help;
    return true;
}

// Adding an option is one entry here (and a line in the catalogue's help, kUsage).
std::vector<TOption> Options() {
    return {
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
        {"--hidden-layers", true, Flag(0)},
        {"--aux", true, Flag(1)},
        {"--dimensions", true, Flag(2)},
        {"--hatching", true, Flag(3)},
        {"--points", true, Flag(4)},
        {"--solids", true, Flag(5)},
        {"--texts", true, Flag(6)},
        {"--scale", true, Choice(&TCliOptions::ComboBox1, {"1", "10", "100", "1000"})},
        {"--marker", true,
         Choice(&TCliOptions::ComboBox2, {"plus", "cross", "square", "diamond", "circle",
                                          "filled-square", "filled-diamond", "disc"})},
        {"--format", true, Choice(&TCliOptions::ComboBox3, {"dae", "dae-compact", "glb"})},
        {"--text-shape", true, Choice(&TCliOptions::ComboBox4, {"filled", "outline"})},
        {"--line-types", true, Flag(7)},
        {"--line-width", true,
         [](TCliOptions& o, const std::string& v, std::string& e) {
             if (v == "off" || v == "pen") {
                 o.CheckBox[8] = v == "pen";
                 o.ComboBox5 = 0;
                 return true;
             }
             if (!InRange(v, "0.001", "100", false, e, o.Language)) {
                 e = Words(TText::NotALineWidth, o.Language, {v});
                 return false;
             }
             o.CheckBox[8] = true;
             o.ComboBox5 = 1;
             o.Edit8 = v;
             return true;
         }},
        {"--colors", true, Choice(&TCliOptions::ComboBox6, {"screen", "print"})},
        {"--marker-size", true,
         [](TCliOptions& o, const std::string& v, std::string& e) {
             o.Edit2 = v;
             return InRange(v, "0.00001", "10000", false, e, o.Language);
         }},
        {"--arc-count", true,
         [](TCliOptions& o, const std::string& v, std::string& e) {
             return InRange(v, "3", "3600", true, e, o.Language) && SetArc(o, 5, v, e);
         }},
        {"--arc-angle", true,
         [](TCliOptions& o, const std::string& v, std::string& e) {
             return InRange(v, "0.1", "90", false, e, o.Language) && SetArc(o, 6, v, e);
         }},
        {"--arc-length", true,
         [](TCliOptions& o, const std::string& v, std::string& e) {
             return InRange(v, "0.001", "1000", false, e, o.Language) && SetArc(o, 7, v, e);
         }},
        {"--arc-min", true,
         [](TCliOptions& o, const std::string& v, std::string& e) {
             o.ArcMin = v;
             return InRange(v, "3", "3600", true, e, o.Language);
         }},
    };
}

}  // namespace

void TCliOptions::ApplyTo(TFormState& state) const {
    if (OutputButton != 0) state.SetRadioButtonFl(OutputButton, true);
    if (OutputButton == 4) state.EditFl1 = AddPathDelimiter(OutputFolder);
    bool* boxes[9] = {&state.CheckBox1, &state.CheckBox2, &state.CheckBox3,
                      &state.CheckBox4, &state.CheckBox5, &state.CheckBox6,
                      &state.CheckBox7, &state.CheckBox8, &state.CheckBox9};
    for (int i = 0; i < 9; ++i) {
        if (CheckBox[i]) *boxes[i] = *CheckBox[i];
    }
    if (ComboBox1) state.ComboBox1 = *ComboBox1;
    if (ComboBox2) state.ComboBox2 = *ComboBox2;
    if (ComboBox3) state.ComboBox3 = *ComboBox3;
    if (ComboBox4) state.ComboBox4 = *ComboBox4;
    if (ComboBox5) state.ComboBox5 = *ComboBox5;
    if (ComboBox6) state.ComboBox6 = *ComboBox6;
    if (Edit8) state.Edit8 = *Edit8;
    if (Edit2) state.Edit2 = *Edit2;
    if (ArcButton != 0) state.SetRadioButton(ArcButton, true);
    if (ArcButton == 5 && ArcValue) state.Edit3 = *ArcValue;
    if (ArcButton == 6) {
        if (ArcValue) state.Edit4 = *ArcValue;
        if (ArcMin) state.Edit5 = *ArcMin;
    }
    if (ArcButton == 7) {
        if (ArcValue) state.Edit6 = *ArcValue;
        if (ArcMin) state.Edit7 = *ArcMin;
    }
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
        if (optionsEnded || arg.empty() || arg[0] != '-' || arg == "-") {
            result.Files.push_back(arg);
            continue;
        }
        if (arg == "--") {
            optionsEnded = true;
            continue;
        }
        const size_t eq = arg.find('=');
        const std::string name = arg.substr(0, eq);
        const TOption* option = nullptr;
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
            error = name + ": " + error;
            return std::nullopt;
        }
    }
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
