// Conversion settings picked by the bytes of a fuzz input, shared by the harnesses that
// convert. The bytes are the drawing as well: its first bytes are the magic of its kind, the
// same for every input a reader accepts, so the settings come from the last two bytes, which
// most files leave to counts or padding.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "app/FontFiles.h"
#include "geometry/ConvertSettings.h"
#include "geometry/Converter.h"
#include "geometry/Glyphs.h"

namespace velmora::fuzz {

// Every setting the converters branch on: the filters, point markers, texts and their shape,
// line types, bands of either width and the colours of every mode.
inline void PickSettings(TConvertSettings& s, const uint8_t* data, size_t size) {
    const uint8_t a = size > 0 ? data[size - 1] : 0;
    const uint8_t b = size > 1 ? data[size - 2] : 0;
    s.CB1 = (a & 1) != 0;
    s.CB2 = (a & 2) != 0;
    s.CB3 = (a & 4) != 0;
    s.CB4 = (a & 8) != 0;
    s.CB5 = (a & 16) != 0;
    s.CB6 = (a & 32) != 0;
    s.Texts = (a & 64) != 0;
    s.TextShape = (a & 128) != 0 ? TTextShape::Outline : TTextShape::Filled;
    s.LineTypes = (b & 1) != 0;
    switch ((b >> 1) & 3) {
        case 1:
            s.LineWidth = TLineWidth::Pen;
            break;
        case 2:
            s.LineWidth = TLineWidth::Fixed;
            break;
        default:
            s.LineWidth = TLineWidth::Off;
            break;
    }
    // A fixed band from a hair to a broad pen.
    s.LineWidthMm = (b & 8) != 0 ? 0.05 : 2.0;
    // Print colours in colour or in black and white; the width bit is spent again here.
    s.Colors = (b & 16) == 0 ? TColors::Screen : (b & 8) != 0 ? TColors::Mono : TColors::Print;
    s.TenType = (b >> 5) & 7;
}

// Budgets far below the program's, so that an input that would fill them (40 million dashes,
// 80 million glyph primitives) stays within the fuzzer's memory and time limits while still
// reaching the point where each budget cuts the conversion short.
inline void LowerBudgets(TConverter& conv) {
    conv.DashBudget = 200'000;
    conv.GlyphBudget = 20'000;
    conv.GlyphPrimitiveBudget = 400'000;
}

// The glyphs of the fonts where an installed program finds them, read once for the process;
// without them texts are laid out and counted but give no geometry.
inline TGlyphCache* InstalledGlyphs() {
    static const auto fonts = [] {
        std::vector<std::unique_ptr<TFont>> faces;
        for (const TFace face : {TFace::Gothic, TFace::Mincho}) {
            std::optional<std::vector<uint8_t>> bytes = ReadFontFile(face, {});
            auto font = bytes ? std::make_unique<TFont>(std::move(*bytes)) : nullptr;
            faces.push_back(font && font->Valid() ? std::move(font) : nullptr);
        }
        return faces;
    }();
    static TGlyphCache glyphs(fonts[0].get(), fonts[1].get());
    return &glyphs;
}

}  // namespace velmora::fuzz
