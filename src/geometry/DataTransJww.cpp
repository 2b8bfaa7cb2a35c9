#include <cmath>
#include <numbers>
#include <vector>

#include "attr/GraAttribute.h"
#include "geometry/Converter.h"
#include "geometry/FigList.h"
#include "geometry/FigSinks.h"
#include "geometry/Stroke.h"
#include "geometry/TextDraw.h"
#include "jww/JwsData.h"
#include "jww/JwwData.h"

namespace velmora {

namespace {

constexpr int kAuxPen = 9;         // auxiliary colour and auxiliary line type
constexpr int kOwnColourPen = 10;  // a solid carrying its own colour
constexpr uint16_t kHatchBit = 0x0020;
constexpr uint16_t kDimensionCurveBit = 0x0040;  // circles, arcs and points of a dimension
constexpr uint16_t kDimensionLineBit = 0x2000;
constexpr double kTurn = 2 * std::numbers::pi;

int LayerOf(const TEntJwwAttr& att) {
    return att.nGLayer * 16 + att.nLayer;
}

// Drawings and symbols share their entity arrays and differ only in where they come from, so
// one body converts both.
class TWindowsConversion {
  public:
    TWindowsConversion(TConverter& cv, TJwwEntities& d, double sc)
        : cv_(cv),
          set_(cv.Settings),
          d_(d),
          sc_(sc),
          strokes_(cv.Att(), cv.Settings, sc, cv.DashBudget) {}

    // What Run appends at most. It is near exact, as the room is made resident ahead.
    TFigRoom Room() {
        TFigRoomSink sink(cv_);
        tally_ = Walk(sink);
        return sink.room;
    }

    void Run() {
        TFigBuildSink sink(cv_);
        tally_ = Walk(sink);
    }

    // What the last Room or Run laid out of the texts.
    const TTextTally& Tally() const { return tally_; }
    // Whether the dash budget drew some line continuous.
    bool DashBudgetHit() const { return strokes_.BudgetHit(); }

  private:
    // The filters and the choice of builder for every entity, in the order of the list.
    template <typename TSink>
    TTextTally Walk(TSink& sink) {
        strokes_.Restart();
        for (int i = 0; i < d_.EntLineN; ++i)
            Line(sink, d_.EntLine[i]);
        if (set_.CB3) {
            for (int i = 0; i < d_.EntSunpoN; ++i)
                Dimension(sink, d_.EntSunpo[i]);
        }
        for (int i = 0; i < d_.EntEnkoN; ++i)
            Curve(sink, d_.EntEnko[i]);
        if (set_.CB5) {
            for (int i = 0; i < d_.EntTenN; ++i)
                Point(sink, d_.EntTen[i]);
        }
        if (set_.CB6) {
            for (int i = 0; i < d_.EntSolidN; ++i)
                Solid(sink, d_.EntSolid[i]);
        }
        TTextDraw draw(cv_, widths_);
        if (set_.Texts) {
            for (int i = 0; i < d_.EntMojiN; ++i)
                Text(sink, draw, d_.EntMoji[i]);
            if (set_.CB3) {
                for (int i = 0; i < d_.EntSunpoN; ++i)
                    DimensionValue(sink, draw, d_.EntSunpo[i]);
            }
        }
        return draw.tally;
    }

    bool Hidden(const TEntJwwAttr& att) const {
        return !set_.CB1 && cv_.Att().GetAttrLayerState(LayerOf(att)) == 3;
    }
    bool AuxStyleOrColour(const TEntJwwAttr& att) const {
        return set_.AuxiliaryLeftOut() && (att.nPenStyle == kAuxPen || att.nPenColor == kAuxPen);
    }
    bool AuxColour(const TEntJwwAttr& att) const {
        return set_.AuxiliaryLeftOut() && att.nPenColor == kAuxPen;
    }
    bool Hatch(const TEntJwwAttr& att) const { return !set_.CB4 && (att.sFlg & kHatchBit) != 0; }
    bool DimensionPart(const TEntJwwAttr& att, uint16_t bit) const {
        return !set_.CB3 && (att.sFlg & bit) != 0;
    }

    template <typename TSink>
    void AppendLine(TSink& sink, const TEntJwwLine& e) {
        const int la = LayerOf(e.att), k = sink.PenKey(e.att.nPenColor);
        const double x1 = e.start_x * sc_, y1 = e.start_y * sc_;
        const double x2 = e.end_x * sc_, y2 = e.end_y * sc_;
        if (strokes_.Active()) {
            const TStroke s = strokes_.Of(e.att.nPenStyle, e.att.nPenColor,
                                          TStrokePath<TStrokeCount>::Length(x2 - x1, y2 - y1), 1);
            if (!s.Plain()) {
                sink.StrokeLine(la, k, s, x1, y1, x2, y2);
                return;
            }
        }
        sink.Line(la, k, x1, y1, x2, y2);
    }

    template <typename TSink>
    void Line(TSink& sink, const TEntJwwLine& e) {
        if (Hidden(e.att) || AuxStyleOrColour(e.att) || DimensionPart(e.att, kDimensionLineBit) ||
            Hatch(e.att)) {
            return;
        }
        AppendLine(sink, e);
    }

    // Only the filters of the dimension as a whole and the auxiliary test of each part apply;
    // the parts' own flags play no part.
    template <typename TSink>
    void Dimension(TSink& sink, const TEntJwwSunpo& e) {
        if (Hidden(e.att)) return;
        if (!AuxStyleOrColour(e.Sen.att)) AppendLine(sink, e.Sen);
        if (e.bSxfMode == 0) return;
        for (const TEntJwwLine* ho : {&e.Ho1, &e.Ho2}) {
            if (!AuxStyleOrColour(ho->att)) AppendLine(sink, *ho);
        }
        for (const TEntJwwTen* te : {&e.Te1, &e.Te2}) {
            if (!AuxColour(te->att))
                sink.Ten(LayerOf(te->att), sink.PenKey(te->att.nPenColor), sc_, te->start_x,
                         te->start_y, strokes_.MarkerBand(te->att.nPenColor));
        }
    }

    // Bit 0x20 of a text exchanges its sizes rather than marking hatching, so the hatching
    // filter has nothing to read on a text. The program keeps some of its settings (such as
    // "Printer_Orientation = 0") as texts of the auxiliary colour whose end is their start;
    // they are never printed, whatever the auxiliary filter says.
    template <typename TSink>
    void Text(TSink& sink, TTextDraw& draw, const TEntJwwMoji& e) const {
        const bool setting =
            e.att.nPenColor == kAuxPen && e.start_x == e.end_x && e.start_y == e.end_y;
        if (Hidden(e.att) || AuxColour(e.att) || setting) return;
        AppendText(sink, draw, e);
    }

    // As for the dimension's other parts: its own layer filter and the part's auxiliary test.
    template <typename TSink>
    void DimensionValue(TSink& sink, TTextDraw& draw, const TEntJwwSunpo& e) const {
        if (Hidden(e.att) || AuxColour(e.Moji.att)) return;
        AppendText(sink, draw, e.Moji);
    }

    template <typename TSink>
    void AppendText(TSink& sink, TTextDraw& draw, const TEntJwwMoji& e) const {
        draw.Text(sink, LayerOf(e.att), sink.PenKey(e.att.nPenColor), sc_, TextFrameOf(e), e.str,
                  FaceOfFontName(e.strFontName));
    }

    template <typename TSink>
    void Curve(TSink& sink, const TEntJwwEnko& e) {
        if (Hidden(e.att) || AuxStyleOrColour(e.att) || DimensionPart(e.att, kDimensionCurveBit) ||
            Hatch(e.att)) {
            return;
        }
        const int la = LayerOf(e.att), k = sink.PenKey(e.att.nPenColor);
        // A full curve always starts at parameter angle 0, whatever start the file holds.
        const bool full = e.bZenEnFlg == 1;
        const double sa = full ? 0 : e.radKaishiKaku, da = full ? kTurn : e.radEnkoKaku;
        if (strokes_.Active()) {
            const TStroke s =
                strokes_.Of(e.att.nPenStyle, e.att.nPenColor,
                            TConverter::ArcLengthBound(sc_, e.dHankei, e.dHenpeiRitsu, da),
                            static_cast<size_t>(cv_.ArcDivisionCount(e.dHankei, da)));
            if (!s.Plain()) {
                sink.StrokeArc(la, k, s, sc_, e.start_x, e.start_y, e.dHankei, e.dHenpeiRitsu,
                               e.radKatamukiKaku, sa, da);
                return;
            }
        }
        sink.Arc1(la, k, sc_, e.start_x, e.start_y, e.dHankei, e.dHenpeiRitsu, e.radKatamukiKaku,
                  sa, da);
    }

    // Temporary points are construction aids.
    template <typename TSink>
    void Point(TSink& sink, const TEntJwwTen& e) {
        if (e.bKariten != 0 || Hidden(e.att) || AuxColour(e.att) ||
            DimensionPart(e.att, kDimensionCurveBit) || Hatch(e.att)) {
            return;
        }
        sink.Ten(LayerOf(e.att), sink.PenKey(e.att.nPenColor), sc_, e.start_x, e.start_y,
                 strokes_.MarkerBand(e.att.nPenColor));
    }

    template <typename TSink>
    void Solid(TSink& sink, const TEntJwwSolid& e) const {
        if (Hidden(e.att) || AuxColour(e.att) || Hatch(e.att)) return;
        const int la = LayerOf(e.att);
        const int k = sink.SolidKey(e.att.nPenColor, e.Color);
        const int style = e.att.nPenStyle;
        if (style < 101) {
            const T2Dpoint q[4] = {{e.start_x, e.start_y},
                                   {e.end_x, e.end_y},
                                   {e.DPoint2_x, e.DPoint2_y},
                                   {e.DPoint3_x, e.DPoint3_y}};
            sink.FlatSolid(la, k, sc_, q);
            return;
        }
        // Curved solids: centre start, radius end_x, flattening end_y, tilt DPoint2_x, start
        // DPoint2_y, sweep DPoint3_x; DPoint3_y selects the fill (or holds the inner radius).
        const double cx = e.start_x, cy = e.start_y, cr = e.end_x, ch = e.end_y;
        const double ka = e.DPoint2_x, sa = e.DPoint2_y, da = e.DPoint3_x;
        const double code = std::trunc(e.DPoint3_y);
        if (style == 111) {
            if (code != 0) {
                sink.Arc1(la, k, sc_, cx, cy, cr, ch, ka, 0, kTurn);
            } else {
                sink.Arc1(la, k, sc_, cx, cy, cr, ch, ka, sa, da);
            }
        } else if (style == 101) {
            if (code == 100) {
                sink.Arc2(la, k, sc_, cx, cy, cr, ch, ka, 0, kTurn);
            } else if (code == 0) {
                sink.Arc2(la, k, sc_, cx, cy, cr, ch, ka, sa, da);
            } else if (code == 5) {
                sink.Arc3(la, k, sc_, cx, cy, cr, ch, ka, sa, da);
            } else {
                sink.Arc4(la, k, sc_, cx, cy, cr, ch, ka, sa, da);
            }
        } else {
            const double ri = e.DPoint3_y;
            // The band keeps one width along both axes; kind 105 keeps the outer flattening.
            // An inner radius of 0 describes a pie (and would divide by zero below).
            if (ri == 0) {
                sink.Arc2(la, k, sc_, cx, cy, cr, ch, ka, sa, da);
                return;
            }
            const double hh = style == 105 ? ch : (cr * ch - cr) / ri + 1;
            if (hh <= 1e-12) {
                sink.Arc2(la, k, sc_, cx, cy, cr, ch, ka, sa, da);
            } else {
                sink.Arc5(la, k, sc_, cx, cy, cr, ch, ri, hh, ka, sa, da);
            }
        }
    }

    TConverter& cv_;
    const TConvertSettings& set_;
    TJwwEntities& d_;
    double sc_;
    TStrokeTable strokes_;
    TCp932Widths widths_;
    TTextTally tally_;
};

// The scale denominator of layer group 0 applies to every entity; a missing, zero or broken
// one converts at 1 rather than collapsing or poisoning every coordinate.
double GroupZeroScale(const std::vector<TEntJwwLayerGroup>& groups) {
    if (groups.empty()) return 1;
    const double sc = groups[0].adScale;
    return sc == 0 || !std::isfinite(sc) ? 1 : sc;
}

template <typename TDrawing>
void ConvertWindows(TConverter& cv, TDrawing& d) {
    cv.SetTextTally({});
    cv.SetDashBudgetHit(false);
    cv.DataTransSubColor1();
    d.BlockExplode();
    const bool mono = cv.Settings.Colors == TColors::Mono;
    for (int i = 0; i < d.EntSolidN; ++i) {
        const TEntJwwSolid& e = d.EntSolid[i];
        if (mono) {
            cv.DataTransSubColor2(cv.MonoSolidColor(e.att.nPenColor, e.Color));
        } else if (e.att.nPenColor == kOwnColourPen) {
            cv.DataTransSubColor2(static_cast<int32_t>(e.Color));
        }
    }
    cv.Fig().Fig3DClear();
    TWindowsConversion conversion(cv, d, GroupZeroScale(d.EntLgrp));
    const TFigRoom room = conversion.Room();
    cv.Fig().Fig3DReserve(room.entries, room.corners);
    const TPrefault prefault = cv.Fig().Fig3DPrefault();
    conversion.Run();
    cv.SetTextTally(conversion.Tally());
    cv.SetDashBudgetHit(conversion.DashBudgetHit());
}

template <typename TDrawing>
TTextTally TallyWindows(TConverter& cv, TDrawing& d) {
    d.BlockExplode();
    // A converter of its own, with texts on and no glyphs: counting never consults a font.
    TConverter counter(cv.Fig(), cv.Att());
    counter.Settings = cv.Settings;
    counter.Settings.Texts = true;
    counter.GlyphBudget = cv.GlyphBudget;
    counter.GlyphPrimitiveBudget = cv.GlyphPrimitiveBudget;
    TWindowsConversion conversion(counter, d, GroupZeroScale(d.EntLgrp));
    conversion.Room();
    return conversion.Tally();
}

}  // namespace

void TConverter::DataTransJWW(TJwwData& jww) {
    ConvertWindows(*this, jww);
}

void TConverter::DataTransJWS(TJwsData& jws) {
    ConvertWindows(*this, jws);
}

TTextTally TConverter::TallyTexts(TJwwData& jww) {
    return TallyWindows(*this, jww);
}

TTextTally TConverter::TallyTexts(TJwsData& jws) {
    return TallyWindows(*this, jws);
}

}  // namespace velmora
