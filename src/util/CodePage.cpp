/*
 * Converts text between code page 932, UTF-8 and UTF-16. Code page 932 text goes to the platform's
 * converters, except pure ASCII, which is copied as is. UTF-16 is built and read here: UTF-8 is
 * decoded one step at a time with DecodeUtf8 and encoded with AppendUtf8, and code points above
 * U+FFFF travel as surrogate pairs. The little-endian byte forms store each 16-bit unit low byte
 * first.
 */
#include "util/CodePage.h"

#include <algorithm>
#include <cstdint>

#include "util/Utf8.h"
#include "util/platform/Os.h"

namespace velmora {

std::string Cp932ToUtf8(std::string_view bytes) {
    // Code page 932 agrees with ASCII below 0x80, and most texts of a drawing (empty names,
    // class names) are ASCII: they need no trip through the platform's converter.
    if (std::all_of(bytes.begin(), bytes.end(),
                    [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
        return std::string(bytes);
    }
    return SystemCp932ToUtf8(bytes);
}

std::string Utf8ToCp932(std::string_view text) {
    return SystemUtf8ToCp932(text);
}

std::string Utf16LeToUtf8(std::string_view bytes) {
    // An odd trailing byte is dropped: 5 bytes give 2 units.
    std::u16string units(bytes.size() / 2, u'\0');
    for (size_t i = 0; i < units.size(); ++i) {
        units[i] = static_cast<char16_t>(static_cast<uint8_t>(bytes[2 * i]) |
                                         (static_cast<uint8_t>(bytes[2 * i + 1]) << 8));
    }
    return Utf16ToUtf8(units);
}

std::string Utf8ToUtf16Le(std::string_view text) {
    const std::u16string units = Utf8ToUtf16(text);
    std::string out;
    out.reserve(units.size() * 2);
    for (char16_t u : units) {
        out += static_cast<char>(u & 0xFF);
        out += static_cast<char>(u >> 8);
    }
    return out;
}

std::u16string Utf8ToUtf16(std::string_view text) {
    std::u16string out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        const TUtf8Step step = DecodeUtf8(text.substr(i));
        const char32_t c = step.cp;
        i += step.size;
        // From U+10000 on, a code point becomes a surrogate pair: U+1F600 less 0x10000 is 0xF600,
        // giving 0xD800 + 0x3D = 0xD83D and 0xDC00 + 0x200 = 0xDE00.
        if (c >= 0x10000) {
            out += static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
            out += static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
        } else {
            out += static_cast<char16_t>(c);
        }
    }
    return out;
}

std::string Utf16ToUtf8(std::u16string_view text) {
    std::string out;
    // Three bytes per unit is enough: one unit encodes to at most 3 UTF-8 bytes, and a pair of 2
    // units to 4.
    out.reserve(text.size() * 3);
    for (size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            c = 0xFFFD;
        }
        AppendUtf8(out, c);
    }
    return out;
}

bool IsValidUtf8(std::string_view bytes) {
    for (size_t i = 0; i < bytes.size();) {
        const TUtf8Step step = DecodeUtf8(bytes.substr(i));
        if (!step.valid) return false;
        i += step.size;
    }
    return true;
}

}  // namespace velmora
