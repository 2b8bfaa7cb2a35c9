#pragma once

#include <algorithm>
#include <cmath>
#include <optional>
#include <string_view>

#include "geometry/Converter.h"
#include "geometry/Glyphs.h"
#include "geometry/TextLayout.h"

namespace velmora {

// The text step of one conversion walk. Both passes of a walk (counting and building) make
// the same calls and so agree on every glyph, the budget's cut included: one object per pass.
// widths is kept by the caller so that the passes learn each character's width once.
class TTextDraw {
  public:
    TTextDraw(const TConverter& cv, TCp932Widths& widths)
        : widths_(widths),
          glyphs_(cv.Glyphs()),
          shape_(cv.Settings.TextShape),
          glyphsLeft_(cv.GlyphBudget),
          primitivesLeft_(cv.GlyphPrimitiveBudget) {}

    TTextTally tally;

    // Lays out str in frame (nullopt for a damaged text) and hands each glyph, placed with the
    // drawing scale sc, to sink.Glyph. Empty and image texts, and texts too small to show or
    // too large to place, give nothing.
    template <typename TSink>
    void Text(TSink& sink, int la, int k, double sc, const std::optional<TTextFrame>& frame,
              std::string_view str, TFace face) {
        if (str.empty() || str.starts_with("^@BM") || !frame) return;
        TTextFrame f = *frame;
        FitToStored(f, TextLayoutLength(str, f.w, f.d, widths_));
        if (!Placeable(f, str, sc)) return;
        const int corners = shape_ == TTextShape::Outline ? 2 : 3;
        ++tally.texts;
        ForEachTextCell(str, f.w, f.d, widths_, [&](const TTextCell& c) {
            if (glyphsLeft_ == 0) {
                tally.budgetHit = true;
                return false;
            }
            const TGlyphMesh* m = glyphs_ ? glyphs_->Glyph(face, c.cp, shape_) : nullptr;
            const size_t primitives = m ? m->Points.size() / static_cast<size_t>(corners) : 0;
            if (primitives > primitivesLeft_) {
                tally.budgetHit = true;
                return false;
            }
            --glyphsLeft_;
            primitivesLeft_ -= primitives;
            ++tally.characters;
            if (primitives > 0) sink.Glyph(la, k, *m, shape_, PlaceInCell(f, c, sc));
            return true;
        });
    }

  private:
    // Every point a glyph of the text can reach must be a number, and its cells must be wide
    // and high enough that their triangles keep an area beside the text's coordinates; both
    // as the text is drawn, stretched to its stored end.
    static bool Placeable(const TTextFrame& f, std::string_view str, double sc) {
        const double w = std::fabs(f.w * f.stretch), d = std::fabs(f.d * f.stretch);
        const double reach = (w + d) * static_cast<double>(str.size()) + 2 * (w + std::fabs(f.h));
        const double where = std::max(std::fabs(f.sx), std::fabs(f.sy));
        if (!std::isfinite((where + 2 * reach) * sc)) return false;
        const double least = 1e-9 * std::max(1.0, where * std::fabs(sc));
        return w * std::fabs(sc) > least && std::fabs(f.h * sc) > least;
    }

    TCp932Widths& widths_;
    TGlyphCache* glyphs_;
    TTextShape shape_;
    size_t glyphsLeft_;
    size_t primitivesLeft_;
};

}  // namespace velmora
