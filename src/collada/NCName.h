#pragma once

#include <string>
#include <string_view>

namespace velmora {

// The compact document's node names are NCNames, made from the drawing's own names (UTF-8):
// every character that an NCName may hold is kept, a full-width Latin letter, digit or sign
// that it may not becomes its ASCII twin when that one may, a run of the others becomes one "_",
// and "_" goes before a first character that may not start a name ("1-0 植栽" gives
// "_1-0_植栽"). Empty text gives an empty name.
std::string NCNameOf(std::string_view text);

}  // namespace velmora
