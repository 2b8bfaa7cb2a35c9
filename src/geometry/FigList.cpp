/*
 * Keeps primitives as compact entries (layer, key, kind and the index of their first corner) over
 * one shared array of 2D corners. Appends clamp layer, key and kind to the counted ranges and,
 * when a value had to change, record the values as given in a side list that Fig3D consults to
 * return them. Fig3DReserve sizes both arrays ahead, Fig3DPrefault hands out their unused
 * capacity, and Fig3DClear releases everything. A 1-based table of colour keys and helpers for
 * winding and face normals sit alongside.
 */
#include "geometry/FigList.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <new>
#include <stdexcept>

namespace velmora {

TFigList::TFigList() = default;

void TFigList::PollAndCheckRoom() const {
    ThrowIfStopped(Stop);
    // Corner indices are stored as uint32_t, so the limit is kept below its maximum with a margin
    // for the appends made before the next poll.
    constexpr size_t kMaxCorners = std::numeric_limits<uint32_t>::max() - 4 * kStopPollEvery;
    if (points_.size() > kMaxCorners) throw std::bad_alloc();
}

void TFigList::Fig3DReserve(size_t entries, size_t corners) {
    // The room is a bound, not a need: when it cannot be had, or lies beyond what the list can
    // address, the list grows step by step as far as the primitives really go.
    constexpr size_t kMaxCorners = std::numeric_limits<uint32_t>::max();
    // Written as a subtraction so the test cannot overflow; returning leaves the arrays to grow as
    // appends need.
    if (corners > kMaxCorners - points_.size()) return;
    try {
        ReserveHugePages(entries_, entries_.size() + entries);
        ReserveHugePages(points_, points_.size() + corners);
    } catch (const std::bad_alloc&) {
    } catch (const std::length_error&) {
    }
}

void TFigList::Fig3DAdd(int32_t lay, int32_t col, int32_t typ, const T3Dpoint* pts, int count) {
    const int corners = FigCornerCount(typ);
    TFigEntry& e = Append(lay, col, typ, corners);
    T2Dpoint* p = points_.data() + e.first;
    // A short or negative count is clamped, and the corners past it are zeroed; with 4 corners and
    // count 2, the last two become (0,0).
    count = std::clamp(count, 0, corners);
    for (int i = 0; i < corners; ++i)
        p[i] = i < count ? T2Dpoint{pts[i].x, pts[i].y} : T2Dpoint{};
}

void TFigList::Fig3DAdd(int32_t lay, int32_t col, int32_t typ, const T2Dpoint* pts, int count) {
    const int corners = FigCornerCount(typ);
    TFigEntry& e = Append(lay, col, typ, corners);
    T2Dpoint* p = points_.data() + e.first;
    count = std::clamp(count, 0, corners);
    for (int i = 0; i < corners; ++i)
        p[i] = i < count ? pts[i] : T2Dpoint{};
}

T2Dpoint* TFigList::Fig3DAddRun(int32_t lay, int32_t col, int32_t typ, size_t count) {
    const size_t corners = static_cast<size_t>(FigCornerCount(typ)) * count;
    const size_t n0 = entries_.size();
    const size_t first = points_.size();
    // Polled as often as single appends poll; the room check covers the whole run.
    if (count > 0 &&
        (n0 % kStopPollEvery == 0 || n0 / kStopPollEvery != (n0 + count - 1) / kStopPollEvery)) {
        PollAndCheckRoom();
    }
    if (corners > std::numeric_limits<uint32_t>::max() - first) throw std::bad_alloc();
    // Counts appends that will outgrow the reserved capacity and reallocate.
    if (entries_.capacity() - n0 < count || points_.capacity() - first < corners) ++moves_;
    points_.resize(first + corners);
    TFigEntry stored;
    stored.col = static_cast<uint16_t>(FigCountedKey(col));
    stored.lay = static_cast<uint8_t>(FigCountedLayer(lay));
    stored.typ = typ >= 0 && typ < kFigTypOther ? static_cast<uint8_t>(typ) : kFigTypOther;
    // Compares the clamped values with those asked for; only changed entries cost a record in
    // given_.
    const bool given = stored.lay != lay || stored.col != col || stored.typ != typ;
    const uint32_t each = static_cast<uint32_t>(FigCornerCount(typ));
    // Each entry gets its own slice of corners at first + i * each; the caller fills them through
    // the returned pointer.
    entries_.insert(entries_.end(), count, stored);
    TFigEntry* e = entries_.data() + n0;
    for (size_t i = 0; i < count; ++i)
        e[i].first = static_cast<uint32_t>(first + i * each);
    if (given) {
        for (size_t i = 0; i < count; ++i)
            given_.push_back({static_cast<uint32_t>(n0 + i), lay, col, typ});
    }
    return points_.data() + first;
}

void TFigList::KeepGiven(int32_t lay, int32_t col, int32_t typ) {
    given_.push_back({static_cast<uint32_t>(entries_.size() - 1), lay, col, typ});
}

TPrefault TFigList::Fig3DPrefault() const {
    return TPrefault{
        {points_.data() + points_.size(), (points_.capacity() - points_.size()) * sizeof(T2Dpoint)},
        {entries_.data() + entries_.size(),
         (entries_.capacity() - entries_.size()) * sizeof(TFigEntry)}};
}

T3DdataField TFigList::Fig3D(size_t i) const {
    T3DdataField f;
    if (i >= entries_.size()) return f;
    const TFigEntry& e = entries_[i];
    f.ext = true;
    f.typ = e.typ;
    f.lay = e.lay;
    f.col = e.col;
    // Binary search relies on given_ ascending by index, which holds because each append records
    // an index past every earlier one.
    const auto g = std::lower_bound(given_.begin(), given_.end(), i,
                                    [](const TGiven& a, size_t b) { return a.index < b; });
    if (g != given_.end() && g->index == i) {
        f.typ = g->typ;
        f.lay = g->lay;
        f.col = g->col;
    }
    const T2Dpoint* p = Corners(e);
    for (int c = 0; c < FigCornerCount(e.typ); ++c)
        f.p[c] = {p[c].x, p[c].y, 0.0};
    return f;
}

void TFigList::Fig3DClear() {
    moves_ = 0;
    // Swapping with empty vectors frees their capacity, which clear() would keep.
    std::vector<TGiven>().swap(given_);
    std::vector<TFigEntry>().swap(entries_);
    std::vector<T2Dpoint>().swap(points_);
}

int TFigList::FigColKeyIndex(int32_t value) const {
    for (int k = 1; k <= kFigColKeyMax; ++k) {
        if (FigColKey[static_cast<size_t>(k)] == value) return k;
    }
    // A value absent from the table falls back to key 7.
    return 7;
}

void TFigList::FigColKeyClear() {
    FigColKey.fill(0);
    FigColKeyN = 0;
}

int TFigList::FigColKeyAdd(int32_t value) {
    // Once the table is full, 0 is returned; keys start at 1 and slot 0 stays unused.
    if (FigColKeyN >= kFigColKeyMax) return 0;
    ++FigColKeyN;
    FigColKey[static_cast<size_t>(FigColKeyN)] = value;
    return FigColKeyN;
}

int32_t TFigList::FigColKeyValue(int key) const {
    if (key < 1 || key > kFigColKeyMax) return 0;
    return FigColKey[static_cast<size_t>(key)];
}

bool TFigList::FigIsCCW(double x1, double y1, double x2, double y2, double x3, double y3) {
    const double z = (x2 - x1) * (y3 - y1) - (y2 - y1) * (x3 - x1);
    // Collinear points (z = 0) and a NaN z count as counter-clockwise, as only a negative z fails.
    return !(z < 0);
}

T3Dpoint TFigList::FigNormal(const T3Dpoint& p0, const T3Dpoint& p1, const T3Dpoint& p2) {
    const T3Dpoint u{p1.x - p0.x, p1.y - p0.y, p1.z - p0.z};
    const T3Dpoint v{p2.x - p0.x, p2.y - p0.y, p2.z - p0.z};
    T3Dpoint n{u.y * v.z - u.z * v.y, u.z * v.x - u.x * v.z, u.x * v.y - u.y * v.x};
    const double len = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
    // A degenerate triangle returns its near-zero cross product unnormalised instead of dividing
    // by almost nothing.
    if (std::fabs(len) <= 1e-7) return n;
    return {n.x / len, n.y / len, n.z / len};
}

T3Dpoint TFigList::FigFaceNormal(const T3DdataField& f) {
    if (f.typ != kFigTypSqr) return FigNormal(f.p[0], f.p[1], f.p[2]);
    const auto area2 = [](const T3Dpoint& a, const T3Dpoint& b, const T3Dpoint& c) {
        return std::fabs((b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x));
    };
    // A quadrilateral takes the normal of the larger of its two triangles on the diagonal p0–p2,
    // measured in x and y, so a collapsed half does not yield a zero normal.
    if (area2(f.p[0], f.p[2], f.p[3]) > area2(f.p[0], f.p[1], f.p[2])) {
        return FigNormal(f.p[0], f.p[2], f.p[3]);
    }
    return FigNormal(f.p[0], f.p[1], f.p[2]);
}

T3Dpoint TFigList::FigFaceNormal(int32_t typ, const T2Dpoint* p) {
    T3DdataField f;
    f.typ = typ;
    for (int c = 0; c < FigCornerCount(typ); ++c)
        f.p[c] = {p[c].x, p[c].y, 0.0};
    return FigFaceNormal(f);
}

}  // namespace velmora
