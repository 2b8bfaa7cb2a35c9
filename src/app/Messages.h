#pragma once

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/FileResult.h"
#include "app/Platform.h"

namespace velmora {

// The language of the words a front end shows. The log is always Japanese; messages, the
// command line's standard error and its help are in the user's language (UserLanguage).
enum class TLanguage : uint8_t { Japanese, English };

// The language a system's name of a language or locale stands for ("ja_JP.UTF-8", "ja-JP",
// "ja"): Japanese for Japanese, English for any other and for an empty name.
TLanguage LanguageOfName(std::string_view name);
// The user's language as the system tells it.
TLanguage UserLanguage();

// The texts a person reads that no outcome of a file carries, keyed by what happened. "{1}",
// "{2}" and "{3}" stand for the facts Words weaves in. The order is that of kTexts in the source.
enum class TText : uint8_t {
    FolderMissing,      // the chosen output folder does not exist ({1} the folder)
    SettingsNotSaved,   // {1} the settings file
    TryHelp,            // follows a usage error
    UnknownOption,      // {1} the option
    NeedsValue,         // {1} the option
    TakesNoValue,       // {1} the option
    OnOrOff,            // {1} what was given
    NotOneOf,           // {1} what was given, {2} the choices
    NotWholeNumber,     // {1} what was given, {2} .. {3} the range
    NotNumber,          // {1} what was given, {2} .. {3} the range
    EmptyOutputFolder,  //
    OneOutputChoice,    //
    OneArcChoice,       //
    ArcMinAlone,        //
    InfoNeedsFiles,     //
    NoInputFiles,       //
    NoSettingsFile,     // {1} the name given to --settings
    SettingsUnread,     // {1} the settings file
    InputIsFolder,      // {1} the argument
    InputNotDrawing,    // {1} the argument
    InputMissing,       // {1} the argument
    PatternUnmatched,   // {1} the pattern
    InputUnreadable,    // {1} the file
    NothingToConvert,   //
    DesktopIsDefault,   //
    OutOfMemory,        //
    NoTerminalToAsk,    //
    StopNotice,         // the first Ctrl-C was seen
    PressAKey,          // the console closes with the program
    NotALineWidth,      // {1} what was given, {2} .. {3} the range of a width
    // The outcome of a file, as the log ends its line.
    Converted,         //
    ConvertedNothing,  // converted, but nothing of it gives geometry
    PartialBudget,     // a budget left a part out
    PartialDashes,     // the dash budget drew the rest of the lines solid
    PartialDamaged,    // the file is damaged: what was read was converted
    Failed,            //
    Skipped,           //
    WithReason,        // {1} the outcome, {2} the reason
    // Reasons that weave in facts of the file.
    NotThisKindReason,  // {1} the extension
    VersionReason,      // {1} the version
    NoReaderReason,     // {1} the extension
    DamagedReason,      // {1} the byte, {2} what stopped the reading
    GlyphBudget,        // {1} the budget
    DashBudget,         // {1} the budget
    BlockBudget,        // {1} the budget
    FolderNotWritable,  // {1} the folder, {2} the system's words
    GlbScaleIgnored,    // {1} the factor
    FontMissing,        // {1} the file
    FontsMissing,       // {1} the files
};

// One entry of the catalogue as a table: the key, then the texts. An exporter (the page's
// messages) reads the whole table through WordsTable.
struct TWordsEntry {
    const char* Key;
    const char* Japanese;
    const char* English;
};
std::span<const TWordsEntry> WordsTable();

// The text of key in language, with {1}, {2}, ... replaced by facts in order.
std::string Words(TText key, TLanguage language,
                  std::initializer_list<std::string_view> facts = {});

// The help of the command line, one line of the catalogue per option.
std::string UsageWords(TLanguage language);

// The log line of a run stopped from the keyboard; the key is the one the front end watches.
std::string StoppedLineWords(TStopKey key);

// The words that end a file's outcome line in the log: OutcomeWords, and for a failed file
// its reason ("変換失敗（空のファイルです）").
std::string OutcomeLineWords(const std::string& src, const TFileResult& result, TLanguage language);

// The outcome words of a file as the log ends its lines with them: "変換完了" or "変換失敗", and
// for a file converted in part the note that says why ("変換完了（ファイルが壊れています。…）").
std::string OutcomeWords(const TFileResult& result, TLanguage language);

// Why the file src failed, was converted in part or was skipped, in one line without a final
// stop; empty for a converted file. The reason's facts (extension of src, version, byte, budget,
// Detail) are woven in.
std::string ReasonWords(const std::string& src, const TFileResult& result, TLanguage language);

// The sentence shown when the folder of target lets no file be created; systemText is the
// system's own words for the error.
std::string FolderNotWritableWords(const std::string& target, const std::string& systemText,
                                   TLanguage language);

// The line that tells a run writing glTF with a coordinate factor other than 1 that glTF keeps
// to metres and does not take the factor.
std::string GlbScaleIgnoredWords(double factor, TLanguage language);

// The line that tells a run drawing texts that the font files named (by file name) could not
// be found or read, so the texts of their faces give no geometry, and where to put them.
std::string FontsMissingWords(const std::vector<std::string>& files, TLanguage language);

}  // namespace velmora

// ---- The page that converts in the browser ----
namespace velmora {

// Every text only the page shows, in both languages, keyed by what it tells. A text may hold
// {1}, {2} and {3}, which the page fills with counts or names.
std::span<const TWordsEntry> PageWords();

// The page's texts as a JavaScript module, made when the page is built:
// `export const WORDS = {ja: {key: "…"}, en: {key: "…"}};`.
std::string PageWordsScript();

}  // namespace velmora
