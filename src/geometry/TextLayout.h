#pragma once

#include <cstddef>
#include <optional>
#include <string_view>
#include <unordered_map>

namespace velmora {

struct TEntJwwMoji;
struct TEntJwcMoji2;
struct TEntJwcMojiType;

// Where the characters of a text go, in the drawing's own units (before the drawing scale).
// The characters sit in cells laid one after another along the baseline from the start S:
// a character that takes two bytes in code page 932 gets a cell w wide, any other w / 2, and
// the spacing d (d / 2 after a one-byte character) follows every cell but the last. Each cell
// is h high and lies on the left of the baseline's direction.
struct TTextFrame {
    double sx = 0, sy = 0;  // S
    double ux = 1, uy = 0;  // unit direction of the baseline
    double w = 0, h = 0, d = 0;
    // Vertical writing (a face with "@" before its name, or bit 0x20 of the flags): two-byte
    // glyphs are turned a quarter turn left inside their cells, so that they stand upright
    // on a baseline that runs downwards.
    bool upright = false;
    // The stored length |E - S| of the baseline; 0 when the text keeps none.
    double stored = 0;
    // What every length along the baseline is multiplied by (FitToStored).
    double stretch = 1;
};

// The frame of a Windows text: direction degKakudo, w = dSizeX and h = dSizeY, exchanged when
// bit 0x20 of att.sFlg is set (vertical writing: the text is measured along its baseline by
// its height).
// std::nullopt when a value needed is not finite, so a damaged text is skipped rather than
// drawn at the origin.
std::optional<TTextFrame> TextFrameOf(const TEntJwwMoji& e);
// The frame of a DOS text: its direction from start to end (0 when they meet) and the sizes
// of its text type, which that format keeps in tenths of a millimetre.
std::optional<TTextFrame> TextFrameOf(const TEntJwcMoji2& e, const TEntJwcMojiType& type);

// One character's cell: the character, where its cell starts along the baseline and its
// width there; a raised or lowered character's cell is size times the text's height and
// stands rise times that height off the baseline.
struct TTextCell {
    char32_t cp = 0;
    double along = 0;
    double width = 0;
    bool wide = false;  // two bytes in code page 932
    double size = 1;
    double rise = 0;
};

// Superscripts and subscripts ("^u", "^d") are drawn at 0.6 of the text's size, as the
// smaller characters of a printed text are: a superscript is raised 0.4 of the height so that
// its top is the text's top, a subscript lowered 0.15 so that it hangs just under the baseline
// and its top stays below the middle of the text.
inline constexpr double kScriptSize = 0.6;
inline constexpr double kSuperscriptRise = 0.4;
inline constexpr double kSubscriptRise = -0.15;

// A code of the CAD program at text[i]: "^" and an ASCII letter anywhere, or "^" and a digit
// 1..9 closing the text (it fits the text into its frame, which the stored end E already
// tells). Codes are not drawn. Returns the code's letter or digit, or 0 for no code.
char TextCodeAt(std::string_view text, size_t i);

// Which characters take two bytes in code page 932, learnt once per character and kept; one
// object per conversion.
class TCp932Widths {
  public:
    bool Wide(char32_t cp);

  private:
    std::unordered_map<char32_t, bool> known_;
};

// The next code point of UTF-8 text at i, advancing i; U+FFFD, one byte consumed, for a byte
// that starts no valid sequence (DecodeUtf8). i must be below text.size().
char32_t NextTextCodePoint(std::string_view text, size_t& i);

// Calls f(const TTextCell&) for each character of text in order and returns the length of the
// whole layout along the baseline (the end E lies that far from S). Stops early, returning
// what was laid so far, when f returns false. "^u" raises and "^d" lowers the characters after
// it until the next code or the end of the text, the way a unit such as "m^u2" is written;
// any other code returns to plain characters.
template <typename F>
double ForEachTextCell(std::string_view text, double w, double d, TCp932Widths& widths, F&& f) {
    double along = 0;
    double gap = 0;
    double size = 1, rise = 0;
    size_t i = 0;
    while (i < text.size()) {
        if (const char code = TextCodeAt(text, i)) {
            i += 2;
            size = code == 'u' || code == 'd' ? kScriptSize : 1;
            rise = code == 'u' ? kSuperscriptRise : code == 'd' ? kSubscriptRise : 0;
            continue;
        }
        const char32_t cp = NextTextCodePoint(text, i);
        const bool wide = widths.Wide(cp);
        along += gap;
        TTextCell cell{cp, along, (wide ? w : w / 2) * size, wide, size, rise};
        if (!f(static_cast<const TTextCell&>(cell))) return along;
        along += cell.width;
        gap = (wide ? d : d / 2) * size;
    }
    return along;
}

// Length of text's layout along the baseline (MojiWidth's rule, codes taken out).
double TextLayoutLength(std::string_view text, double w, double d, TCp932Widths& widths);

// Sets f.stretch so that a layout of length laid ends at the stored end E when the two differ
// by more than 1 % of the stored length: the CAD program drew the text there, whatever the
// fonts here make of it. Within 1 %, or with nothing stored or laid, the stretch stays 1.
void FitToStored(TTextFrame& f, double laid);

// An affine map of a glyph's cell units into the drawing: (gx, gy) goes to
// (ox + gx * xx + gy * yx, oy + gx * xy + gy * yy).
struct TGlyphPlace {
    double ox = 0, oy = 0;
    double xx = 0, xy = 0;
    double yx = 0, yy = 0;
};

// Where the glyph of cell c lands, every coordinate multiplied by the drawing scale sc.
TGlyphPlace PlaceInCell(const TTextFrame& f, const TTextCell& c, double sc);

}  // namespace velmora
