/*
 * Reads a binary drawing of fixed layout into TJwcData; FileCheckBytes accepts data by its magic
 * bytes alone. ReadHeader parses three blocks of numbered parameters into Enthd and derives
 * dataUnit, the factor from stored units to millimetres. ReadBody needs that factor together with
 * the counts, scaleF and the text block's addresses, so it must follow ReadHeader on the same
 * cursor. The body holds fixed tables, the line, arc, text and Ten records, the raw text block,
 * and the layer and group names. SetGAttLayer turns the group and layer flags into per-layer
 * states and scales.
 */
#include "jwc/JwcData.h"
#include "util/Reason.h"

#include <cmath>

#include "attr/GraAttribute.h"
#include "jwc/JwcRead.h"
#include "util/CodePage.h"
#include "util/Func2.h"

namespace velmora {

namespace {

// These are the table sizes as stored: 16 groups of 16 layers make the 256 layers, and layer i
// belongs to group i / 16.
constexpr size_t kVtenCount = 101;
// The file holds 11 text types, so the twelfth entry keeps its defaults.
constexpr size_t kMjtpCount = 12;
constexpr size_t kMjtpInFile = 11;
constexpr size_t kGroupCount = 16;
constexpr size_t kLayerCount = 256;
constexpr int32_t kDefaultDrawWidth = 518;

// Long side of the paper in millimetres by psize; 0 for sizes the format does not define.
int32_t PaperLength(int32_t psize) {
    switch (psize) {
        case 0:
            return 1189;
        case 1:
            return 841;
        case 2:
            return 594;
        case 3:
            return 420;
        case 4:
            return 297;
        case 8:
            return 1682;
        case 9:
            return 2378;
        case 10:
            return 3364;
        case 11:
            return 4756;
        case 12:
            return 10000;
        case 13:
            return 50000;
        case 14:
            return 100000;
        default:
            return 0;
    }
}

// One fixed table read as a whole; a table cut short keeps zeros in its missing tail.
bool ReadTable(TByteCursor& c, size_t n, std::string& bytes, TByteCursor& table) {
    if (!ReadSome(c, n, bytes)) return false;
    table = TByteCursor(std::as_bytes(std::span(bytes.data(), bytes.size())));
    return true;
}

}  // namespace

// Empties every list and puts defaults into the header, which ReadHeader then overwrites field by
// field. shrink_to_fit also releases the previous text block's memory.
void TJwcData::DataInit() {
    lineN = arcN = mojiN = tenN = 0;
    EntVten.clear();
    EntMjtp.clear();
    EntLgrp.clear();
    EntLay.clear();
    EntLine.clear();
    EntArc.clear();
    EntMoji.clear();
    EntTen.clear();
    Enthd = TEntJwcHeader{};
    TEntJwcHeader& h = Enthd;
    h.scaleF = true;
    h.curFno = h.curMfno = h.curMlcol = h.curMpcol = 1;
    h.wLayScale = 1.0f;
    h.psize = 3;
    h.lcol = 2;
    h.ltyp = 1;
    h.lpitch1 = 5.0f;
    h.lpitch2 = 10.0f;
    h.gridX = h.gridY = 5.0f;
    h.drawWidth = kDefaultDrawWidth;
    h.arLen = 3.0f;
    h.arAng = 15.0f;
    h.mvKeta = 1;
    h.dlinDistB = 100.0f;
    h.dlinDist.fill(100.0f);
    h.svScrnScl = 1.0f;
    h.sBufAdr1 = h.sBufAdr2 = 0x60000;
    h.dataUnit = 1.0f;
    mojiBlock_.clear();
    mojiBlock_.shrink_to_fit();
    mojiBase_ = 0;
    error_ = TReadError{};
}

// An index past the list gives an empty string. Otherwise the offset into the text block is the
// record's address minus mojiBase_: with sBufAdr1 at 1000, a text at address 1016 starts at byte
// 16 of mojiBlock_.
std::string TJwcData::MojiText(size_t i) const {
    if (i >= EntMoji.size()) return {};
    return TextAt(mojiBlock_, static_cast<int64_t>(EntMoji[i].p) - mojiBase_);
}

// Hands CheckFileHead the length 20 and FileCheckBytes as the check for those leading bytes.
TFileCheck TJwcData::FileCheck(std::string_view fn) const {
    return CheckFileHead(fn, 20, FileCheckBytes);
}

TFileCheck TJwcData::FileCheckBytes(std::span<const std::byte> data) {
    if (!HasJwcMagic(data, kJwcMagic)) return {false, 0, TReason::NotThisKind};
    return {true, 0, TReason::None};
}

bool TJwcData::ReadHeader(TByteCursor& c) {
    TEntJwcHeader& h = Enthd;
    if (!ReadTitleBlock(c, h.jwID, h.comment1, h.comment2)) return false;
    const std::u16string id = Utf8ToUtf16(h.jwID);
    // The 23rd UTF-16 unit of the ID decides. An ID shorter than that means group scales stored as
    // whole numbers.
    h.scaleF = id.size() > 22 && id[22] == u'f';

    std::string block;
    if (!ReadSome(c, kJwcHeaderBlockSize, block)) return false;
    h.para = SplitPara(block, 32);
    // p refers to h.para, so after each later SplitPara it reads the new block's parameters.
    const std::vector<std::string>& p = h.para;
    h.lineCount = ParaInt(p, 0);
    h.arcCount = ParaInt(p, 1);
    h.mojiCount = ParaInt(p, 2);
    h.tenCount = ParaInt(p, 3);
    h.vtenCount = ParaInt(p, 4);
    h.curFno = ParaInt(p, 5);
    h.curMfno = ParaInt(p, 6);
    h.curMlcol = ParaInt(p, 7);
    h.curMpcol = ParaInt(p, 8);
    h.wLayScale = ParaReal(p, 9);
    h.wLayNo = ParaInt(p, 10);
    h.psize = ParaInt(p, 11);
    h.lcol = ParaInt(p, 12);
    h.ltyp = ParaInt(p, 13);
    h.plotOrgX = ParaReal(p, 14);
    h.plotOrgY = ParaReal(p, 15);
    h.lpitch1 = ParaReal(p, 16);
    h.lpitch2 = ParaReal(p, 17);
    h.drawtime = ParaInt(p, 18);
    for (size_t i = 0; i < h.penWidth.size(); ++i)
        h.penWidth[i] = ParaInt(p, 19 + i);
    h.gridX = ParaReal(p, 25);
    h.gridY = ParaReal(p, 26);
    h.gridOrgX = ParaReal(p, 27);
    h.gridOrgY = ParaReal(p, 28);
    h.gridScale = ParaReal(p, 29);
    h.drawWidth = ParaInt(p, 30);
    // A width of 0 falls back to the default, which also keeps dataUnit below from dividing by
    // zero.
    if (h.drawWidth == 0) h.drawWidth = kDefaultDrawWidth;
    h.flgPthin = ParaInt(p, 31);

    if (!ReadSome(c, kJwcHeaderBlockSize, block)) return false;
    // The second block has 28 parameters and the third has 22; indexes restart at 0 in each block.
    h.para = SplitPara(block, 28);
    h.mvDist = ParaReal(p, 0);
    h.mtDist = ParaReal(p, 1);
    h.arLen = ParaReal(p, 2);
    h.arAng = ParaReal(p, 3);
    h.locMR = ParaInt(p, 4);
    h.flgMconma = ParaInt(p, 5);
    h.flgMzeros = ParaInt(p, 6);
    h.typLside = ParaInt(p, 7);
    h.mvUnit = ParaInt(p, 8);
    h.mvKeta = ParaInt(p, 9);
    h.sOfsetXL = ParaReal(p, 10);
    h.sOfsetXM = ParaReal(p, 11);
    h.sOfsetXR = ParaReal(p, 12);
    h.sOfsetYD = ParaReal(p, 13);
    h.sOfsetYM = ParaReal(p, 14);
    h.sOfsetYT = ParaReal(p, 15);
    h.s1len = ParaInt(p, 16);
    h.sOrgXm = ParaInt(p, 17);
    h.sOrgYm = ParaInt(p, 18);
    h.dlinDistB = ParaReal(p, 19);
    for (size_t i = 0; i < h.dlinDist.size(); ++i)
        h.dlinDist[i] = ParaReal(p, 20 + i);
    h.svScrnOX = ParaReal(p, 25);
    h.svScrnOY = ParaReal(p, 26);
    h.svScrnScl = ParaReal(p, 27);

    if (!ReadSome(c, kJwcHeaderBlockSize, block)) return false;
    h.para = SplitPara(block, 22);
    h.sBufAdr1 = ParaAddress(p, 0);
    h.sBufAdr2 = ParaAddress(p, 1);
    // The fifteen zoom values follow from parameter 2 on, as X, Y, S triples for zooms 0 to 4.
    float* const subZm[15] = {&h.subZm0X, &h.subZm0Y, &h.subZm0S, &h.subZm1X, &h.subZm1Y,
                              &h.subZm1S, &h.subZm2X, &h.subZm2Y, &h.subZm2S, &h.subZm3X,
                              &h.subZm3Y, &h.subZm3S, &h.subZm4X, &h.subZm4Y, &h.subZm4S};
    for (size_t i = 0; i < 15; ++i)
        *subZm[i] = ParaReal(p, 2 + i);
    h.hiIdo = ParaReal(p, 17);
    h.hiHi = ParaReal(p, 18);
    h.hiTaka = ParaReal(p, 19);
    h.flgHok = ParaInt(p, 20);
    h.flg25Dm = ParaInt(p, 21);

    // Paper sizes the format does not know keep the stored units (dataUnit 1).
    const int32_t paper = PaperLength(h.psize);
    // For example, psize 3 gives 420, and with drawWidth 518 a stored length of 518 becomes 420
    // mm, so dataUnit is about 0.811.
    h.dataUnit = paper == 0 ? 1.0f : static_cast<float>(static_cast<double>(paper) / h.drawWidth);
    return true;
}

bool TJwcData::ReadBody(TByteCursor& c) {
    const float unit = Enthd.dataUnit;
    // The tables are fresh and of fixed size, so any entry a table does not fill stays at its
    // default.
    EntVten.assign(kVtenCount, TEntJwcVten{});
    EntMjtp.assign(kMjtpCount, TEntJwcMojiType{});
    EntLgrp.assign(kGroupCount, TEntJwcLayerGroup{});
    EntLay.assign(kLayerCount, TEntJwcLayer{});

    std::string bytes;
    TByteCursor t;
    // The Vten x values, y values and layers are stored as three separate tables of 101 entries
    // each. Coordinates are scaled by dataUnit as they are read.
    if (!ReadTable(c, kVtenCount * 4, bytes, t)) return false;
    for (TEntJwcVten& v : EntVten) {
        t.ReadF32(v.x);
        v.x *= unit;
    }
    if (!ReadTable(c, kVtenCount * 4, bytes, t)) return false;
    for (TEntJwcVten& v : EntVten) {
        t.ReadF32(v.y);
        v.y *= unit;
    }
    if (!ReadTable(c, kVtenCount, bytes, t)) return false;
    for (TEntJwcVten& v : EntVten)
        t.ReadU8(v.lay);

    // Text types 0..10 column by column.
    if (!ReadTable(c, kMjtpInFile * 4 * 2, bytes, t)) return false;
    for (size_t i = 0; i < kMjtpInFile; ++i)
        t.ReadU16(EntMjtp[i].penNo);
    for (size_t i = 0; i < kMjtpInFile; ++i)
        t.ReadU16(EntMjtp[i].width);
    for (size_t i = 0; i < kMjtpInFile; ++i)
        t.ReadU16(EntMjtp[i].height);
    for (size_t i = 0; i < kMjtpInFile; ++i)
        t.ReadU16(EntMjtp[i].dist);

    // Older drawings store the group scales as whole numbers.
    if (!ReadTable(c, kGroupCount * (Enthd.scaleF ? 4 : 2), bytes, t)) return false;
    for (TEntJwcLayerGroup& g : EntLgrp) {
        if (Enthd.scaleF) {
            t.ReadF32(g.scale);
        } else {
            uint16_t w = 0;
            t.ReadU16(w);
            g.scale = w;
        }
    }

    // Next come search flags for groups and then layers, display flags for groups and then layers,
    // and one w_lay byte per group, each as a table of its own.
    if (!ReadTable(c, kGroupCount, bytes, t)) return false;
    for (TEntJwcLayerGroup& g : EntLgrp)
        t.ReadU8(g.srchF);
    if (!ReadTable(c, kLayerCount, bytes, t)) return false;
    for (TEntJwcLayer& l : EntLay)
        t.ReadU8(l.srchF);
    if (!ReadTable(c, kGroupCount, bytes, t)) return false;
    for (TEntJwcLayerGroup& g : EntLgrp)
        t.ReadU8(g.dispF);
    if (!ReadTable(c, kLayerCount, bytes, t)) return false;
    for (TEntJwcLayer& l : EntLay)
        t.ReadU8(l.dispF);
    if (!ReadTable(c, kGroupCount, bytes, t)) return false;
    for (TEntJwcLayerGroup& g : EntLgrp)
        t.ReadU8(g.w_lay);

    // Each record list uses its count from the header and its fixed record size, and each reader
    // scales coordinates by dataUnit.
    if (!ReadRecords(
            c, Enthd.lineCount, kJwcLineSize, EntLine, lineN,
            [unit](TByteCursor& cc, TEntJwcLine& e) { return ReadLineRecord(cc, unit, e); }))
        return false;
    if (!ReadRecords(
            c, Enthd.arcCount, kJwcArcSize, EntArc, arcN,
            [unit](TByteCursor& cc, TEntJwcArc2& e) { return ReadArcRecord(cc, unit, e); }))
        return false;
    if (!ReadRecords(
            c, Enthd.mojiCount, kJwcMojiSize, EntMoji, mojiN,
            [unit](TByteCursor& cc, TEntJwcMoji2& e) { return ReadMojiRecord(cc, unit, true, e); }))
        return false;

    // The text block spans the two real-mode addresses; texts address it linearly. The
    // addresses are at most 0x10FFEF, so the difference cannot overflow.
    const int64_t blockSize = static_cast<int64_t>(Enthd.sBufAdr2) - Enthd.sBufAdr1;
    if (blockSize > 0) {
        // A positive size with nothing left to read makes the body read fail.
        if (c.AtEnd()) return false;
        // Kept once for all texts; an address outside the block names no text of this drawing.
        c.ReadBytes(std::min(static_cast<size_t>(blockSize), c.Remaining()), mojiBlock_);
        mojiBase_ = Enthd.sBufAdr1;
    }

    if (!ReadRecords(c, Enthd.tenCount, kJwcTenSize, EntTen, tenN,
                     [unit](TByteCursor& cc, TEntJwcTen& e) { return ReadTenRecord(cc, unit, e); }))
        return false;

    // The names follow: 8 bytes for each of the 256 layers, then 16 bytes per group.
    for (TEntJwcLayer& l : EntLay) {
        if (!ReadSome(c, 8, bytes)) return false;
        l.name = DecodeAnsiClean(bytes);
    }
    for (TEntJwcLayerGroup& g : EntLgrp) {
        if (!ReadSome(c, 16, bytes)) return false;
        g.name = DecodeAnsiClean(bytes);
    }
    return true;
}

// A group out of range, or a scale of 0 or a non-finite one, gives 1, so callers can divide by the
// result.
double TJwcData::GroupScale(int g) const {
    if (g < 0 || static_cast<size_t>(g) >= EntLgrp.size()) return 1.0;
    const double s = EntLgrp[static_cast<size_t>(g)].scale;
    return (s == 0.0 || !std::isfinite(s)) ? 1.0 : s;
}

// Every layer starts from the defaults. When the tables are present, each of the 256 layers gets a
// state from bit 0 of its group's flags and its own flags, along with the reciprocal of the group
// scale and both names.
void TJwcData::SetGAttLayer(TgraAttribute& att) const {
    att.SetDefaultLayer();
    // Without the tables (a header-only read) the defaults are all there is.
    if (EntLgrp.size() < kGroupCount || EntLay.size() < kLayerCount) return;
    for (size_t i = 0; i < kLayerCount; ++i) {
        const TEntJwcLayerGroup& g = EntLgrp[i / 16];
        const TEntJwcLayer& l = EntLay[i];
        // A hidden group gives 3 to all its layers. In a group that is not searchable, a shown
        // layer gives 2 and a hidden one 3. In a searchable group, a searchable layer gives 1 and
        // an unsearchable one 2, and a hidden layer gives 3 either way.
        int state;
        if ((g.dispF & 1) == 0) {
            state = 3;
        } else if ((g.srchF & 1) == 0) {
            state = (l.dispF & 1) != 0 ? 2 : 3;
        } else {
            state = (l.srchF & 1) != 0 ? 1 : 2;
            if ((l.dispF & 1) == 0) state = 3;
        }
        // A group scale of 50 gives 0.02. A scale so small that its reciprocal overflows falls
        // back to 1.
        const double scale = 1.0 / GroupScale(static_cast<int>(i / 16));
        att.SetAttrLayer(static_cast<int>(i), state, std::isfinite(scale) ? scale : 1.0, g.name,
                         l.name);
    }
}

}  // namespace velmora
