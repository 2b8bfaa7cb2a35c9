/*
 * Checks the drawing-file reader by building byte images with the encoder in the test support code
 * and reading them back through FileInBytes, FileIn and FileCheck. SmallDrawing supplies one
 * drawing with lines, an arc, texts, points, tables and names, and most tests change a copy of it.
 * The expected values fix the layout offsets, how stored coordinates scale with paper size, and
 * how text records address the text block. They also require that cut or patched input stops
 * reading while keeping every whole record already read. SetGAttLayer is checked for how group and
 * layer flags, group scales and names become layer attributes.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "attr/GraAttribute.h"
#include "jwc/JwcData.h"
#include "jwc/JwcRead.h"
#include "jwc/JwkData.h"
#include "support/JwcEncoder.h"
#include "support/TestFiles.h"

namespace velmora {
namespace {

using test::EncodeJwc;
using test::TJwcFile;

// Views the vector's bytes without copying, so the vector must stay alive while the reader uses
// the span.
std::span<const std::byte> Span(const std::vector<std::byte>& v) {
    return std::span(v.data(), v.size());
}

// Copies the bytes one for one into a string, the form the file-writing helper takes.
std::string AsText(const std::vector<std::byte>& v) {
    return std::string(reinterpret_cast<const char*>(v.data()), v.size());
}

// psize 99 reads with a data unit of 1, so the stored numbers come back unchanged; group scales 50
// and 100 are the values the old-format test needs to survive word storage.
TJwcFile SmallDrawing() {
    TJwcFile f;
    f.psize = 99;  // keeps stored units
    f.lines = {{1, 2, 3, 4, 2, 3, 0x12, 0, 0x20, 0}, {5, 6, 7, 8}};
    f.arcs = {{10, 20, 5, 5000, test::FixedDeg(30), test::FixedDeg(120), test::FixedDeg(-45), 1, 2,
               0x21}};
    f.texts = {{0, 0, 10, 0, "AB", 1, 0x10}, {0, 5, 10, 5, "\x82\xA0\x01x"}};
    f.tens = {{7, 8, 0x22, 4, 0x40, 1}};
    f.groupScale[0] = 50;
    f.groupScale[2] = 100;
    f.layerNames[0x12] = "wall";
    f.groupNames[1] = "plan";
    f.mjPen[3] = 2;
    f.mjWidth[3] = 40;
    f.vtenX[100] = 9;
    f.vtenLay[100] = 3;
    return f;
}

TEST(JwcData, ReadsEveryTableAndRecordOfAWholeDrawing) {
    test::TJwcLayout layout;
    const auto bytes = EncodeJwc(SmallDrawing(), &layout);
    // The fixed offsets of the format, so that encoder and reader cannot drift together.
    EXPECT_EQ(layout.tables, 800u);
    EXPECT_EQ(layout.groupScales, 1797u);
    // After the 64 bytes of sixteen four-byte group scales come further tables of 16 and 256
    // entries, so the first line record starts at 1797 + 624 = 2421.
    EXPECT_EQ(layout.lines, 1797u + 64 + 16 + 256 + 16 + 256 + 16);
    // The names close the file: 256 layer names of 8 bytes and 16 group names of 16 bytes, 2304
    // bytes in all.
    EXPECT_EQ(layout.end - layout.names, 256u * 8 + 16 * 16);
    TJwcData d;
    ASSERT_TRUE(d.FileInBytes(Span(bytes))) << d.Error().Words << " at " << d.Error().Offset;
    EXPECT_EQ(d.Enthd.jwID, "jw_cad(c)data.......  f");
    // The trailing 'f' of this jwID selects four-byte group scales;
    // OldDrawingsStoreGroupScalesAsWords covers the other endings.
    EXPECT_TRUE(d.Enthd.scaleF);
    EXPECT_FLOAT_EQ(d.Enthd.dataUnit, 1.0f);
    ASSERT_EQ(d.lineN, 2);
    ASSERT_EQ(d.EntLine.size(), 2u);
    EXPECT_FLOAT_EQ(d.EntLine[0].x1, 1);
    EXPECT_FLOAT_EQ(d.EntLine[0].y2, 4);
    EXPECT_EQ(d.EntLine[0].typ, 2);
    EXPECT_EQ(d.EntLine[0].col, 3);
    EXPECT_EQ(d.EntLine[0].lay, 0x12);
    EXPECT_EQ(d.EntLine[0].flg2, 0x20);
    ASSERT_EQ(d.arcN, 1);
    const TEntJwcArc2& a = d.EntArc[0];
    EXPECT_FLOAT_EQ(a.r, 5);
    // The stored 5000 reads as 0.5, i.e. the stored value divided by 10000, as the 10000 to 1.0
    // case in ArcFlatteningAndFixedPointAngles confirms.
    EXPECT_FLOAT_EQ(a.h, 0.5f);
    // Angles are stored as degrees times 65536 (FixedDeg), so 30 comes back exactly.
    EXPECT_FLOAT_EQ(a.st, 30);
    EXPECT_FLOAT_EQ(a.et, 120);
    EXPECT_FLOAT_EQ(a.tt, -45);
    EXPECT_EQ(a.lay, 0x21);
    ASSERT_EQ(d.mojiN, 2);
    EXPECT_EQ(d.MojiText(0), "AB");
    EXPECT_EQ(d.EntMoji[0].lay, 0x10);
    // Shift-JIS decoded, control characters removed.
    EXPECT_EQ(d.MojiText(1), "\xE3\x81\x82x");
    // The first text sits at the block start, segment 0x6000 offset 0x10, which the reader turns
    // into the linear address 0x6000 * 16 + 0x10 = 0x60010.
    EXPECT_EQ(d.EntMoji[0].p, 0x6000 * 16 + 0x10);
    ASSERT_EQ(d.tenN, 1);
    EXPECT_FLOAT_EQ(d.EntTen[0].x, 7);
    EXPECT_EQ(d.EntTen[0].lay, 0x22);
    EXPECT_EQ(d.EntTen[0].flg1, 0x40);
    EXPECT_FLOAT_EQ(d.EntLgrp[0].scale, 50);
    EXPECT_EQ(d.EntLgrp[1].name, "plan");
    EXPECT_EQ(d.EntLay[0x12].name, "wall");
    // The style table always holds 12 entries; only entry 3 was set in the file.
    EXPECT_EQ(d.EntMjtp.size(), 12u);
    EXPECT_EQ(d.EntMjtp[3].penNo, 2);
    EXPECT_EQ(d.EntMjtp[3].width, 40);
    EXPECT_FLOAT_EQ(d.EntVten[100].x, 9);
    EXPECT_EQ(d.EntVten[100].lay, 3);
    EXPECT_TRUE(d.Error().Words.empty());
}

TEST(JwcData, DataUnitFollowsPaperSize) {
    struct Case {
        int32_t psize, drawWidth;
        float unit;
    };
    // Each case gives the unit the reader must pick from psize and drawWidth; a width of 0 is read
    // as 518, so size 4 with width 0 gives 297/518, and size 8 with width 1000 gives 1682/1000 =
    // 1.682.
    const Case cases[] = {
        {0, 518, 1189.0f / 518}, {3, 420, 1.0f},  {4, 0, 297.0f / 518},    {8, 1000, 1.682f},
        {14, 1000, 100.0f},      {5, 200, 1.0f},  {6, 200, 1.0f},          {7, 200, 1.0f},
        {15, 200, 1.0f},         {-1, 200, 1.0f}, {12, 0, 10000.0f / 518},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.psize);
        TJwcFile f;
        f.psize = c.psize;
        f.drawWidth = c.drawWidth;
        // The line spans the full drawing width, so its scaled end must equal unit times width,
        // e.g. 100 * 1000 for size 14.
        f.lines = {{0, 0, static_cast<float>(c.drawWidth == 0 ? 518 : c.drawWidth), 0}};
        TJwcData d;
        ASSERT_TRUE(d.FileInBytes(Span(EncodeJwc(f))));
        EXPECT_FLOAT_EQ(d.Enthd.dataUnit, c.unit);
        EXPECT_EQ(d.Enthd.drawWidth, c.drawWidth == 0 ? 518 : c.drawWidth);
        EXPECT_NEAR(d.EntLine[0].x2, c.unit * (c.drawWidth == 0 ? 518 : c.drawWidth), 1e-3);
    }
}

// With unit 297/518, the point at y 259 scales to 259 * 297 / 518 = 148.5 and the extra point at
// 518 to 297.
TEST(JwcData, A4WithDefaultWidthMakes518UnitsThe297MillimetreSide) {
    TJwcFile f;
    f.psize = 4;
    f.drawWidth = 0;
    f.lines = {{0, 0, 518, 0}};
    f.tens = {{518, 259}};
    f.vtenY[0] = 518;
    TJwcData d;
    ASSERT_TRUE(d.FileInBytes(Span(EncodeJwc(f))));
    EXPECT_NEAR(d.EntLine[0].x2 - d.EntLine[0].x1, 297.0, 1e-4);
    EXPECT_NEAR(d.EntTen[0].y, 148.5, 1e-4);
    EXPECT_NEAR(d.EntVten[0].y, 297.0, 1e-4);
}

TEST(JwcData, OldDrawingsStoreGroupScalesAsWords) {
    TJwcFile f = SmallDrawing();
    // Ending the jwID in 'e' makes the encoder store the sixteen group scales as two-byte words,
    // 32 bytes instead of 64, and the reader must follow that shift.
    f.jwID = "jw_cad(c)data.......  e";
    TJwcData d;
    ASSERT_TRUE(d.FileInBytes(Span(EncodeJwc(f))));
    EXPECT_FALSE(d.Enthd.scaleF);
    EXPECT_FLOAT_EQ(d.EntLgrp[0].scale, 50);
    EXPECT_FLOAT_EQ(d.EntLgrp[2].scale, 100);
    // Everything after the 32-byte table still lines up.
    EXPECT_EQ(d.EntLgrp[3].srchF, 1);
    EXPECT_FLOAT_EQ(d.EntLine[1].x2, 7);
    EXPECT_EQ(d.MojiText(0), "AB");
    EXPECT_FLOAT_EQ(d.EntTen[0].y, 8);
    EXPECT_EQ(d.EntLgrp[1].name, "plan");

    // A short jwID has no 23rd character at all.
    f.jwID = "jw_cad(c)data.......";
    ASSERT_TRUE(d.FileInBytes(Span(EncodeJwc(f))));
    EXPECT_FALSE(d.Enthd.scaleF);
    EXPECT_EQ(d.EntLay[0x12].name, "wall");
}

TEST(JwcData, EqualTextAddressesMeanNoTextBlock) {
    TJwcFile f = SmallDrawing();
    // A text end equal to the start address means a block of length zero: every text reads empty,
    // yet the text records and the points after them are still read.
    f.textEnd = int64_t{f.textSegment} * 16 + f.textOffset;
    TJwcData d;
    ASSERT_TRUE(d.FileInBytes(Span(EncodeJwc(f))));
    ASSERT_EQ(d.mojiN, 2);
    EXPECT_TRUE(d.MojiText(0).empty());
    EXPECT_TRUE(d.MojiText(1).empty());
    EXPECT_EQ(d.tenN, 1);
    EXPECT_FLOAT_EQ(d.EntTen[0].x, 7);
}

TEST(JwcData, TextAddressesOutsideTheBlockGiveEmptyTexts) {
    TJwcFile f;
    // Five strings with their NULs fill 6 + 7 + 6 + 7 + 6 = 32 bytes from this start.
    const int64_t start = int64_t{f.textSegment} * 16 + f.textOffset;
    f.texts = {{0, 0, 0, 0, "first"},
               {0, 0, 0, 0, "second", 1, 0, 0, 0, start - 1},
               {0, 0, 0, 0, "third", 1, 0, 0, 0, start + 32},  // the block holds 32 bytes
               {0, 0, 0, 0, "fourth", 1, 0, 0, 0, start + 2},
               {0, 0, 0, 0, "fifth", 1, 0, 0, 0, 0x10FFEF}};
    TJwcData d;
    ASSERT_TRUE(d.FileInBytes(Span(EncodeJwc(f))));
    ASSERT_EQ(d.mojiN, 5);
    EXPECT_EQ(d.MojiText(0), "first");
    // One byte before the block start is outside it, so the text is empty.
    EXPECT_EQ(d.MojiText(1), "");
    // start + 32 is the first byte past the block.
    EXPECT_EQ(d.MojiText(2), "");
    // Inside the block, not at a string start: the rest of that string.
    EXPECT_EQ(d.MojiText(3), "rst");
    // 0x10FFEF is FFFF:FFFF, i.e. 0xFFFF0 + 0xFFFF, far beyond the block.
    EXPECT_EQ(d.MojiText(4), "");
}

TEST(JwcData, TextsIntoOneLongStringAreCappedAndShareTheWork) {
    TJwcFile f;
    const int64_t start = int64_t{f.textSegment} * 16 + f.textOffset;
    f.texts.resize(3000);
    f.texts[0].text = std::string(60000, 'a');
    for (size_t i = 1; i < f.texts.size(); ++i)
        f.texts[i].address = start + static_cast<int64_t>(i % 7);
    // Five bytes before the string's end leaves exactly five characters, below the cap.
    f.texts[2999].address = start + 60000 - 5;
    TJwcData d;
    ASSERT_TRUE(d.FileInBytes(Span(EncodeJwc(f))));
    ASSERT_EQ(d.mojiN, 3000);
    EXPECT_EQ(d.MojiText(0).size(), kJwcTextMax);
    EXPECT_EQ(d.MojiText(1), d.MojiText(0));
    EXPECT_EQ(d.MojiText(2999), "aaaaa");
}

TEST(JwcData, TextRecordsAddressBySegmentTimesSixteenPlusOffset) {
    TJwcFile f;
    f.textSegment = 0x5FFF;
    // 0x5FFF * 16 + 0x20 = 0x5FFF0 + 0x20 = 0x60010, so a different segment and offset pair gives
    // the same linear start.
    f.textOffset = 0x0020;  // the same linear start as 6000:0010
    f.texts = {{0, 0, 0, 0, "abc"}};
    TJwcData d;
    ASSERT_TRUE(d.FileInBytes(Span(EncodeJwc(f))));
    EXPECT_EQ(d.Enthd.sBufAdr1, 0x60010);
    // The end address is the start plus the 4 bytes of "abc" and its NUL.
    EXPECT_EQ(d.Enthd.sBufAdr2, 0x60014);
    EXPECT_EQ(d.EntMoji[0].p, 0x60010);
    EXPECT_EQ(d.MojiText(0), "abc");
}

TEST(JwcData, MissingHeaderParametersReadAsZero) {
    TJwcFile f;
    f.lines = {{0, 0, 518, 0}, {1, 1, 2, 2}};
    // Only four header parameters are given; every missing one reads as 0, and a drawWidth of 0
    // becomes 518, giving the 1189/518 unit checked below.
    f.block2 = "2,0,0,0";  // no psize (0 -> A0) and no drawWidth (518)
    f.block3 = "";
    f.block4 = test::RealModeAddress(0x6000, 0x0010) + "," + test::RealModeAddress(0x6000, 0x0010);
    TJwcData d;
    ASSERT_TRUE(d.FileInBytes(Span(EncodeJwc(f))));
    EXPECT_EQ(d.Enthd.psize, 0);
    EXPECT_EQ(d.Enthd.drawWidth, 518);
    EXPECT_EQ(d.Enthd.curFno, 0);
    EXPECT_FLOAT_EQ(d.Enthd.arLen, 0);
    EXPECT_FLOAT_EQ(d.Enthd.dataUnit, 1189.0f / 518);
    ASSERT_EQ(d.lineN, 2);
    EXPECT_NEAR(d.EntLine[0].x2, 1189.0, 1e-3);
}

TEST(JwcData, UnreadableHeaderNumbersReadAsZero) {
    TJwcFile f;
    f.lines = {{0, 0, 1, 0}};
    // Fields that are not numbers, like "x", "" or "abc", read as 0 without failing the whole
    // read.
    f.block2 = "1,x,,0,0,1,1,1,1,abc,0,99,2,1,0,0,5,10,0,0,0,0,0,0,0,5,5,0,0,1,518,0";
    TJwcData d;
    ASSERT_TRUE(d.FileInBytes(Span(EncodeJwc(f))));
    EXPECT_EQ(d.Enthd.arcCount, 0);
    EXPECT_EQ(d.Enthd.mojiCount, 0);
    EXPECT_FLOAT_EQ(d.Enthd.wLayScale, 0);
    EXPECT_EQ(d.lineN, 1);
}

TEST(JwcData, ArcFlatteningAndFixedPointAngles) {
    TJwcFile f;
    f.psize = 99;
    // 5898240 is 90 * 65536, so it reads as 90 degrees and its negative as -90; 65536 * 360 reads
    // as 360 and 32768 as 0.5; stored heights 10000 and 0 give 1.0 and 0.0.
    f.arcs = {{0, 0, 1, 10000, 5898240, 0, 0}, {0, 0, 1, 0, -5898240, 65536 * 360, 32768}};
    TJwcData d;
    ASSERT_TRUE(d.FileInBytes(Span(EncodeJwc(f))));
    EXPECT_FLOAT_EQ(d.EntArc[0].h, 1.0f);
    EXPECT_FLOAT_EQ(d.EntArc[0].st, 90.0f);
    EXPECT_FLOAT_EQ(d.EntArc[1].h, 0.0f);
    EXPECT_FLOAT_EQ(d.EntArc[1].st, -90.0f);
    EXPECT_FLOAT_EQ(d.EntArc[1].et, 360.0f);
    EXPECT_FLOAT_EQ(d.EntArc[1].tt, 0.5f);
}

// A count the file cannot hold is a cut section: the whole records left are read (never more
// than the bytes can hold), and reading stops there.
TEST(JwcData, CountsTheFileCannotHoldKeepWhatIsThere) {
    constexpr size_t kRest = SIZE_MAX;  // every whole record the bytes left hold
    struct Case {
        const char* name;
        int32_t lines, arcs, texts, tens;
        size_t keptLines, keptArcs, keptTens;
    };
    // A negative line count keeps nothing and stops before the arcs; a negative text count keeps
    // the lines and the arc but no points, because reading stops at the text section.
    const Case cases[] = {
        {"negative lines", -1, 1, 0, 0, 0, 0, 0},
        {"huge lines", 0x7FFFFFFF, 1, 0, 0, kRest, 0, 0},
        {"huge arcs", 2, 100000000, 0, 0, 2, kRest, 0},
        {"negative texts", 2, 1, -5, 0, 2, 1, 0},
        {"huge points", 2, 1, 0, 1000000, 2, 1, kRest},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TJwcFile f = SmallDrawing();
        f.texts.clear();
        f.tens.clear();
        f.lineCount = c.lines;
        f.arcCount = c.arcs;
        f.mojiCount = c.texts;
        f.tenCount = c.tens;
        test::TJwcLayout layout;
        const auto bytes = EncodeJwc(f, &layout);
        // For kRest, how many whole records of this size fit between start and the end of the
        // bytes; otherwise the count the case gives.
        const auto rest = [&](size_t start, size_t size, size_t want) {
            return want == kRest ? (bytes.size() - start) / size : want;
        };
        TJwcData d;
        EXPECT_FALSE(d.FileInBytes(Span(bytes)));
        EXPECT_EQ(d.Error().Words, "File I/O Error");
        EXPECT_EQ(d.EntLine.size(), rest(layout.lines, 22, c.keptLines));
        // Arcs start right after the lines actually read, so their expected position depends on
        // how many lines were kept.
        EXPECT_EQ(d.EntArc.size(), rest(layout.lines + 22 * d.EntLine.size(), 32, c.keptArcs));
        EXPECT_EQ(d.EntTen.size(), rest(layout.tens, 12, c.keptTens));
        EXPECT_EQ(static_cast<size_t>(d.lineN), d.EntLine.size());
        EXPECT_EQ(static_cast<size_t>(d.arcN), d.EntArc.size());
        // The tables before the records were read.
        EXPECT_FLOAT_EQ(d.EntLgrp[0].scale, 50);
    }
}

TEST(JwcData, LayerStatesFollowTheGroupAndLayerFlags) {
    struct Case {
        uint8_t gDisp, gSrch, lDisp, lSrch;
        int state;
    };
    // The rule behind the states, with only bit 0 of each flag counting: a hidden group or layer
    // gives 3, otherwise a group or layer that cannot be searched gives 2, otherwise 1.
    const Case cases[] = {
        {0, 1, 1, 1, 3}, {2, 1, 1, 1, 3},  // only bit 0 counts
        {1, 0, 1, 1, 2}, {1, 0, 1, 0, 2}, {1, 0, 0, 1, 3}, {1, 1, 1, 1, 1},
        {1, 1, 1, 0, 2}, {1, 1, 0, 1, 3}, {1, 1, 0, 0, 3}, {3, 3, 3, 3, 1},
    };
    TJwcFile f;
    for (size_t i = 0; i < std::size(cases); ++i) {
        f.groupDisp[i] = cases[i].gDisp;
        f.groupSrch[i] = cases[i].gSrch;
        // Layer index i * 16 + 5 is layer 5 of group i, so each case gets its own group.
        f.layDisp[i * 16 + 5] = cases[i].lDisp;
        f.laySrch[i * 16 + 5] = cases[i].lSrch;
    }
    f.groupScale[1] = 50;
    // Scales 0, NaN and infinity are unusable and fall back to 1, so layers of groups 2 to 4 get
    // scale 1 while group 1 gets 1/50.
    f.groupScale[2] = 0;
    f.groupScale[3] = std::numeric_limits<float>::quiet_NaN();
    f.groupScale[4] = std::numeric_limits<float>::infinity();
    f.groupNames[1] = "Plan";
    f.layerNames[0x15] = "Wall";
    TJwcData d;
    ASSERT_TRUE(d.FileInBytes(Span(EncodeJwc(f))));
    TgraAttribute att;
    d.SetGAttLayer(att);
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(att.GetAttrLayerState(static_cast<int>(i * 16 + 5)), cases[i].state);
    }
    EXPECT_DOUBLE_EQ(att.GetAttrLayerScale(0x15), 1.0 / 50);
    EXPECT_DOUBLE_EQ(att.GetAttrLayerScale(0x25), 1.0);
    EXPECT_DOUBLE_EQ(att.GetAttrLayerScale(0x35), 1.0);
    EXPECT_DOUBLE_EQ(att.GetAttrLayerScale(0x45), 1.0);
    EXPECT_DOUBLE_EQ(d.GroupScale(1), 50);
    EXPECT_DOUBLE_EQ(d.GroupScale(2), 1);
    EXPECT_DOUBLE_EQ(d.GroupScale(3), 1);
    EXPECT_DOUBLE_EQ(d.GroupScale(4), 1);
    // Group names read as "[group] name" and layer names as "(layer) name", here for layer 0x15,
    // group 1 layer 5.
    EXPECT_EQ(att.GetAttrLayerGName(0x15), "[1] Plan");
    EXPECT_EQ(att.GetAttrLayerName(0x15), "(5) Wall");
}

TEST(JwcData, LayersOfAnUnreadDrawingStayDefault) {
    TJwcData d;
    // An empty span fails, yet SetGAttLayer still overwrites the preset layer 7 with state 1 and
    // scale 1.
    EXPECT_FALSE(d.FileInBytes({}));
    TgraAttribute att;
    att.SetAttrLayer(7, 3, 0.5);
    d.SetGAttLayer(att);
    EXPECT_EQ(att.GetAttrLayerState(7), 1);
    EXPECT_DOUBLE_EQ(att.GetAttrLayerScale(7), 1.0);
    EXPECT_DOUBLE_EQ(d.GroupScale(0), 1.0);
}

TEST(JwcData, DataInitAndDataFreeRestoreTheDefaults) {
    TJwcData d;
    ASSERT_TRUE(d.FileInBytes(Span(EncodeJwc(SmallDrawing()))));
    // DataFree empties every table rather than refilling it, and puts the header back to its
    // defaults, listed below.
    d.DataFree();
    EXPECT_EQ(d.lineN + d.arcN + d.mojiN + d.tenN, 0);
    EXPECT_TRUE(d.EntLine.empty() && d.EntArc.empty() && d.EntMoji.empty() && d.EntTen.empty());
    EXPECT_TRUE(d.EntVten.empty() && d.EntMjtp.empty() && d.EntLgrp.empty() && d.EntLay.empty());
    const TEntJwcHeader& h = d.Enthd;
    EXPECT_TRUE(h.jwID.empty());
    EXPECT_TRUE(h.scaleF);
    EXPECT_EQ(h.lineCount, 0);
    EXPECT_EQ(h.curMpcol, 1);
    EXPECT_EQ(h.psize, 3);
    EXPECT_EQ(h.lcol, 2);
    EXPECT_EQ(h.drawWidth, 518);
    EXPECT_FLOAT_EQ(h.lpitch2, 10);
    EXPECT_FLOAT_EQ(h.arAng, 15);
    EXPECT_FLOAT_EQ(h.dlinDist[4], 100);
    EXPECT_EQ(h.sBufAdr1, 0x60000);
    EXPECT_EQ(h.sBufAdr2, 0x60000);
    EXPECT_FLOAT_EQ(h.dataUnit, 1);
    EXPECT_TRUE(h.para.empty());
}

TEST(JwcData, HeaderThatCannotBeReadLeavesAnEmptyDrawing) {
    const auto bytes = EncodeJwc(SmallDrawing());
    // Every cut lies before the tables at offset 800, so the header fails and nothing of the
    // drawing is kept.
    for (size_t cut : {size_t{0}, size_t{200}, size_t{400}, size_t{600}}) {
        SCOPED_TRACE(cut);
        const std::vector<std::byte> prefix(bytes.begin(), bytes.begin() + cut);
        TJwcData d;
        EXPECT_FALSE(d.FileInBytes(Span(prefix)));
        EXPECT_TRUE(d.Enthd.jwID.empty());
        EXPECT_TRUE(d.EntLgrp.empty());
        EXPECT_EQ(d.Enthd.lineCount, 0);
    }
}

TEST(JwcData, EveryPrefixReadsSafelyAndOnlyTheWholeFileSucceeds) {
    test::TJwcLayout layout;
    const auto bytes = EncodeJwc(SmallDrawing(), &layout);
    ASSERT_EQ(layout.end, bytes.size());
    for (size_t n = 0; n <= bytes.size(); ++n) {
        const std::vector<std::byte> prefix(bytes.begin(), bytes.begin() + n);
        TJwcData d;
        // The last group name may be cut short: a read that gets some bytes counts.
        EXPECT_EQ(d.FileInBytes(Span(prefix)), n > bytes.size() - 16) << n;
        // Every record lying wholly inside the prefix is kept, and nothing more.
        const auto whole = [n](size_t start, size_t size, size_t count) {
            // Records wholly inside the first n bytes, capped at the number the file holds; none
            // if n ends before the section starts.
            return n < start ? size_t{0} : std::min(count, (n - start) / size);
        };
        EXPECT_EQ(d.EntLine.size(), whole(layout.lines, 22, 2)) << n;
        EXPECT_EQ(d.EntArc.size(), whole(layout.arcs, 32, 1)) << n;
        EXPECT_EQ(d.EntMoji.size(), whole(layout.texts, 24, 2)) << n;
        EXPECT_EQ(d.EntTen.size(), whole(layout.tens, 12, 1)) << n;
    }
}

TEST(JwcData, CutInsideItsFifthLineKeepsTheFourBefore) {
    TJwcFile f = SmallDrawing();
    f.lines.resize(8, f.lines[0]);
    test::TJwcLayout layout;
    const auto bytes = EncodeJwc(f, &layout);
    // The cut falls 10 bytes into the fifth line record.
    const std::vector<std::byte> cut(bytes.begin(), bytes.begin() + layout.lines + 4 * 22 + 10);
    TJwcData d;
    EXPECT_FALSE(d.FileInBytes(Span(cut)));
    // The reported offset is the start of the record that could not be read whole, not the end of
    // the bytes.
    EXPECT_EQ(d.Error().Offset, layout.lines + 4 * 22);
    ASSERT_EQ(d.EntLine.size(), 4u);
    EXPECT_FLOAT_EQ(d.EntLine[3].x1, 1);
    EXPECT_TRUE(d.EntArc.empty());
}

TEST(JwcData, BytePatchesNeverBreakTheReader) {
    const auto bytes = EncodeJwc(SmallDrawing());
    TgraAttribute att;
    for (size_t i = 0; i < bytes.size(); ++i) {
        // Each byte is in turn raised by one, lowered by one, set to 0 and set to 0xFF, wrapping
        // within a byte.
        for (int delta : {1, -1, 0x100, 0x1FF}) {
            std::vector<std::byte> patched(bytes);
            const auto old = std::to_integer<int>(patched[i]);
            patched[i] = static_cast<std::byte>(delta == 0x100   ? 0
                                                : delta == 0x1FF ? 0xFF
                                                                 : (old + delta) & 0xFF);
            TJwcData d;
            (void)d.FileInBytes(Span(patched));
            d.SetGAttLayer(att);
            // Whatever the bytes, the counts must match the vectors, so code indexing by lineN or
            // tenN stays in range.
            ASSERT_EQ(static_cast<size_t>(d.lineN), d.EntLine.size());
            ASSERT_EQ(static_cast<size_t>(d.tenN), d.EntTen.size());
        }
    }
}

TEST(JwcData, FileCheckAcceptsOnlyTheDrawingMagic) {
    test::TScopedTempDir dir;
    const std::string jwc = dir.File("plan.jwc");
    const std::string misnamed = dir.File("plan.jwk");
    const std::string symbol = dir.File("mark.jwc");
    test::WriteBytes(jwc, AsText(EncodeJwc(SmallDrawing())));
    test::WriteBytes(misnamed, AsText(EncodeJwc(SmallDrawing())));
    test::WriteBytes(symbol, AsText(test::EncodeJwk({})));
    TJwcData d;
    TJwkData k;
    // FileCheck decides by the content, so the same drawing bytes fail TJwkData's check and symbol
    // bytes fail this one.
    EXPECT_TRUE(d.FileCheck(jwc).Accepted);
    EXPECT_FALSE(k.FileCheck(misnamed).Accepted);  // a drawing named as a symbol
    EXPECT_FALSE(d.FileCheck(symbol).Accepted);    // a symbol named as a drawing
    EXPECT_TRUE(k.FileCheck(symbol).Accepted);
    EXPECT_FALSE(d.FileCheck(dir.File("absent.jwc")).Accepted);
    // A directory is refused as well as a missing file.
    EXPECT_FALSE(d.FileCheck(dir.Path().string()).Accepted);

    const std::string exact = "jw_cad(c)data.......";
    // Only the first 20 bytes are compared, exactly and case-sensitively, and a shorter head
    // fails.
    const std::pair<std::string, bool> heads[] = {
        {exact, true},
        {exact + "X", true},  // only the first 20 bytes count
        {exact.substr(0, 19), false},
        {"jw_cad(c)data" + std::string(1, '\0') + "......", false},
        {"JW_CAD(c)data.......", false},
        {"jw_cad(c)sym........", false},
    };
    for (const auto& [head, ok] : heads) {
        const auto* p = reinterpret_cast<const std::byte*>(head.data());
        EXPECT_EQ(TJwcData::FileCheckBytes(std::span(p, head.size())).Accepted, ok) << head;
    }
}

TEST(JwcData, FileInReadsFromDiskAndFailsForAMissingFile) {
    test::TScopedTempDir dir;
    // The non-ASCII file name must be opened as well.
    const std::string fn = dir.File("図面.jwc");
    test::WriteBytes(fn, AsText(EncodeJwc(SmallDrawing())));
    TJwcData d;
    ASSERT_TRUE(d.FileIn(fn));
    EXPECT_EQ(d.lineN, 2);
    // A failed FileIn leaves the object empty rather than holding the earlier drawing.
    EXPECT_FALSE(d.FileIn(dir.File("absent.jwc")));
    EXPECT_EQ(d.lineN, 0);
}

TEST(JwcRead, SplitParaFillsAFixedNumberOfParameters) {
    struct Case {
        const char* text;
        int count;
        std::vector<std::string> para;
    };
    // Exactly count fields come back: extra ones are dropped, fields past the end are filled with
    // "0", and an empty field between commas stays empty.
    const Case cases[] = {
        {"1,2,3", 3, {"1", "2", "3"}},
        {"1,,3", 4, {"1", "", "3", "0"}},
        {"1,2,", 4, {"1", "2", "0", "0"}},
        {"1,2,3,4", 2, {"1", "2"}},
        {"", 2, {"", "0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(SplitPara(c.text, c.count), c.para);
    }
    const std::vector<std::string> p = {std::string("12\0"
                                                    "9",
                                                    4),
                                        "6000:0010", "6000", "FFFF:FFFF", "zz:10"};
    // The parse stops at the embedded NUL, so "12\0" "9" reads 12; an index past the end gives 0.
    EXPECT_EQ(ParaInt(p, 0), 12);
    EXPECT_EQ(ParaInt(p, 9), 0);
    // Addresses read as segment * 16 + offset: 6000:0010 gives 0x60010, a bare segment 0x60000,
    // FFFF:FFFF gives 0x10FFEF, and an unreadable segment 0.
    EXPECT_EQ(ParaAddress(p, 1), 0x60010);
    EXPECT_EQ(ParaAddress(p, 2), 0x60000);
    EXPECT_EQ(ParaAddress(p, 3), 0x10FFEF);
    EXPECT_EQ(ParaAddress(p, 4), 0);
    const std::vector<std::string> reals = {"1e300", "-1e39", "1e30", "2.5"};
    // Values outside the float range, 1e300 and -1e39, read as 0, while 1e30 still fits.
    EXPECT_FLOAT_EQ(ParaReal(reals, 0), 0);
    EXPECT_FLOAT_EQ(ParaReal(reals, 1), 0);
    EXPECT_FLOAT_EQ(ParaReal(reals, 2), 1e30f);
    EXPECT_FLOAT_EQ(ParaReal(reals, 3), 2.5f);
}

}  // namespace
}  // namespace velmora
