/*
 * Checks the UTF-8 helpers against hand-made byte sequences. DecodeUtf8 reads one step from the
 * front of a string and reports the code point, the bytes taken and whether the sequence was
 * valid. The same table checks that IsValidUtf8 judges the whole string the same way. A second
 * table checks that AppendUtf8 writes each code point in its shortest encoding at every boundary
 * where the encoding grows by a byte.
 */
#include "util/Utf8.h"

#include <gtest/gtest.h>

#include <string>

#include "util/CodePage.h"

namespace velmora {
namespace {

using namespace std::string_literals;

// The first step of each sequence: a valid one takes its whole length, anything else gives
// U+FFFD for its first byte alone.
TEST(Utf8, DecodesValidSequencesAndRejectsEveryOtherOneByteAtATime) {
    const struct {
        const char* name;
        std::string bytes;
        char32_t cp;
        // Bytes the step takes; an invalid start always takes one, so a caller can resume at the
        // next byte.
        size_t size;
        bool valid;
    } cases[] = {
        {"ASCII", "A", U'A', 1, true},
        {"NUL", "\0"s, 0, 1, true},
        {"last of one byte", "\x7F", 0x7F, 1, true},
        {"first of two bytes", "\xC2\x80", 0x80, 2, true},
        {"two bytes", "\xC3\xA9", 0xE9, 2, true},
        {"first of three bytes", "\xE0\xA0\x80", 0x800, 3, true},
        {"three bytes", "\xE5\x9B\xB3", 0x56F3, 3, true},
        {"below the surrogates", "\xED\x9F\xBF", 0xD7FF, 3, true},
        {"above the surrogates", "\xEE\x80\x80", 0xE000, 3, true},
        {"first of four bytes", "\xF0\x90\x80\x80", 0x10000, 4, true},
        {"last code point", "\xF4\x8F\xBF\xBF", 0x10FFFF, 4, true},
        {"only its own sequence", "\xC3\xA9Z", 0xE9, 2, true},
        {"overlong slash", "\xC0\xAF", 0xFFFD, 1, false},
        {"overlong NUL", "\xC0\x80", 0xFFFD, 1, false},
        {"overlong in three", "\xE0\x80\xAF", 0xFFFD, 1, false},
        {"overlong in four", "\xF0\x8F\xBF\xBF", 0xFFFD, 1, false},
        {"first surrogate", "\xED\xA0\x80", 0xFFFD, 1, false},
        {"last surrogate", "\xED\xBF\xBF", 0xFFFD, 1, false},
        {"above U+10FFFF", "\xF4\x90\x80\x80", 0xFFFD, 1, false},
        {"lead of five bytes", "\xF8\x88\x80\x80\x80", 0xFFFD, 1, false},
        {"lone continuation", "\x80", 0xFFFD, 1, false},
        {"cut short", "\xE5\x9B", 0xFFFD, 1, false},
        {"cut short in four", "\xF0\x9F\x98", 0xFFFD, 1, false},
        {"continuation missing", "\xE5\x9BZ", 0xFFFD, 1, false},
        {"code page 932", "\x90\x7D", 0xFFFD, 1, false},
        {"byte 0xFF", "\xFF", 0xFFFD, 1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Only the first sequence is decoded: in "only its own sequence" the trailing Z is left
        // for the next step.
        const TUtf8Step step = DecodeUtf8(c.bytes);
        EXPECT_EQ(step.cp, c.cp);
        EXPECT_EQ(step.size, c.size);
        EXPECT_EQ(step.valid, c.valid);
        // Every string that is valid here is valid to its end, so the whole-string answer matches
        // the first step's answer.
        EXPECT_EQ(IsValidUtf8(c.bytes), c.valid);
    }
}

// The boundaries where an encoding takes one more byte.
TEST(Utf8, AppendsEachCodePointInTheShortestForm) {
    // Each pair is either the last code point of one length or the first of the next, e.g. 0x7FF
    // takes two bytes and 0x800 takes three.
    const std::pair<char32_t, const char*> cases[] = {
        {0x7F, "\x7F"},
        {0x80, "\xC2\x80"},
        {0x7FF, "\xDF\xBF"},
        {0x800, "\xE0\xA0\x80"},
        {0xFFFF, "\xEF\xBF\xBF"},
        {0x10000, "\xF0\x90\x80\x80"},
        {0x10FFFF, "\xF4\x8F\xBF\xBF"},
    };
    for (const auto& [c, bytes] : cases) {
        std::string out;
        AppendUtf8(out, c);
        // Cast so a failure prints the code point as a number.
        EXPECT_EQ(out, bytes) << static_cast<uint32_t>(c);
    }
}

}  // namespace
}  // namespace velmora
