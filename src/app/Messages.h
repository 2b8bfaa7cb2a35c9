#pragma once

#include <cstdint>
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

// The line that tells a run writing glTF with a coordinate factor other than 1 that glTF keeps
// to metres and does not take the factor.
std::string GlbScaleIgnoredWords(double factor, TLanguage language);

// The line that tells a run drawing texts that the font files named (by file name) could not
// be found or read, so the texts of their faces give no geometry, and where to put them.
std::string FontsMissingWords(const std::vector<std::string>& files, TLanguage language);

}  // namespace velmora
