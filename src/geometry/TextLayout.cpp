#include "geometry/TextLayout.h"

#include <cmath>
#include <numbers>
#include <string>

#include "jwc/JwcTypes.h"
#include "jww/JwwTypes.h"
#include "util/CodePage.h"
#include "util/Utf8.h"

namespace velmora {

namespace {

constexpr uint16_t kSizeExchangeBit = 0x0020;

bool AllFinite(const TTextFrame& f) {
    return std::isfinite(f.sx) && std::isfinite(f.sy) && std::isfinite(f.ux) &&
           std::isfinite(f.uy) && std::isfinite(f.w) && std::isfinite(f.h) && std::isfinite(f.d);
}

std::optional<TTextFrame> Checked(const TTextFrame& f) {
    if (!AllFinite(f)) return std::nullopt;
    return f;
}

}  // namespace

std::optional<TTextFrame> TextFrameOf(const TEntJwwMoji& e) {
    TTextFrame f;
    f.sx = e.start_x;
    f.sy = e.start_y;
    // Whole turns are taken off first so that a huge angle keeps what precision it has.
    const double a = std::fmod(e.degKakudo, 360.0) * std::numbers::pi / 180;
    f.ux = std::cos(a);
    f.uy = std::sin(a);
    const bool exchanged = (e.att.sFlg & kSizeExchangeBit) != 0;
    f.w = exchanged ? e.dSizeY : e.dSizeX;
    f.h = exchanged ? e.dSizeX : e.dSizeY;
    f.d = e.dKankaku;
    // Vertical writing stands its full-width glyphs upright in any face; a "@" face is
    // vertical by itself.
    f.upright = exchanged || (!e.strFontName.empty() && e.strFontName[0] == '@');
    f.stored = std::hypot(e.end_x - e.start_x, e.end_y - e.start_y);
    if (!std::isfinite(f.stored)) f.stored = 0;
    return Checked(f);
}

std::optional<TTextFrame> TextFrameOf(const TEntJwcMoji2& e, const TEntJwcMojiType& type) {
    TTextFrame f;
    f.sx = e.x1;
    f.sy = e.y1;
    const double dx = static_cast<double>(e.x2) - e.x1, dy = static_cast<double>(e.y2) - e.y1;
    const double len = std::hypot(dx, dy);
    if (len > 0 && std::isfinite(len)) {
        f.ux = dx / len;
        f.uy = dy / len;
    }
    f.w = type.width / 10.0;
    f.h = type.height / 10.0;
    f.d = type.dist / 10.0;
    return Checked(f);
}

bool TCp932Widths::Wide(char32_t cp) {
    // ASCII and the half-width katakana are the one-byte characters texts mostly hold.
    if (cp < 0x80 || (cp >= 0xFF61 && cp <= 0xFF9F)) return false;
    const auto it = known_.find(cp);
    if (it != known_.end()) return it->second;
    std::string utf8;
    AppendUtf8(utf8, cp);
    // What the code page lacks becomes a one-byte "?", as it does when the width is measured.
    const std::string bytes = Utf8ToCp932(utf8);
    const auto b = bytes.empty() ? 0u : static_cast<unsigned char>(bytes[0]);
    const bool wide = (b >= 0x80 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFD);
    known_.emplace(cp, wide);
    return wide;
}

char TextCodeAt(std::string_view text, size_t i) {
    if (i + 1 >= text.size() || text[i] != '^') return 0;
    const char c = text[i + 1];
    const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    const bool fit = c >= '1' && c <= '9' && i + 2 == text.size();
    return letter || fit ? c : 0;
}

char32_t NextTextCodePoint(std::string_view text, size_t& i) {
    const TUtf8Step step = DecodeUtf8(text.substr(i));
    i += step.size;
    return step.cp;
}

double TextLayoutLength(std::string_view text, double w, double d, TCp932Widths& widths) {
    return ForEachTextCell(text, w, d, widths, [](const TTextCell&) { return true; });
}

void FitToStored(TTextFrame& f, double laid) {
    const double length = std::fabs(laid);
    f.stretch = 1;
    if (f.stored > 0 && length > 0 && std::fabs(length - f.stored) > 0.01 * f.stored) {
        const double k = f.stored / length;
        if (std::isfinite(k)) f.stretch = k;
    }
}

TGlyphPlace PlaceInCell(const TTextFrame& f, const TTextCell& c, double sc) {
    // Along the baseline u, across it n, a quarter turn to its left.
    const double ux = f.ux * sc, uy = f.uy * sc;
    const double nx = -uy, ny = ux;
    // A stretch and size of 1 leave every product exactly as it was without them.
    const double along = c.along * f.stretch, width = c.width * f.stretch, h = f.h * c.size;
    TGlyphPlace p;
    p.ox = f.sx * sc + ux * along;
    p.oy = f.sy * sc + uy * along;
    if (c.rise != 0) {
        p.ox += nx * (f.h * c.rise);
        p.oy += ny * (f.h * c.rise);
    }
    if (f.upright && c.wide) {
        // The glyph's width runs across the baseline and its top looks back towards S.
        p.ox += ux * width;
        p.oy += uy * width;
        p.xx = nx * h;
        p.xy = ny * h;
        p.yx = -ux * width;
        p.yy = -uy * width;
    } else {
        p.xx = ux * width;
        p.xy = uy * width;
        p.yx = nx * h;
        p.yy = ny * h;
    }
    return p;
}

}  // namespace velmora
