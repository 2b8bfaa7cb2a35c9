#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace velmora {

// Converts through iconv, replacing what the target cannot take (or the source does not
// define) by `bad` and going on after it. `step` is the width of one unit of the source.
// Empty when iconv knows neither encoding.
std::string IconvConvert(const char* to, const char* from, std::string_view in, size_t step,
                         std::string_view bad);

}  // namespace velmora
