#pragma once

#include <cmath>
#include <cstddef>

#include "geometry/ConvertSettings.h"
#include "geometry/Converter.h"
#include "geometry/FigList.h"

namespace velmora {

class TgraAttribute;

// How one line, curve or dimension line is drawn once line types or widths are asked for: the
// dashes of its line type and the width of its pen, both in the list's units. A plain stroke is
// the chain of segments drawn without either setting.
struct TStroke {
    const double* pattern = nullptr;  // lengths, positive drawn, negative left blank
    int count = 0;                    // entries of pattern; 0 for a continuous line
    size_t most = 0;                  // pattern entries the chain may pass, for its budget
    double width = 0;                 // 0: segments, else quads of this width
    bool Dashed() const { return count > 0; }
    bool Plain() const { return count == 0 && width <= 0; }
};

// The line types and pen widths of one conversion, scaled from paper millimetres by the factor
// of every coordinate, so that a drawing at 1:100 gets dashes and widths 100 times as long. A
// pen is as wide as the drawing prints it, and no narrower than a visible 0.1 mm; a drawing
// without print widths gives its pens' own.
// Random line types keep their lines continuous. Dashes cost a primitive each: one conversion
// cuts at most budget of them (TConverter::DashBudget), and a line that would exceed it is drawn
// continuous, so a hostile pattern or length cannot exhaust the memory.
class TStrokeTable {
  public:
    TStrokeTable(const TgraAttribute& att, const TConvertSettings& set, double sc, size_t budget);

    // False when neither line types nor widths are asked for: every stroke is plain.
    bool Active() const { return active_; }
    // Starts the budget over. A conversion walks its drawing twice, once to size the list and
    // once to fill it; each walk starts with this so that both cut the same lines.
    void Restart() { left_ = budget_; }

    // The stroke of a chain of `segments` segments at most `length` long, in line type lineType
    // and pen colour pen (the numbers an entity stores). Takes its dashes from the budget.
    TStroke Of(int lineType, int pen, double length, size_t segments);
    // The width of a point marker's bands in pen colour pen; 0 without bands.
    double MarkerBand(int pen) { return Of(0, pen, 0, 0).width; }
    // Whether some line was drawn continuous because its dashes did not fit the budget left.
    bool BudgetHit() const { return budgetHit_; }

  private:
    struct TPattern {
        std::array<double, 32> pa{};
        int count = 0;  // 0: continuous
        double period = 0;
    };

    bool active_ = false;
    bool dashes_ = false;
    TLineWidth widthMode_ = TLineWidth::Off;
    double fixedWidth_ = 0;
    double sc_ = 1;
    const TgraAttribute& att_;
    std::array<TPattern, 50> patterns_{};
    size_t budget_;
    size_t left_;
    bool budgetHit_ = false;
};

// Feeds the points of one chain through the dashes and the width of a stroke and hands what
// comes out to emit: Segment(a, b) for a stroke without width, Quad(q) (four corners,
// counter-clockwise seen from +z) for one with. Pieces of no length are left out. A dash runs on
// from one segment of the chain into the next; so does a band, whose consecutive quads share
// their corners at the mitred joint (clipped at kMiterLimit half widths), and a band that comes
// back to its first point closes there.
template <typename TEmit>
class TStrokePath {
  public:
    // The length of (dx, dy). Correctly rounded square roots give the same bits in every
    // build, which hypot does not promise; lengths here are far from overflow.
    static double Length(double dx, double dy) { return std::sqrt(dx * dx + dy * dy); }

    static constexpr double kMiterLimit = 4;

    TStrokePath(const TStroke& s, TEmit& emit)
        : s_(s), emit_(emit), hw_(s.width / 2), dashed_(s.Dashed()) {
        if (dashed_) {
            index_ = s_.count - 1;
            Next();
        }
    }

    void Point(const T2Dpoint& p) {
        if (!started_) {
            started_ = true;
            first_ = last_ = p;
            if (!dashed_ || On()) RunStart(p);
            return;
        }
        if (dashed_) {
            Dash(last_, p);
        } else {
            RunTo(p);
        }
        last_ = p;
    }

    void Finish() {
        if (inRun_) RunEnd(!s_.Dashed() && Closes());
    }

  private:
    bool On() const { return s_.pattern[index_] > 0; }
    // The next entry that has a length; the table makes sure one has.
    void Next() {
        do {
            index_ = (index_ + 1) % s_.count;
        } while (s_.pattern[index_] == 0);
        left_ = std::fabs(s_.pattern[index_]);
    }

    void Dash(const T2Dpoint& a, const T2Dpoint& b) {
        const double dx = b.x - a.x, dy = b.y - a.y;
        const double len = Length(dx, dy);
        double t = 0;
        while (left_ < len - t) {
            // Coordinates too coarse for their chord (or no number) can make a chain longer
            // than its budget allowed: the rest of it is drawn continuous.
            if (++passed_ > s_.most) {
                if (!On()) RunStart({a.x + dx * (t / len), a.y + dy * (t / len)});
                dashed_ = false;
                RunTo(b);
                return;
            }
            t += left_;
            const T2Dpoint x{a.x + dx * (t / len), a.y + dy * (t / len)};
            // A dash that follows a dash (the end of one period and the start of the next)
            // runs on as one.
            const bool wasOn = On();
            Next();
            if (wasOn && !On()) {
                RunTo(x);
                RunEnd(false);
            } else if (!wasOn && On()) {
                RunStart(x);
            }
        }
        left_ -= len - t;
        if (On()) RunTo(b);
    }

    static bool Same(const T2Dpoint& a, const T2Dpoint& b) { return a.x == b.x && a.y == b.y; }
    // A tessellated full turn ends a rounding error away from where it began.
    bool Closes() const {
        const double slack = 1e-9 * (std::fabs(first_.x) + std::fabs(first_.y) + hw_);
        return Length(last_.x - first_.x, last_.y - first_.y) <= slack;
    }

    void RunStart(const T2Dpoint& p) {
        inRun_ = true;
        points_ = 1;
        held_ = false;
        p0_ = p;
    }

    void RunTo(const T2Dpoint& p) {
        const T2Dpoint& from = points_ == 1 ? p0_ : p1_;
        if (Same(p, from)) return;
        if (hw_ <= 0) {
            emit_.Segment(from, p);
            p1_ = p;
            points_ = 2;
            return;
        }
        if (points_ == 1) {
            p1_ = p;
            points_ = 2;
            Butt(p0_, p0_, p1_, l0_, r0_);
            firstB_ = p1_;
            return;
        }
        T2Dpoint l1, r1;
        Joint(p0_, p1_, p, l1, r1);
        // The first quad of a continuous chain waits for its end: the chain may close there.
        if (points_ == 2 && !s_.Dashed()) {
            held_ = true;
            heldL0_ = l0_;
            heldR0_ = r0_;
            heldL1_ = l1;
            heldR1_ = r1;
        } else {
            Band(l0_, r0_, l1, r1);
        }
        points_ = 3;
        l0_ = l1;
        r0_ = r1;
        p0_ = p1_;
        p1_ = p;
    }

    // Ends the run: the last quad of a band square at its far end, or mitred into the first
    // one where the chain closes.
    void RunEnd(bool closed) {
        inRun_ = false;
        if (hw_ <= 0 || points_ < 2) return;
        T2Dpoint l1, r1;
        if (closed && held_) {
            Joint(p0_, p1_, firstB_, l1, r1);
            heldL0_ = l1;
            heldR0_ = r1;
        } else {
            Butt(p1_, p0_, p1_, l1, r1);
        }
        Band(l0_, r0_, l1, r1);
        if (held_) Band(heldL0_, heldR0_, heldL1_, heldR1_);
        held_ = false;
    }

    // Corners square to the segment a-b at p.
    void Butt(const T2Dpoint& p, const T2Dpoint& a, const T2Dpoint& b, T2Dpoint& l,
              T2Dpoint& r) const {
        const double dx = b.x - a.x, dy = b.y - a.y;
        const double k = hw_ / Length(dx, dy);
        l = {p.x - dy * k, p.y + dx * k};
        r = {p.x + dy * k, p.y - dx * k};
    }

    // Corners at b where segment a-b turns into b-c.
    void Joint(const T2Dpoint& a, const T2Dpoint& b, const T2Dpoint& c, T2Dpoint& l,
               T2Dpoint& r) const {
        const double d1 = Length(b.x - a.x, b.y - a.y);
        const double d2 = Length(c.x - b.x, c.y - b.y);
        // Unit normals to the left of each segment, and their sum along the mitre.
        const double nx = -(b.y - a.y) / d1 - (c.y - b.y) / d2;
        const double ny = (b.x - a.x) / d1 + (c.x - b.x) / d2;
        const double m2 = nx * nx + ny * ny;
        double k = 0;
        if (m2 * kMiterLimit * kMiterLimit <= 4) {
            // Too sharp a turn (or straight back): a mitre this long is clipped.
            const double m = std::sqrt(m2);
            k = m > 1e-12 ? hw_ * kMiterLimit / m : 0;
        } else {
            k = 2 * hw_ / m2;
        }
        if (k == 0) {
            Butt(b, a, b, l, r);
            return;
        }
        l = {b.x + nx * k, b.y + ny * k};
        r = {b.x - nx * k, b.y - ny * k};
    }

    void Band(const T2Dpoint& l0, const T2Dpoint& r0, const T2Dpoint& l1, const T2Dpoint& r1) {
        const T2Dpoint q[4] = {r0, r1, l1, l0};
        emit_.Quad(q);
    }

    const TStroke& s_;
    TEmit& emit_;
    const double hw_;
    int index_ = 0;
    double left_ = 0;
    bool dashed_;
    size_t passed_ = 0;
    bool started_ = false;
    bool inRun_ = false;
    T2Dpoint first_, last_;
    // The run so far: its last two points (points_ of them, counted up to 3), and for a band
    // the corners at p0_, the far end of the first segment and the first quad while it waits.
    int points_ = 0;
    T2Dpoint p0_, p1_, l0_, r0_;
    T2Dpoint firstB_;
    bool held_ = false;
    T2Dpoint heldL0_, heldR0_, heldL1_, heldR1_;
};

// Emitters of TStrokePath: one appends to the list, one counts what that would append.
struct TStrokeBuild {
    TFigList& fig;
    int la, co;
    void Segment(const T2Dpoint& a, const T2Dpoint& b) {
        fig.Fig3DAddLine(la, co, a.x, a.y, b.x, b.y);
    }
    void Quad(const T2Dpoint (&q)[4]) { fig.Fig3DAdd(la, co, kFigTypSqr, q, 4); }
};

struct TStrokeCount {
    TFigRoom room;
    void Segment(const T2Dpoint&, const T2Dpoint&) { room.Add(1, 2); }
    void Quad(const T2Dpoint (&)[4]) { room.Add(1, 4); }
};

}  // namespace velmora
