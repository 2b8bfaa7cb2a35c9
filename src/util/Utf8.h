#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace velmora {

inline constexpr char32_t kReplacementCharacter = 0xFFFD;

// One step of decoding: the code point and how many bytes it took.
struct TUtf8Step {
    char32_t cp = kReplacementCharacter;
    size_t size = 1;
    bool valid = false;
};

// Decodes the code point at the start of bytes, which must not be empty. A byte that starts no
// valid sequence gives U+FFFD and takes that one byte alone, so that decoding goes on at the
// next: a lead byte without its continuation bytes (the text cut short, or a byte of a legacy
// code page), and every byte of an overlong form, a surrogate or a value above U+10FFFF, each
// becomes one U+FFFD. Every reader of UTF-8 in the program goes through here, so that a name
// shown in the log, written to a document and laid out as glyphs breaks the same way.
constexpr TUtf8Step DecodeUtf8(std::string_view bytes) noexcept {
    const auto b0 = static_cast<uint8_t>(bytes[0]);
    if (b0 < 0x80) return {b0, 1, true};
    size_t len = 0;
    char32_t cp = 0;
    if ((b0 & 0xE0) == 0xC0) {
        len = 2, cp = b0 & 0x1F;
    } else if ((b0 & 0xF0) == 0xE0) {
        len = 3, cp = b0 & 0x0F;
    } else if ((b0 & 0xF8) == 0xF0) {
        len = 4, cp = b0 & 0x07;
    } else {
        return {};
    }
    if (bytes.size() < len) return {};
    for (size_t k = 1; k < len; ++k) {
        const auto b = static_cast<uint8_t>(bytes[k]);
        if ((b & 0xC0) != 0x80) return {};
        cp = (cp << 6) | (b & 0x3F);
    }
    // The least code point that needs a sequence of each length: a longer one is overlong.
    constexpr char32_t kLeastOfLength[5] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < kLeastOfLength[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return {};
    return {cp, len, true};
}

// Appends the UTF-8 sequence of code point c.
void AppendUtf8(std::string& out, char32_t c);

}  // namespace velmora
