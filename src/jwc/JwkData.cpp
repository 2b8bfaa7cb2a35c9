/*
 * Reads a DOS symbol: two header blocks through the shared title and parameter helpers, then line,
 * arc, point and text records and a text block, all in that fixed order through TJwcFileReader's
 * FileIn. DataInit resets the entities and installs the default text types, and MojiText decodes a
 * text lazily from the stored block at its plain offset.
 */
#include "jwc/JwkData.h"
#include "util/Reason.h"

#include <algorithm>
#include <cmath>

#include "attr/GraAttribute.h"
#include "jwc/JwcRead.h"
#include "util/Func2.h"

namespace velmora {

namespace {

constexpr int kLayerCount = 256;

// Text types 1..10 of the DOS program in tenths of a millimetre.
constexpr TEntJwcMojiType kDefaultMojiTypes[10] = {
    {1, 20, 20, 0},  {1, 25, 25, 5},  {2, 30, 30, 5},  {2, 40, 40, 5},  {3, 50, 50, 10},
    {3, 60, 60, 10}, {4, 70, 70, 10}, {4, 80, 80, 10}, {5, 90, 90, 10}, {5, 100, 100, 10},
};

}  // namespace

void TJwkData::DataInit() {
    lineN = arcN = tenN = mojiN = 0;
    EntLine.clear();
    EntArc.clear();
    EntTen.clear();
    EntMoji.clear();
    Enthd = TEntJwkHeader{};
    Enthd.dispScale = 1.0f;
    Enthd.scale = 1.0f;
    // Twelve entries in all: entries 1..10 come from the defaults, and entries 0 and 11 stay
    // zeroed.
    EntMjtp.assign(12, TEntJwcMojiType{});
    std::copy(std::begin(kDefaultMojiTypes), std::end(kDefaultMojiTypes), EntMjtp.begin() + 1);
    mojiBlock_.clear();
    // The block can be large, so its memory is released and not only emptied.
    mojiBlock_.shrink_to_fit();
    error_ = TReadError{};
}

std::string TJwkData::MojiText(size_t i) const {
    if (i >= EntMoji.size()) return {};
    return TextAt(mojiBlock_, EntMoji[i].p);
}

void TJwkData::DataFree() {
    DataInit();
    EntMjtp.clear();
}

TFileCheck TJwkData::FileCheck(std::string_view fn) const {
    return CheckFileHead(fn, 20, FileCheckBytes);
}

TFileCheck TJwkData::FileCheckBytes(std::span<const std::byte> data) {
    if (!HasJwcMagic(data, kJwkMagic)) return {false, 0, TReason::NotThisKind};
    return {true, 0, TReason::None};
}

bool TJwkData::ReadHeader(TByteCursor& c) {
    TEntJwkHeader& h = Enthd;
    if (!ReadTitleBlock(c, h.jwID, h.comment1, h.comment2)) return false;
    std::string block;
    if (!ReadSome(c, kJwcHeaderBlockSize, block)) return false;
    h.para = SplitPara(block, 9);
    const std::vector<std::string>& p = h.para;
    h.lineCount = ParaInt(p, 0);
    h.arcCount = ParaInt(p, 1);
    h.tenCount = ParaInt(p, 2);
    h.mojiCount = ParaInt(p, 3);
    h.org_x = ParaReal(p, 4);
    h.org_y = ParaReal(p, 5);
    h.dispScale = ParaReal(p, 6);
    h.strSpace = ParaInt(p, 7);
    // Any scale that is NaN, negative, zero or not above 1e-14 falls back to 1.
    h.scale = ParaReal(p, 8);
    // A symbol without a usable scale is drawn at full size.
    if (!(h.scale > 1e-14f) || !std::isfinite(h.scale)) h.scale = 1.0f;
    return true;
}

bool TJwkData::ReadBody(TByteCursor& c) {
    // Symbols store millimetres: no coordinate factor.
    constexpr float unit = 1.0f;
    if (!ReadRecords(c, Enthd.lineCount, kJwcLineSize, EntLine, lineN,
                     [](TByteCursor& cc, TEntJwcLine& e) { return ReadLineRecord(cc, unit, e); }))
        return false;
    if (!ReadRecords(c, Enthd.arcCount, kJwcArcSize, EntArc, arcN,
                     [](TByteCursor& cc, TEntJwcArc2& e) { return ReadArcRecord(cc, unit, e); }))
        return false;
    if (!ReadRecords(c, Enthd.tenCount, kJwcTenSize, EntTen, tenN,
                     [](TByteCursor& cc, TEntJwcTen& e) { return ReadTenRecord(cc, unit, e); }))
        return false;
    if (!ReadRecords(
            c, Enthd.mojiCount, kJwcMojiSize, EntMoji, mojiN,
            [](TByteCursor& cc, TEntJwcMoji2& e) { return ReadMojiRecord(cc, unit, false, e); }))
        return false;
    // A short text block is accepted as long as at least one byte is left. A block of zero or
    // negative size reads nothing.
    if (Enthd.strSpace > 0) {
        if (c.AtEnd()) return false;
        c.ReadBytes(std::min(static_cast<size_t>(Enthd.strSpace), c.Remaining()), mojiBlock_);
    }
    return true;
}

void TJwkData::SetGAttLayer(TgraAttribute& att) const {
    att.SetDefaultLayer();
    // A symbol scale of 4 gives every layer 0.25. The finiteness test still guards a scale left at
    // 0 by code outside ReadHeader.
    const double scale = 1.0 / static_cast<double>(Enthd.scale);
    for (int i = 0; i < kLayerCount; ++i)
        att.SetAttrLayer(i, 1, std::isfinite(scale) ? scale : 1.0);
}

}  // namespace velmora
