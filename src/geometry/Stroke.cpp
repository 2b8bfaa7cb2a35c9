#include "geometry/Stroke.h"

#include <algorithm>

#include "attr/GraAttribute.h"
#include "geometry/Converter.h"

namespace velmora {

namespace {

// Line-type slots of the random (wavy) lines, which stay continuous.
constexpr int kRandomFirst = 9;
constexpr int kRandomLast = 13;
// The width of the pens without a preset, for a pen whose width is no length.
constexpr double kFallbackWidth = 0.18;
// Paper millimetres a printed line is drawn with at least: the thinnest widths a drawing asks
// for (a printer dot, or 0) would vanish from the band they become.
constexpr double kLeastPrintWidth = 0.1;

bool Usable(double v) {
    return std::isfinite(v) && v > 0;
}

// The paper width of a pen's bands: the one it prints with, else (a drawing that keeps no print
// widths, as a DOS one) the pen's own.
double PenBandWidth(const TgraAttribute& att, int pen) {
    const double printed = att.GetAttrPrintWid(pen);
    if (printed >= 0) return std::max(printed, kLeastPrintWidth);
    const double w = att.GetAttrColwid(pen);
    return Usable(w) ? w : kFallbackWidth;
}

template <typename TEmit>
void StrokeLine(const TStroke& s, TEmit& emit, double x1, double y1, double x2, double y2) {
    TStrokePath<TEmit> path(s, emit);
    path.Point({x1, y1});
    path.Point({x2, y2});
    path.Finish();
}

}  // namespace

TStrokeTable::TStrokeTable(const TgraAttribute& att, const TConvertSettings& set, double sc,
                           size_t budget)
    : active_(set.LineTypes || set.LineWidth != TLineWidth::Off),
      dashes_(set.LineTypes),
      widthMode_(set.LineWidth),
      sc_(std::isfinite(sc) ? std::fabs(sc) : 1),
      att_(att),
      budget_(budget),
      left_(budget) {
    fixedWidth_ = Usable(set.LineWidthMm) ? set.LineWidthMm * sc_ : 0;
    if (!dashes_) return;
    for (int slot = 0; slot < TgraAttribute::jwvTypN; ++slot) {
        if (slot >= kRandomFirst && slot <= kRandomLast) continue;
        TPattern& p = patterns_[static_cast<size_t>(slot)];
        const int seg = att.GetAttrTypseg_(slot);
        bool drawn = false, blank = false, sound = true;
        double period = 0;
        for (int i = 0; i < seg; ++i) {
            const double v = att.GetAttrTyppa1_(slot, i) * sc_;
            p.pa[static_cast<size_t>(i)] = v;
            sound = sound && std::isfinite(v);
            drawn = drawn || v > 0;
            blank = blank || v < 0;
            period += std::fabs(v);
        }
        // A pattern without both a dash and a gap (or with lengths that are no number) would
        // draw nothing, or everything: its lines stay continuous rather than vanish.
        if (sound && drawn && blank && Usable(period)) {
            p.count = seg;
            p.period = period;
        }
    }
}

TStroke TStrokeTable::Of(int lineType, int pen, double length, size_t segments) {
    TStroke s;
    if (widthMode_ == TLineWidth::Fixed) {
        s.width = fixedWidth_;
    } else if (widthMode_ == TLineWidth::Pen) {
        s.width = PenBandWidth(att_, pen) * sc_;
    }
    if (!dashes_) return s;
    const int slot = TgraAttribute::GetTypSlot(lineType);
    if (slot < 0) return s;
    const TPattern& p = patterns_[static_cast<size_t>(slot)];
    if (p.count == 0) return s;
    // Each pattern entry ends at most one piece per period, and each segment of the chain
    // adds at most one.
    const double pieces = (length / p.period + 1) * p.count + static_cast<double>(segments) + 1;
    if (!(pieces <= static_cast<double>(left_))) {
        // A length that is no number has no dashes to lose; any other is cut short here.
        if (!std::isnan(pieces)) budgetHit_ = true;
        return s;
    }
    left_ -= static_cast<size_t>(pieces);
    s.most = static_cast<size_t>(pieces);
    s.pattern = p.pa.data();
    s.count = p.count;
    return s;
}

void TConverter::DataTransSubStrokeLine(int la, int co, const TStroke& s, double x1, double y1,
                                        double x2, double y2) {
    TStrokeBuild build{fig_, la, co};
    StrokeLine(s, build, x1, y1, x2, y2);
}

TFigRoom TConverter::StrokeLineRoom(const TStroke& s, double x1, double y1, double x2, double y2) {
    TStrokeCount count;
    if (s.Dashed()) {
        StrokeLine(s, count, x1, y1, x2, y2);
    } else {
        count.room.Add(1, s.width > 0 ? 4 : 2);
    }
    return count.room;
}

}  // namespace velmora
