#include <cmath>
#include <vector>

#include "attr/GraAttribute.h"
#include "geometry/Converter.h"
#include "geometry/FigList.h"
#include "geometry/FigSinks.h"
#include "geometry/Stroke.h"
#include "geometry/TextDraw.h"
#include "jwc/JwcData.h"
#include "jwc/JwkData.h"

namespace velmora {

namespace {

constexpr uint8_t kAuxLineType = 9;
constexpr uint8_t kHatchBit = 0x20;
constexpr uint8_t kDimensionLineBit = 0x20;  // flg3 of a line
constexpr uint8_t kDimensionBit = 0x40;      // flg2 of an arc, flg1 of a point

// The filters of a DOS drawing or symbol and the builder of each entity, in the order of the
// list, each line's dashes taken from the budget of strokes afresh; returns what it laid out of
// the texts.
template <typename TDos, typename TSink>
TTextTally WalkDos(const TConverter& cv, const TDos& d, double sc, TgraAttribute& att,
                   TCp932Widths& widths, TStrokeTable& strokes, TSink& sink) {
    const TConvertSettings& set = cv.Settings;
    strokes.Restart();
    const auto hidden = [&](uint8_t lay) { return !set.CB1 && att.GetAttrLayerState(lay) == 3; };
    for (const TEntJwcLine& e : d.EntLine) {
        // The line type alone marks an auxiliary line; its colour is not consulted.
        if (hidden(e.lay) || (set.AuxiliaryLeftOut() && e.typ == kAuxLineType) ||
            (!set.CB3 && (e.flg3 & kDimensionLineBit) != 0) ||
            (!set.CB4 && (e.flg2 & kHatchBit) != 0)) {
            continue;
        }
        const int k = TConverter::ColorKeyOfDosColor(e.col);
        const double x1 = e.x1 * sc, y1 = e.y1 * sc, x2 = e.x2 * sc, y2 = e.y2 * sc;
        if (strokes.Active()) {
            const TStroke s =
                strokes.Of(e.typ, e.col, TStrokePath<TStrokeCount>::Length(x2 - x1, y2 - y1), 1);
            if (!s.Plain()) {
                sink.StrokeLine(e.lay, k, s, x1, y1, x2, y2);
                continue;
            }
        }
        sink.Line(e.lay, k, x1, y1, x2, y2);
    }
    for (const TEntJwcArc2& e : d.EntArc) {
        if (hidden(e.lay) || (set.AuxiliaryLeftOut() && e.typ == kAuxLineType) ||
            (!set.CB3 && (e.flg2 & kDimensionBit) != 0) ||
            (!set.CB4 && (e.flg2 & kHatchBit) != 0)) {
            continue;
        }
        const int k = TConverter::ColorKeyOfDosColor(e.col);
        if (strokes.Active() && FigAllFinite({e.tt, e.st, e.et})) {
            const TArcRadians a = TConverter::ArcOfDegrees(e.tt, e.st, e.et);
            const TStroke s =
                strokes.Of(e.typ, e.col, TConverter::ArcLengthBound(sc, e.r, e.h, a.da),
                           static_cast<size_t>(cv.ArcDivisionCount(e.r, a.da)));
            if (!s.Plain()) {
                sink.StrokeArc(e.lay, k, s, sc, e.x, e.y, e.r, e.h, a.ka, a.sa, a.da);
                continue;
            }
        }
        sink.Arc(e.lay, k, sc, e.x, e.y, e.r, e.h, e.tt, e.st, e.et);
    }
    if (set.CB5) {
        for (const TEntJwcTen& e : d.EntTen) {
            if (hidden(e.lay) || (!set.CB3 && (e.flg1 & kDimensionBit) != 0) ||
                (!set.CB4 && (e.flg1 & kHatchBit) != 0)) {
                continue;
            }
            sink.Ten(e.lay, TConverter::ColorKeyOfDosColor(e.col), sc, e.x, e.y,
                     strokes.MarkerBand(e.col));
        }
    }
    TTextDraw draw(cv, widths);
    if (!set.Texts) return draw.tally;
    for (size_t i = 0; i < d.EntMoji.size(); ++i) {
        const TEntJwcMoji2& e = d.EntMoji[i];
        // A text takes its sizes and pen from its text type; one the table lacks has neither.
        // It has no line type, and its flags are read as a line's.
        if (e.no >= d.EntMjtp.size() || hidden(e.lay) || (!set.CB4 && (e.flg2 & kHatchBit) != 0)) {
            continue;
        }
        const TEntJwcMojiType& type = d.EntMjtp[e.no];
        draw.Text(sink, e.lay, TConverter::ColorKeyOfDosColor(type.penNo), sc, TextFrameOf(e, type),
                  d.MojiText(i), TFace::Gothic);
    }
    return draw.tally;
}

// The body shared by drawings and symbols, which differ only in their scale.
template <typename TDos>
void ConvertDos(TConverter& cv, const TDos& d, double sc) {
    cv.SetTextTally({});
    cv.SetDashBudgetHit(false);
    cv.DataTransSubColor1();
    cv.Fig().Fig3DClear();
    TCp932Widths widths;
    TStrokeTable strokes(cv.Att(), cv.Settings, sc, cv.DashBudget);
    // The list is sized once with what the walk appends at most; near exact, as the room is
    // made resident ahead.
    TFigRoomSink room(cv);
    WalkDos(cv, d, sc, cv.Att(), widths, strokes, room);
    cv.Fig().Fig3DReserve(room.room.entries, room.room.corners);
    const TPrefault prefault = cv.Fig().Fig3DPrefault();
    TFigBuildSink build(cv);
    cv.SetTextTally(WalkDos(cv, d, sc, cv.Att(), widths, strokes, build));
    cv.SetDashBudgetHit(strokes.BudgetHit());
}

template <typename TDos>
TTextTally TallyDos(TConverter& cv, const TDos& d, double sc) {
    // A converter of its own, with texts on and no glyphs: counting never consults a font.
    TConverter counter(cv.Fig(), cv.Att());
    counter.Settings = cv.Settings;
    counter.Settings.Texts = true;
    counter.GlyphBudget = cv.GlyphBudget;
    counter.GlyphPrimitiveBudget = cv.GlyphPrimitiveBudget;
    TCp932Widths widths;
    TStrokeTable strokes(counter.Att(), counter.Settings, sc, cv.DashBudget);
    TFigRoomSink room(counter);
    return WalkDos(counter, d, sc, counter.Att(), widths, strokes, room);
}

}  // namespace

void TConverter::DataTransJWC(const TJwcData& jwc) {
    ConvertDos(*this, jwc, jwc.GroupScale(0));
}

void TConverter::DataTransJWK(const TJwkData& jwk) {
    ConvertDos(*this, jwk, 1.0);
}

TTextTally TConverter::TallyTexts(const TJwcData& jwc) {
    return TallyDos(*this, jwc, jwc.GroupScale(0));
}

TTextTally TConverter::TallyTexts(const TJwkData& jwk) {
    return TallyDos(*this, jwk, 1.0);
}

}  // namespace velmora
