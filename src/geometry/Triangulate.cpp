#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <new>
#include <utility>
#include <vector>

#include "geometry/Glyphs.h"

// The filled region is cut into horizontal slabs at every vertex and every crossing of two
// edges. Inside a slab no edge ends and no two edges cross, so the edges that span it keep one
// left-to-right order, the winding number is constant between neighbours, and every run of
// non-zero winding is a trapezoid between two edges. A trapezoid whose two edges go on into the
// next slab as the same pair grows instead of starting anew, so a straight stroke stays two
// triangles however many vertices lie beside it. Only plain double arithmetic is used and every
// sort has a total order (ties fall to edge indices), so the triangles are the same on every
// platform and standard library.

namespace velmora {

namespace {

// Beyond this, the products of two coordinate differences could overflow.
constexpr double kMaxCoordinate = 1e150;

struct TEdge {
    T2Dpoint lo;  // the end with the smaller y
    T2Dpoint hi;
    int wind;  // +1 when the contour runs upwards along it, -1 downwards
};

// x of a non-horizontal edge at height y, exact at its ends.
double XAt(const TEdge& e, double y) {
    if (y <= e.lo.y) return e.lo.x;
    if (y >= e.hi.y) return e.hi.x;
    return e.lo.x + (y - e.lo.y) * ((e.hi.x - e.lo.x) / (e.hi.y - e.lo.y));
}

// Twice the signed area of the triangle (a, b, c), positive when counter-clockwise.
double Cross(const T2Dpoint& a, const T2Dpoint& b, const T2Dpoint& c) {
    return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
}

void EmitTriangle(const T2Dpoint& a, const T2Dpoint& b, const T2Dpoint& c,
                  std::vector<T2Dpoint>& out) {
    // Collinear corners give nothing; rounding at a crossing can twist a sliver of a
    // trapezoid the wrong way by a few ulps, and such a sliver covers nothing either.
    if (!(Cross(a, b, c) > 0)) return;
    out.push_back(a);
    out.push_back(b);
    out.push_back(c);
}

// A run of non-zero winding between edge `left` and edge `right`, open since y0.
struct TTrapezoid {
    int left;
    int right;
    double y0;
};

void EmitTrapezoid(const std::vector<TEdge>& edges, const TTrapezoid& t, double y1,
                   std::vector<T2Dpoint>& out) {
    const TEdge& l = edges[static_cast<size_t>(t.left)];
    const TEdge& r = edges[static_cast<size_t>(t.right)];
    const T2Dpoint a{XAt(l, t.y0), t.y0};
    const T2Dpoint b{XAt(r, t.y0), t.y0};
    const T2Dpoint c{XAt(r, y1), y1};
    const T2Dpoint d{XAt(l, y1), y1};
    EmitTriangle(a, b, c, out);
    EmitTriangle(a, c, d, out);
}

class TSweep {
  public:
    TSweep(std::vector<TEdge> edges, std::vector<T2Dpoint>& out)
        : edges_(std::move(edges)), out_(out) {}

    void Run() {
        std::vector<double> ys;
        ys.reserve(edges_.size() * 2);
        for (const TEdge& e : edges_) {
            ys.push_back(e.lo.y);
            ys.push_back(e.hi.y);
        }
        std::sort(ys.begin(), ys.end());
        ys.erase(std::unique(ys.begin(), ys.end()), ys.end());

        std::vector<int> byLow(edges_.size());
        for (size_t i = 0; i < byLow.size(); ++i)
            byLow[i] = static_cast<int>(i);
        std::sort(byLow.begin(), byLow.end(), [this](int a, int b) {
            const double ya = edges_[static_cast<size_t>(a)].lo.y;
            const double yb = edges_[static_cast<size_t>(b)].lo.y;
            return ya < yb || (ya == yb && a < b);
        });

        size_t next = 0;
        for (size_t s = 0; s + 1 < ys.size(); ++s) {
            const double y0 = ys[s];
            const double y1 = ys[s + 1];
            // Edges ending at y0 leave; edges starting there join. Index order keeps the
            // active list deterministic before it is sorted by position.
            std::erase_if(active_,
                          [&](int i) { return edges_[static_cast<size_t>(i)].hi.y <= y0; });
            while (next < byLow.size() && edges_[static_cast<size_t>(byLow[next])].lo.y <= y0) {
                active_.push_back(byLow[next]);
                ++next;
            }
            Slab(y0, y1);
        }
        CloseAll(ys.empty() ? 0 : ys.back());
    }

  private:
    // Splits [y0, y1] where active edges cross, then fills each part.
    void Slab(double y0, double y1) {
        std::sort(active_.begin(), active_.end(), [&](int a, int b) {
            const TEdge& ea = edges_[static_cast<size_t>(a)];
            const TEdge& eb = edges_[static_cast<size_t>(b)];
            const double xa = XAt(ea, y0), xb = XAt(eb, y0);
            if (xa != xb) return xa < xb;
            const double ta = XAt(ea, y1), tb = XAt(eb, y1);
            if (ta != tb) return ta < tb;
            return a < b;
        });
        cuts_.clear();
        cuts_.push_back(y0);
        bool ordered = true;
        for (size_t i = 1; i < active_.size() && ordered; ++i) {
            ordered = XAt(edges_[static_cast<size_t>(active_[i - 1])], y1) <=
                      XAt(edges_[static_cast<size_t>(active_[i])], y1);
        }
        if (!ordered) {
            for (size_t i = 0; i < active_.size(); ++i) {
                const TEdge& a = edges_[static_cast<size_t>(active_[i])];
                const double a0 = XAt(a, y0), a1 = XAt(a, y1);
                for (size_t j = i + 1; j < active_.size(); ++j) {
                    const TEdge& b = edges_[static_cast<size_t>(active_[j])];
                    const double d0 = XAt(b, y0) - a0;
                    const double d1 = XAt(b, y1) - a1;
                    if (!(d0 > 0 && d1 < 0)) continue;
                    const double y = y0 + (y1 - y0) * (d0 / (d0 - d1));
                    if (y > y0 && y < y1) cuts_.push_back(y);
                }
            }
            std::sort(cuts_.begin(), cuts_.end());
            cuts_.erase(std::unique(cuts_.begin(), cuts_.end()), cuts_.end());
        }
        cuts_.push_back(y1);
        for (size_t k = 0; k + 1 < cuts_.size(); ++k)
            Fill(cuts_[k], cuts_[k + 1]);
    }

    // Fills [y0, y1], inside which no two active edges cross.
    void Fill(double y0, double y1) {
        const double ym = y0 + (y1 - y0) * 0.5;
        order_.clear();
        for (int i : active_)
            order_.push_back({XAt(edges_[static_cast<size_t>(i)], ym), i});
        std::sort(order_.begin(), order_.end(), [](const TAt& a, const TAt& b) {
            return a.x < b.x || (a.x == b.x && a.edge < b.edge);
        });
        runs_.clear();
        int wind = 0;
        int left = -1;
        for (const TAt& at : order_) {
            const int before = wind;
            wind += edges_[static_cast<size_t>(at.edge)].wind;
            if (before == 0 && wind != 0) left = at.edge;
            if (before != 0 && wind == 0) runs_.push_back({left, at.edge, y0});
        }
        // A run that keeps both its edges from the slab below grows; the others start here,
        // and the open trapezoids that found no partner end here. Both lists are few entries.
        next_.clear();
        for (const TTrapezoid& r : runs_) {
            TTrapezoid t = r;
            for (TTrapezoid& o : open_) {
                if (o.left == r.left && o.right == r.right && o.left >= 0) {
                    t.y0 = o.y0;
                    o.left = -1;  // taken
                    break;
                }
            }
            next_.push_back(t);
        }
        for (const TTrapezoid& o : open_) {
            if (o.left >= 0) EmitTrapezoid(edges_, o, y0, out_);
        }
        open_.swap(next_);
    }

    void CloseAll(double y) {
        for (const TTrapezoid& o : open_)
            EmitTrapezoid(edges_, o, y, out_);
        open_.clear();
    }

    struct TAt {
        double x;
        int edge;
    };

    std::vector<TEdge> edges_;
    std::vector<T2Dpoint>& out_;
    std::vector<int> active_;
    std::vector<double> cuts_;
    std::vector<TAt> order_;
    std::vector<TTrapezoid> runs_, open_, next_;
};

}  // namespace

bool TriangulateNonZero(const std::vector<std::vector<T2Dpoint>>& contours,
                        std::vector<T2Dpoint>& out) {
    const size_t start = out.size();
    try {
        std::vector<TEdge> edges;
        for (const std::vector<T2Dpoint>& c : contours) {
            for (const T2Dpoint& p : c) {
                if (!(std::fabs(p.x) <= kMaxCoordinate && std::fabs(p.y) <= kMaxCoordinate)) {
                    return false;
                }
            }
            if (c.size() < 3) continue;
            for (size_t i = 0; i < c.size(); ++i) {
                const T2Dpoint& a = c[i];
                const T2Dpoint& b = c[i + 1 < c.size() ? i + 1 : 0];
                // Horizontal edges bound no horizontal run of the sweep.
                if (a.y == b.y) continue;
                if (a.y < b.y) {
                    edges.push_back({a, b, 1});
                } else {
                    edges.push_back({b, a, -1});
                }
            }
        }
        TSweep(std::move(edges), out).Run();
        return true;
    } catch (const std::bad_alloc&) {
        out.resize(start);
        return false;
    }
}

}  // namespace velmora
