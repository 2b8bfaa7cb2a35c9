#include <vector>

#include "attr/GraAttribute.h"
#include "geometry/Converter.h"
#include "geometry/FigList.h"
#include "geometry/FigSinks.h"
#include "jwc/JwcData.h"
#include "jwc/JwkData.h"

namespace velmora {

namespace {

constexpr uint8_t kAuxLineType = 9;
constexpr uint8_t kHatchBit = 0x20;
constexpr uint8_t kDimensionLineBit = 0x20;  // flg3 of a line
constexpr uint8_t kDimensionBit = 0x40;      // flg2 of an arc, flg1 of a point

// The filters of a DOS drawing and the builder of each entity, in the order of the list.
template <typename TSink>
void WalkDos(const TConverter& cv, const std::vector<TEntJwcLine>& lines,
             const std::vector<TEntJwcArc2>& arcs, const std::vector<TEntJwcTen>& tens, double sc,
             TgraAttribute& att, TSink& sink) {
    const TConvertSettings& set = cv.Settings;
    const auto hidden = [&](uint8_t lay) { return !set.CB1 && att.GetAttrLayerState(lay) == 3; };
    for (const TEntJwcLine& e : lines) {
        // The line type alone marks an auxiliary line; its colour is not consulted.
        if (hidden(e.lay) || (!set.CB2 && e.typ == kAuxLineType) ||
            (!set.CB3 && (e.flg3 & kDimensionLineBit) != 0) ||
            (!set.CB4 && (e.flg2 & kHatchBit) != 0)) {
            continue;
        }
        sink.Line(e.lay, TConverter::ColorKeyOfDosColor(e.col), e.x1 * sc, e.y1 * sc, e.x2 * sc,
                  e.y2 * sc);
    }
    for (const TEntJwcArc2& e : arcs) {
        if (hidden(e.lay) || (!set.CB2 && e.typ == kAuxLineType) ||
            (!set.CB3 && (e.flg2 & kDimensionBit) != 0) ||
            (!set.CB4 && (e.flg2 & kHatchBit) != 0)) {
            continue;
        }
        sink.Arc(e.lay, TConverter::ColorKeyOfDosColor(e.col), sc, e.x, e.y, e.r, e.h, e.tt, e.st,
                 e.et);
    }
    if (!set.CB5) return;
    for (const TEntJwcTen& e : tens) {
        if (hidden(e.lay) || (!set.CB3 && (e.flg1 & kDimensionBit) != 0) ||
            (!set.CB4 && (e.flg1 & kHatchBit) != 0)) {
            continue;
        }
        sink.Ten(e.lay, TConverter::ColorKeyOfDosColor(e.col), sc, e.x, e.y);
    }
}

// The body shared by drawings and symbols, which differ only in their scale.
void ConvertDos(TConverter& cv, const std::vector<TEntJwcLine>& lines,
                const std::vector<TEntJwcArc2>& arcs, const std::vector<TEntJwcTen>& tens,
                double sc) {
    cv.DataTransSubColor1();
    cv.Fig().Fig3DClear();
    // The list is sized once with what the walk appends at most; near exact, as the room is
    // made resident ahead.
    TFigRoomSink room(cv);
    WalkDos(cv, lines, arcs, tens, sc, cv.Att(), room);
    cv.Fig().Fig3DReserve(room.room.entries, room.room.corners);
    const TPrefault prefault = cv.Fig().Fig3DPrefault();
    TFigBuildSink build(cv);
    WalkDos(cv, lines, arcs, tens, sc, cv.Att(), build);
}

}  // namespace

void TConverter::DataTransJWC(const TJwcData& jwc) {
    ConvertDos(*this, jwc.EntLine, jwc.EntArc, jwc.EntTen, jwc.GroupScale(0));
}

void TConverter::DataTransJWK(const TJwkData& jwk) {
    ConvertDos(*this, jwk.EntLine, jwk.EntArc, jwk.EntTen, 1.0);
}

}  // namespace velmora
