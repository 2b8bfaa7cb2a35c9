#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "app/FileResult.h"

namespace velmora {

// The language of the words a front end shows. The log is always Japanese; the command line's
// standard error is English.
enum class TLanguage : uint8_t { Japanese, English };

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

// The line that tells a run drawing texts that the font files named (by file name) could not
// be found or read, so the texts of their faces give no geometry, and where to put them.
std::string FontsMissingWords(const std::vector<std::string>& files, TLanguage language);

}  // namespace velmora

// ---- The page that converts in the browser ----
namespace velmora {

// One text of the page, keyed by what it tells. A text may hold {1}, {2} and {3}, which the
// page fills with counts or names.
struct TPageWord {
    const char* Key;
    const char* Japanese;
    const char* English;
};

// Every text only the page shows, in both languages.
std::span<const TPageWord> PageWords();

// The page's texts as a JavaScript module, made when the page is built:
// `export const WORDS = {ja: {key: "…"}, en: {key: "…"}};`.
std::string PageWordsScript();

}  // namespace velmora
