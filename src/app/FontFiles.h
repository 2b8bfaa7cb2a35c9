#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "geometry/Glyphs.h"

namespace velmora {

// The file name of a face's font: "ipag.ttf" (Gothic) or "ipam.ttf" (Mincho).
const char* FontFileName(TFace face);

// Where a face's font is looked for, in order: the folder "fonts" beside the program (the
// Windows zip, the page's file system), then, on Linux, the installed program's data folder
// and the system's font package. programFolder ends with a delimiter; empty skips it.
std::vector<std::string> FontCandidates(TFace face, const std::string& programFolder);

// The bytes of the first candidate that exists, read once; std::nullopt when none can be read
// or the first that exists is empty or larger than any font of the two faces can be. Never
// throws.
std::optional<std::vector<uint8_t>> ReadFontFile(TFace face, const std::string& programFolder);

}  // namespace velmora
