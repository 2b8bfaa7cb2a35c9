#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/FormState.h"
#include "app/FormTable.h"
#include "app/Messages.h"

namespace velmora {

// What the command line asks for. Parsing only records; ApplyTo then sets the form state's
// texts and states the same way the window's controls would, so a run clamps them as usual.
struct TCliOptions {
    enum class TMode { Convert, Help, Version, Info };
    TMode Mode = TMode::Convert;

    std::optional<std::string> SettingsFile;  // --settings FILE instead of velmora.dat
    int OutputButton = 0;                     // 1..4 as RadioButtonFl1..4; 0: as the file says
    std::string OutputFolder;                 // for OutputButton 4
    // The settings the options give, in their order: a row of the form table and its value as
    // its control would give it.
    std::vector<std::pair<const TFormControl*, std::string>> Settings;
    int ArcButton = 0;  // 5, 6 or 7; 0: as the file says
    std::optional<std::string> ArcMin;
    std::vector<std::string> Files;
    TLanguage Language = TLanguage::English;  // of the errors the parse makes

    void ApplyTo(TFormState& state) const;
};

// Parses the arguments after the program name. On a usage error returns std::nullopt and sets
// error to a one-line description in language. "-h" and "/?" ask for the help as "--help" does.
std::optional<TCliOptions> ParseCommandLine(const std::vector<std::string>& args,
                                            std::string& error,
                                            TLanguage language = TLanguage::English);

// The text of --help.
std::string UsageText(TLanguage language = TLanguage::English);

}  // namespace velmora
