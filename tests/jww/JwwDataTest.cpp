/*
 * Unit tests for TJwwData built on synthetic files. TJwwWriter builds a drawing for a chosen
 * version, ReadJww hands its bytes to the reader, and each test checks the reader's counts, its
 * order table EntNo, single fields and Error(). The groups cover the file check and header errors,
 * the class-tag scheme of the object stream, each object kind and its version-dependent record
 * layout, and block definitions. Further groups cover cut-off or malformed streams, the repair of
 * non-finite text sizes, string decoding, the version conditions of header items, and DataFree.
 * The string tests call ReadString directly on a TByteCursor over a buffer.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "JwwTestHelpers.h"

namespace velmora::test {
namespace {

// A drawing reader as the application sets it up, without writing images.
struct TReader : TJwwData {
    // DataFree leaves BindImageExr as set here, which DataInitResetsToTheEmptyDrawing checks.
    TReader() { BindImageExr = true; }
};

TEST(JwwFileCheck, AcceptsMagicAndVersionRange) {
    struct Case {
        std::string bytes;
        bool ok;
    };
    // Builds only what the check looks at: the eight-byte magic followed by a 32-bit version.
    const auto file = [](std::string_view magic, int32_t ver) {
        TJwwBytes b;
        b.Raw(magic);
        b.I32(ver);
        return b.Data();
    };
    // Versions 220 and 700 are the accepted bounds and 219 and 701 fall outside them. The magic
    // must match exactly, in case and punctuation. Eight bytes of magic alone, or a cut at 11
    // bytes, leave the version incomplete.
    const Case cases[] = {
        {file("JwwData.", 220), true},
        {file("JwwData.", 700), true},
        {file("JwwData.", 219), false},
        {file("JwwData.", 701), false},
        {file("JwwData,", 600), false},
        {file("jwwData.", 600), false},
        {"JwwData.", false},
        {file("JwwData.", 600).substr(0, 11), false},
        {"", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes.size());
        TJwwData d;
        const auto buf = FreshBuffer(c.bytes);
        EXPECT_EQ(d.FileCheckBytes(buf).Accepted, c.ok);
    }
}

// The check needs only the magic and the version, but a full read needs more. So exactly 12 bytes
// pass FileCheckBytes and then fail in the read.
TEST(JwwFileIn, TwelveByteFilePassesCheckButFailsToRead) {
    TJwwBytes b;
    b.Raw("JwwData.");
    b.I32(600);
    TJwwData d;
    EXPECT_TRUE(d.FileCheckBytes(FreshBuffer(b.Data())).Accepted);
    EXPECT_FALSE(ReadJww(d, b.Data()));
    // rfind at position 0 is a prefix test, so only the start of the message is fixed.
    EXPECT_EQ(d.Error().Words.rfind("File I/O Error", 0), 0u);
}

TEST(JwwFileIn, RejectsBadMagicAndVersion) {
    TJwwWriter w(701);
    TJwwData d;
    EXPECT_FALSE(ReadJww(d, w.Bytes()));
    EXPECT_EQ(d.Error().Words, "JWW-Version Error");
    std::string bytes = TJwwWriter(600).Bytes();
    // Byte 3 is the 'D' of "JwwData."; replacing it breaks the magic while version 600 stays
    // valid, so only the header error can occur.
    bytes[3] = 'W';
    EXPECT_FALSE(ReadJww(d, bytes));
    EXPECT_EQ(d.Error().Words, "JWW-Header Error");
}

TEST(JwwFileIn, EmptyDrawingHasNoObjects) {
    for (int32_t ver : {600, 700}) {
        TReader d;
        ASSERT_TRUE(ReadJww(d, TJwwWriter(ver).Bytes())) << ver;
        EXPECT_EQ(d.Enthd.n1, 0);
        EXPECT_EQ(d.Enthd.n2, 0);
        EXPECT_TRUE(d.EntNo.empty());
        EXPECT_EQ(d.EntLineN + d.EntEnkoN + d.EntTenN + d.EntMojiN + d.EntSunpoN + d.EntSolidN +
                      d.EntBlockN + d.EntBlockDefN + d.EntBlockTreeN,
                  0);
        EXPECT_EQ(d.BindImageN, 0);
        // Even an empty drawing fills the fixed tables: 16 layer groups, 256 layers, 257 colour
        // settings and 33 line types. Later tests index up to EntColS[256] and EntLtpS[32].
        EXPECT_EQ(d.EntLgrp.size(), 16u);
        EXPECT_EQ(d.EntLay.size(), 256u);
        EXPECT_EQ(d.EntColS.size(), 257u);
        EXPECT_EQ(d.EntLtpS.size(), 33u);
    }
}

// Three lines and a circle, then a second circle: the classes receive indices 1 and 5.
TEST(JwwObjects, ClassTagsFollowOneCounter) {
    TJwwWriter w(600);
    for (int i = 0; i < 3; ++i)
        w.AddLine(Line(i, 0, i, 10, Attr(1)));
    w.AddArc(Circle(0, 0, 5));
    w.AddArc(Circle(1, 1, 2));
    // Class references count every class name and every object with one shared counter. The line
    // class takes index 1, the three lines take 2 to 4, and the arc class takes 5.
    const std::string s = w.ObjectStreamBytes();
    const auto u16 = [&s](size_t at) {
        return static_cast<unsigned>(static_cast<uint8_t>(s[at]) |
                                     (static_cast<uint8_t>(s[at + 1]) << 8));
    };
    // The stream opens with the 16-bit count of the five objects.
    EXPECT_EQ(u16(0), 5u);
    // 0xFFFF introduces a class named in full; the test skips the two bytes at offset 4 and then
    // reads a name length of 8.
    EXPECT_EQ(u16(2), 0xFFFFu);
    EXPECT_EQ(u16(6), 8u);
    EXPECT_EQ(s.substr(8, 8), "CDataSen");
    // 16 bytes are the count (2), tag (2), the skipped field (2), the length (2) and the name (8);
    // after them comes the 47-byte line record, so the second tag sits at 63.
    const size_t second = 16 + 47;
    // 0x8000 plus 1 is a short reference to class index 1.
    EXPECT_EQ(u16(second), 0x8001u);
    EXPECT_EQ(u16(second + 2 + 47), 0x8001u);
    // Each further line takes a 2-byte tag plus 47 bytes, which puts the circle's tag at 63 + 98 =
    // 161.
    const size_t circle = second + 2 * (2 + 47);
    EXPECT_EQ(u16(circle), 0xFFFFu);
    EXPECT_EQ(s.substr(circle + 6, 9), "CDataEnko");
    // The circle's class header ends at circle + 15 (6 bytes plus the 9-byte name) and its record
    // is 75 bytes long. The next tag, at 251, refers to index 5.
    EXPECT_EQ(u16(circle + 15 + 75), 0x8005u);

    TReader d;
    ASSERT_TRUE(ReadJww(d, w.Bytes()));
    ASSERT_EQ(d.EntLineN, 3);
    ASSERT_EQ(d.EntEnkoN, 2);
    EXPECT_DOUBLE_EQ(d.EntLine[2].start_x, 2);
    EXPECT_DOUBLE_EQ(d.EntEnko[1].dHankei, 2);
    // Each EntNo entry pairs a kind (1 for lines, 2 for arcs) with the index inside that kind's
    // list.
    const std::vector<std::pair<int, int>> order = {{1, 0}, {1, 1}, {1, 2}, {2, 0}, {2, 1}};
    ASSERT_EQ(d.EntNo.size(), order.size());
    for (size_t i = 0; i < order.size(); ++i) {
        EXPECT_EQ(d.EntNo[i].EntType, order[i].first);
        EXPECT_EQ(d.EntNo[i].EntNo, order[i].second);
    }
}

TEST(JwwObjects, LongClassReferencesResolveLikeShortOnes) {
    // Alternating kinds makes the third and fourth objects refer back to classes already named,
    // here written in one of the writer's long reference forms.
    for (TJwwClassRef form : {TJwwClassRef::Long, TJwwClassRef::LongBit31}) {
        TJwwWriter w(700);
        w.ClassRef = form;
        w.AddLine(Line(0, 0, 1, 1, Attr(1)));
        w.AddArc(Circle(0, 0, 5));
        w.AddLine(Line(2, 2, 3, 3, Attr(1)));
        w.AddArc(Circle(0, 0, 6));
        TReader d;
        ASSERT_TRUE(ReadJww(d, w.Bytes()));
        EXPECT_EQ(d.EntLineN, 2);
        ASSERT_EQ(d.EntEnkoN, 2);
        EXPECT_DOUBLE_EQ(d.EntLine[1].end_y, 3);
        EXPECT_DOUBLE_EQ(d.EntEnko[1].dHankei, 6);
    }
}

TEST(JwwObjects, StrayTagsAreSkippedWithoutCounting) {
    TJwwWriter w(700);
    w.AddLine(Line(0, 0, 1, 1, Attr(1)));
    w.AddRaw(std::string("\x01\x00", 2));  // below 0x8000: names no class
    w.AddRaw(std::string("\x00\x80", 2));  // index 0: the null object
    w.AddRaw(std::string("\x09\x80", 2));  // an index no class has
    // The three strays are two bytes each; the line after them must still read.
    w.AddLine(Line(2, 2, 3, 3, Attr(1)));
    TReader d;
    ASSERT_TRUE(ReadJww(d, w.Bytes()));
    // Neither the line count nor the header total counts a stray.
    EXPECT_EQ(d.EntLineN, 2);
    EXPECT_EQ(d.Enthd.n1, 2);
}

TEST(JwwObjects, EveryKindReadsBackWithItsFields) {
    TJwwWriter w(700);
    w.AddLine(Line(1, 2, 3, 4, Attr(105)));
    TEntJwwEnko e = Circle(5, 6, 7);
    e.radKaishiKaku = 0.5;
    e.radKatamukiKaku = 0.25;
    e.dHenpeiRitsu = 0.5;
    e.bZenEnFlg = 0;
    w.AddArc(e);
    TEntJwwTen plain;
    plain.att = Attr(3);
    plain.start_x = 8;
    plain.bKariten = 1;
    plain.nCode = 99;  // not stored for a plain point
    w.AddPoint(plain);
    TEntJwwTen code = plain;
    // Pen style 100 turns the point into one that stores its code, angle and scale. The plain
    // point stores none of these, so it reads back code 0 and scale 1.0.
    code.att.nPenStyle = 100;
    code.nCode = 4;
    code.radKaitenKaku = 1.5;
    code.dBairitsu = 3;
    w.AddPoint(code);
    w.AddText(Text("寸法 ABC"));
    w.AddDimension(Dimension(true));
    TEntJwwSolid own;
    own.att = Attr(10);
    own.DPoint3_y = 9;
    own.Color = 0x00336699;
    w.AddSolid(own);
    // A solid with pen colour 10 carries its own Color. With pen colour 3 the colour is not read
    // back and stays 0, while the coordinates after it still land in place.
    TEntJwwSolid pen = own;
    pen.att.nPenColor = 3;
    w.AddSolid(pen);
    TEntJwwBlock ins;
    ins.att = Attr(1);
    ins.DPKijunTen_x = 11;
    ins.dBairitsuX = 2;
    ins.dBairitsuY = 3;
    ins.radKaitenKaku = 0.1;
    ins.nNumber = 42;
    w.AddBlock(ins);

    TReader d;
    ASSERT_TRUE(ReadJww(d, w.Bytes())) << d.Error().Words;
    EXPECT_EQ(d.EntLine[0].att.nPenColor, 105);
    // Width 25, flag 0x0020 and group 7 are the values the Attr helper fills besides the pen
    // colour.
    EXPECT_EQ(d.EntLine[0].att.nPenWidth, 25);
    EXPECT_EQ(d.EntLine[0].att.sFlg, 0x0020);
    EXPECT_EQ(d.EntLine[0].att.lGroup, 7u);
    EXPECT_DOUBLE_EQ(d.EntLine[0].end_y, 4);
    EXPECT_DOUBLE_EQ(d.EntEnko[0].radKatamukiKaku, 0.25);
    EXPECT_DOUBLE_EQ(d.EntEnko[0].dHenpeiRitsu, 0.5);
    EXPECT_EQ(d.EntEnko[0].att.nGLayer, 1);
    EXPECT_EQ(d.EntEnko[0].att.nLayer, 3);
    ASSERT_EQ(d.EntTenN, 2);
    EXPECT_EQ(d.EntTen[0].nCode, 0u);
    EXPECT_DOUBLE_EQ(d.EntTen[0].dBairitsu, 1.0);
    EXPECT_EQ(d.EntTen[0].bKariten, 1u);
    EXPECT_EQ(d.EntTen[1].nCode, 4u);
    EXPECT_DOUBLE_EQ(d.EntTen[1].radKaitenKaku, 1.5);
    EXPECT_DOUBLE_EQ(d.EntTen[1].dBairitsu, 3);
    EXPECT_EQ(d.EntMoji[0].str, "寸法 ABC");
    // The font name, angle and kind are not set by this test. They come from the Text helper and
    // must survive the round trip.
    EXPECT_EQ(d.EntMoji[0].strFontName, "ＭＳ ゴシック");
    EXPECT_DOUBLE_EQ(d.EntMoji[0].degKakudo, 30);
    EXPECT_EQ(d.EntMoji[0].nMojiShu, 2u);
    // Dimension(true) carries the SXF parts. The auxiliary lines and points must read back with
    // their own pen colour, code and scale.
    const TEntJwwSunpo& s = d.EntSunpo[0];
    EXPECT_EQ(s.att.nPenColor, 5);
    EXPECT_DOUBLE_EQ(s.Sen.end_x, 100);
    EXPECT_EQ(s.Moji.str, "100");
    EXPECT_EQ(s.bSxfMode, 1);
    EXPECT_DOUBLE_EQ(s.Ho2.start_x, 100);
    EXPECT_EQ(s.Te1.nCode, 5u);
    EXPECT_DOUBLE_EQ(s.Te1.dBairitsu, 2.0);
    EXPECT_DOUBLE_EQ(s.Te2.start_x, 100);
    EXPECT_EQ(s.Kt2.att.nPenColor, 8);
    ASSERT_EQ(d.EntSolidN, 2);
    EXPECT_EQ(d.EntSolid[0].Color, 0x00336699u);
    EXPECT_EQ(d.EntSolid[1].Color, 0u);
    EXPECT_DOUBLE_EQ(d.EntSolid[1].DPoint3_y, 9);
    EXPECT_EQ(d.EntBlock[0].nNumber, 42u);
    EXPECT_DOUBLE_EQ(d.EntBlock[0].dBairitsuY, 3);
    const int kinds[] = {1, 2, 3, 3, 4, 5, 6, 6, 7};
    ASSERT_EQ(d.EntNo.size(), std::size(kinds));
    for (size_t i = 0; i < std::size(kinds); ++i)
        EXPECT_EQ(d.EntNo[i].EntType, kinds[i]);
    EXPECT_EQ(d.EntNo[3].EntNo, 1);
    EXPECT_EQ(d.EntNo[7].EntNo, 1);
}

TEST(JwwObjects, Version350ReadsShortRecordsWithoutPenWidth) {
    TJwwWriter w(350);
    w.AddLine(Line(1, 2, 3, 4, Attr(1)));
    w.AddArc(Circle(1, 1, 1));
    w.AddText(Text("x"));
    w.AddDimension(Dimension(false));
    TEntJwwSolid s;
    s.att = Attr(10);
    s.end_y = 5;
    s.Color = 0x123456;
    w.AddSolid(s);
    TEntJwwBlockDef def;
    def.att = Attr(1);
    def.nNumber = 3;
    AddMember(def, Line(9, 9, 8, 8, Attr(1)));
    w.AddBlockDef(def);
    TReader d;
    ASSERT_TRUE(ReadJww(d, w.Bytes())) << d.Error().Words;
    // At version 350 no pen width is stored, so it reads 0 for lines, arcs, dimension text and
    // block definitions alike. Every field after the width must still land in place.
    EXPECT_EQ(d.EntLine[0].att.nPenWidth, 0);
    EXPECT_EQ(d.EntLine[0].att.nLayer, 0);
    EXPECT_EQ(d.EntLine[0].att.sFlg, 0x0020);
    EXPECT_DOUBLE_EQ(d.EntLine[0].end_y, 4);
    EXPECT_EQ(d.EntEnko[0].att.nPenWidth, 0);
    EXPECT_EQ(d.EntEnko[0].att.nLayer, 3);
    EXPECT_EQ(d.EntMoji[0].str, "x");
    EXPECT_EQ(d.EntSunpo[0].Moji.att.nPenWidth, 0);
    EXPECT_EQ(d.EntSolid[0].Color, 0x123456u);
    EXPECT_DOUBLE_EQ(d.EntSolid[0].end_y, 5);
    ASSERT_EQ(d.EntBlockDefN, 1);
    EXPECT_EQ(d.EntBlockDef[0].att.nPenWidth, 0);
    EXPECT_EQ(d.EntBlockDef[0].nNumber, 3u);
    // The member line of the block definition is read with the same short layout.
    EXPECT_DOUBLE_EQ(d.EntBlockDef[0].mLine[0].start_x, 9);
}

TEST(JwwObjects, DimensionsBefore420HaveNoSxfParts) {
    for (int32_t ver : {419, 420}) {
        SCOPED_TRACE(ver);
        TJwwWriter w(ver);
        w.AddDimension(Dimension(true));
        w.AddLine(Line(7, 7, 7, 7, Attr(1)));  // must stay in step after the dimension
        TReader d;
        ASSERT_TRUE(ReadJww(d, w.Bytes())) << d.Error().Words;
        ASSERT_EQ(d.EntSunpoN, 1);
        ASSERT_EQ(d.EntLineN, 1);
        EXPECT_DOUBLE_EQ(d.EntLine[0].start_x, 7);
        const TEntJwwSunpo& s = d.EntSunpo[0];
        // At version 419 the reader fills the SXF parts itself. The four points get style 0, the
        // dimension's pen colour, group layer 3, layer 2, the origin, code 0 and scale 1. Ho1
        // copies the dimension's colour and style.
        if (ver == 419) {
            EXPECT_EQ(s.bSxfMode, 0);
            for (const TEntJwwTen* t : {&s.Te1, &s.Te2, &s.Kt1, &s.Kt2}) {
                EXPECT_EQ(t->att.nPenStyle, 0);
                EXPECT_EQ(t->att.nPenColor, s.att.nPenColor);
                EXPECT_EQ(t->att.nGLayer, 3);
                EXPECT_EQ(t->att.nLayer, 2);
                EXPECT_DOUBLE_EQ(t->start_x, 0);
                EXPECT_EQ(t->nCode, 0u);
                EXPECT_DOUBLE_EQ(t->dBairitsu, 1.0);
            }
            EXPECT_EQ(s.Ho1.att.nPenColor, s.att.nPenColor);
            EXPECT_EQ(s.Ho1.att.nPenStyle, s.att.nPenStyle);
            EXPECT_DOUBLE_EQ(s.Ho2.start_x, 0);
        } else {
            EXPECT_EQ(s.bSxfMode, 1);
            EXPECT_EQ(s.Te1.att.nPenStyle, 100);
            EXPECT_EQ(s.Te1.nCode, 5u);
            EXPECT_DOUBLE_EQ(s.Te2.start_x, 100);
            EXPECT_DOUBLE_EQ(s.Te2.dBairitsu, 1.0);
        }
    }
}

TEST(JwwBlockDefs, LongTimeStampBecomesThePosition) {
    TJwwWriter w(700);
    w.AddLine(Line(0, 0, 1, 0, Attr(1)));  // introduces CDataSen in the main list
    TEntJwwBlockDef a;
    a.att = Attr(1);
    a.nNumber = 1;
    a.dtime = 12345;
    a.strName = "部品A";
    AddMember(a, Line(5, 5, 6, 6, Attr(1)));
    AddMember(a, Circle(0, 0, 1));
    TEntJwwBlockDef b;
    b.nNumber = 2;
    // This stamp does not survive: the definition reads back with its 1-based position 2 instead,
    // while 12345 in the first definition is kept.
    b.dtime = 0xFFFFFFFF;
    b.bRefferd = 1;
    b.strName = "B";
    AddMember(b, Circle(0, 0, 2));
    TEntJwwBlock nested;
    nested.nNumber = 1;
    AddMember(b, nested);
    AddMember(b, Line(1, 1, 2, 2, Attr(1)));
    w.AddBlockDef(a);
    w.AddBlockDef(b);
    const std::string stream = w.ObjectStreamBytes();
    // The members refer to the line class of the main list instead of naming it again.
    EXPECT_EQ(stream.find("CDataSen"), stream.rfind("CDataSen"));

    TReader d;
    ASSERT_TRUE(ReadJww(d, w.Bytes())) << d.Error().Words;
    ASSERT_EQ(d.EntBlockDefN, 2);
    EXPECT_EQ(d.Enthd.n2, 2);
    const TEntJwwBlockDef& da = d.EntBlockDef[0];
    const TEntJwwBlockDef& db = d.EntBlockDef[1];
    EXPECT_EQ(da.dtime, 12345u);
    EXPECT_EQ(db.dtime, 2u);
    EXPECT_EQ(da.strName, "部品A");
    EXPECT_EQ(db.bRefferd, 1u);
    // N counts all members of a definition, the m…N fields count each kind, and mNo keeps the
    // member order the way EntNo does for the main list.
    EXPECT_EQ(da.N, 2);
    EXPECT_EQ(da.mLineN, 1);
    EXPECT_EQ(da.mEnkoN, 1);
    EXPECT_DOUBLE_EQ(da.mLine[0].start_x, 5);
    ASSERT_EQ(db.N, 3);
    EXPECT_EQ(db.mBlockN, 1);
    EXPECT_EQ(db.mBlock[0].nNumber, 1u);
    EXPECT_DOUBLE_EQ(db.mLine[0].end_x, 2);
    EXPECT_EQ(db.mNo[1].EntType, kJwwBlock);
    EXPECT_EQ(db.mNo[2].EntType, kJwwLine);
    EXPECT_EQ(db.ref_no, -1);
}

TEST(JwwObjects, ObjectCutOffAtTheEndIsDropped) {
    TJwwWriter w(600);
    for (int i = 0; i < 3; ++i)
        w.AddLine(Line(i, i, i, i, Attr(1)));
    const std::string full = w.Bytes();
    // From the stream offset: the count (2), the first line with its full class header (14 + 47),
    // then the second line (2 + 47). The result is the position of the third line's tag.
    const size_t third = w.ObjectStreamOffset() + 2 + (14 + 47) + (2 + 47);
    // Keep the third line's tag but none of its data.
    const std::string cut = full.substr(0, third + 2);
    TReader d;
    EXPECT_FALSE(ReadJww(d, cut));
    EXPECT_EQ(d.EntLineN, 2);
    // The order table keeps its declared length of 3; the dropped object leaves the entry (0, 0).
    ASSERT_EQ(d.EntNo.size(), 3u);
    EXPECT_EQ(d.EntNo[2].EntType, 0);
    EXPECT_EQ(d.EntNo[2].EntNo, 0);
    // A partly delivered fixed part is dropped too: its missing coordinates would otherwise
    // read as zero and draw a stray line to the origin.
    const std::string part = full.substr(0, third + 2 + 47 - 8);
    EXPECT_FALSE(ReadJww(d, part));
    EXPECT_EQ(d.EntLineN, 2);
    EXPECT_EQ(d.EntNo[2].EntType, 0);
}

TEST(JwwObjects, DeclaredCountAboveObjectsKeepsOrderTableLength) {
    TJwwWriter w(600);
    // The header declares 5 objects but only 3 follow, so the read runs out of data.
    w.MainCountOverride = 5;
    for (int i = 0; i < 3; ++i)
        w.AddLine(Line(i, i, i, i, Attr(1)));
    TReader d;
    EXPECT_FALSE(ReadJww(d, w.Bytes()));
    EXPECT_EQ(d.Enthd.n1, 5);
    EXPECT_EQ(d.EntLineN, 3);
    ASSERT_EQ(d.EntNo.size(), 5u);
    // EntNo still has 5 entries, and the two entries with no object keep kind 0.
    EXPECT_EQ(d.EntNo[3].EntType, 0);
    EXPECT_EQ(d.EntNo[4].EntType, 0);
}

TEST(JwwObjects, UnknownOrOverlongClassEndsTheRead) {
    for (size_t len : {size_t{9}, size_t{2048}}) {
        TJwwWriter w(700);
        // A declared count of 2 makes the reader try the object after the line.
        w.MainCountOverride = 2;
        w.AddLine(Line(1, 1, 1, 1, Attr(1)));
        TJwwBytes tag;
        tag.U16(0xFFFF);
        tag.U16(1);
        tag.U16(static_cast<uint16_t>(len));
        tag.Raw(std::string(len, 'C'));
        // The 100 zero bytes after the name keep the data from ending there. The failure therefore
        // comes from the class itself, a 9-byte name it does not know or a 2048-byte name that is
        // too long.
        tag.Raw(std::string(100, '\0'));
        w.AddRaw(tag.Data());
        TReader d;
        EXPECT_FALSE(ReadJww(d, w.Bytes()));
        EXPECT_EQ(d.Error().Words.rfind("File I/O Error", 0), 0u) << d.Error().Words;
        EXPECT_EQ(d.EntLineN, 1);
    }
}

TEST(JwwObjects, NonFiniteTextSizesAreRepaired) {
    TJwwWriter w(700);
    TEntJwwMoji m = Text("t");
    m.dSizeX = std::numeric_limits<double>::quiet_NaN();
    m.dSizeY = std::numeric_limits<double>::infinity();
    m.dKankaku = -std::numeric_limits<double>::infinity();
    w.AddText(m);
    TEntJwwSunpo s = Dimension(false);
    s.Moji.dSizeY = std::numeric_limits<double>::quiet_NaN();
    w.AddDimension(s);
    // The same repair applies to the EntMoj table entries and to the header's default text size
    // and spacing.
    w.EntMoj[3].adMojiY = std::numeric_limits<double>::quiet_NaN();
    w.EntMoj[4].adMojiD = std::numeric_limits<double>::infinity();
    w.Header.dMojiSizeX = std::numeric_limits<double>::infinity();
    w.Header.dMojiKankaku = std::numeric_limits<double>::quiet_NaN();
    TReader d;
    ASSERT_TRUE(ReadJww(d, w.Bytes()));
    // A non-finite size becomes 3.0 and a non-finite spacing becomes 0.0.
    EXPECT_DOUBLE_EQ(d.EntMoji[0].dSizeX, 3.0);
    EXPECT_DOUBLE_EQ(d.EntMoji[0].dSizeY, 3.0);
    EXPECT_DOUBLE_EQ(d.EntMoji[0].dKankaku, 0.0);
    EXPECT_DOUBLE_EQ(d.EntSunpo[0].Moji.dSizeY, 3.0);
    EXPECT_DOUBLE_EQ(d.EntMoj[3].adMojiY, 3.0);
    EXPECT_DOUBLE_EQ(d.EntMoj[4].adMojiD, 0.0);
    EXPECT_DOUBLE_EQ(d.Enthd.dMojiSizeX, 3.0);
    EXPECT_DOUBLE_EQ(d.Enthd.dMojiKankaku, 0.0);
}

TEST(JwwStrings, AllFormsDecode) {
    const std::string longAscii(300, 'a');
    const std::string longKanji = [] {
        std::string s;
        for (int i = 0; i < 300; ++i)
            s += "図";
        return s;
    }();
    for (TJwwStringForm form : {TJwwStringForm::Cp932, TJwwStringForm::Utf16}) {
        // Each form is tried with empty, short and 300-character texts. 300 characters exceed a
        // one-byte length, and the kanji text is 900 UTF-8 bytes.
        for (const std::string& text : {std::string(), std::string("層 1"), longAscii, longKanji}) {
            SCOPED_TRACE(text.size());
            TJwwBytes b;
            b.String(text, form);
            b.U8(0x5A);  // the next field must start right after
            const auto buf = FreshBuffer(b.Data());
            TByteCursor c(buf);
            TJwwData d;
            std::string out;
            ASSERT_TRUE(d.ReadString(c, out));
            EXPECT_EQ(out, text);
            // MojiEncode follows the form of the string just read, even when the string is empty.
            EXPECT_EQ(d.MojiEncode, form == TJwwStringForm::Utf16);
            uint8_t next = 0;
            ASSERT_TRUE(c.ReadU8(next));
            EXPECT_EQ(next, 0x5A);
        }
    }
}

TEST(JwwStrings, ControlsAndNulHandling) {
    TJwwBytes b;
    b.String("a\r\nb\tc");
    b.Raw(
        std::string("\x05"
                    "ab\0cd",
                    6));
    const auto buf = FreshBuffer(b.Data());
    TByteCursor c(buf);
    TJwwData d;
    std::string s;
    // ReadStringNoCtrl drops the carriage return, line feed and tab, so "a\r\nb\tc" becomes "abc".
    ASSERT_TRUE(d.ReadStringNoCtrl(c, s));
    EXPECT_EQ(s, "abc");
    // The text stops at the NUL, yet all five bytes are consumed, which leaves the cursor at the
    // end.
    ASSERT_TRUE(d.ReadString(c, s));
    EXPECT_EQ(s, "ab");
    ASSERT_TRUE(d.ReadString(c, s));  // nothing left: empty
    EXPECT_EQ(s, "");
}

TEST(JwwStrings, LengthBeyondTheDataFails) {
    // Each case declares more bytes than follow, in one of the length forms, or ends inside the
    // length itself.
    for (std::string bytes : {std::string("\x05"
                                          "abc"),
                              std::string("\xFF\x10\x00"
                                          "ab",
                                          5),
                              std::string("\xFF\xFE\xFF\x03"
                                          "ab",
                                          6),
                              std::string("\xFF\x01")}) {
        const auto buf = FreshBuffer(bytes);
        TByteCursor c(buf);
        TJwwData d;
        std::string s;
        EXPECT_FALSE(d.ReadString(c, s));
    }
}

TEST(JwwHeader, MemoKeepsLineBreaksAndNamesLoseThem) {
    for (TJwwStringForm form : {TJwwStringForm::Cp932, TJwwStringForm::Utf16}) {
        TJwwWriter w(700);
        w.StringForm = form;
        // The memo keeps CR LF, while layer, group, colour and line-type names lose their control
        // characters.
        w.Header.strMemo = "一行目\r\n二行目";
        // Entries near the table ends read back right only if every earlier entry stayed in step,
        // in both string forms.
        w.EntLay[17].aStrLayName = "壁\t線";
        w.EntLgrp[15].aStrGLayName = "group\n15";
        w.EntColS[256].astrUDColorName = "last";
        w.EntLtpS[32].astrUDLTypeName = "dash";
        w.EntLtpS[32].aadUDLTypePitch[10] = 7.5;
        TReader d;
        ASSERT_TRUE(ReadJww(d, w.Bytes()));
        EXPECT_EQ(d.Enthd.strMemo, "一行目\r\n二行目");
        EXPECT_EQ(d.EntLay[17].aStrLayName, "壁線");
        EXPECT_EQ(d.EntLgrp[15].aStrGLayName, "group15");
        EXPECT_EQ(d.EntColS[256].astrUDColorName, "last");
        EXPECT_EQ(d.EntLtpS[32].astrUDLTypeName, "dash");
        EXPECT_DOUBLE_EQ(d.EntLtpS[32].aadUDLTypePitch[10], 7.5);
        EXPECT_EQ(d.MojiEncode, form == TJwwStringForm::Utf16);
    }
}

TEST(JwwHeader, PrintValueSplitsIntoDpiAndFlag) {
    TJwwWriter w(700);
    // The writer stores both values together in one field; reading back 1 and 2 separately shows
    // that the reader splits them apart again.
    w.Header.nPrtDpi = 1;
    w.Header.nPrtDispOnlyNonDraw = 2;
    TReader d;
    ASSERT_TRUE(ReadJww(d, w.Bytes()));
    EXPECT_EQ(d.Enthd.nPrtDpi, 1);
    EXPECT_EQ(d.Enthd.nPrtDispOnlyNonDraw, 2);
}

// Each conditional header item is read exactly when its version condition holds; the items
// after it stay in step either way.
TEST(JwwHeader, ItemsFollowTheirVersionConditions) {
    // The versions sit on both sides of each threshold: 223, 225, 230, 231, 300 and 420.
    for (int32_t v :
         {220, 222, 223, 224, 225, 229, 230, 231, 299, 300, 350, 351, 419, 420, 421, 699, 700}) {
        SCOPED_TRACE(v);
        TJwwWriter w(v);
        TEntJwwHeader& h = w.Header;
        h.dTenkuuZuLevel = 16.5;
        for (int i = 1; i <= 8; ++i) {
            h.dZoomJumpBairitsu[i] = 10 + i;
            h.nZoomJumpGLay[i] = i;
        }
        h.dMojiBG = 19.5;
        h.lnDrawTime = 29;
        h.dEye_V_Ichi_3 = 30.5;
        h.dEnHankeiSnpou = 31.5;
        h.SolidColor = 32;
        w.EntColS[1].aPenColor = 33;
        w.EntColS[256].adPrtTenHankei = 34.5;
        w.EntLtpS[1].anUDLTypeSegment = 36;
        h.adMojiKijunZureY2 = 42.5;
        h.nMMTani3D = 17;
        h.nMaxDrawWid = -300;
        w.AddLine(Line(1, 2, 3, 4, Attr(1)));
        TReader d;
        ASSERT_TRUE(ReadJww(d, w.Bytes())) << d.Error().Words;
        const TEntJwwHeader& r = d.Enthd;
        EXPECT_EQ(r.jwVer, v);
        EXPECT_EQ(r.nMaxDrawWid, -300);
        EXPECT_EQ(r.nMMTani3D, 17);
        // An item that is absent keeps its default: 0, except 1.0 for zoom factors and -1 for zoom
        // group layers.
        EXPECT_DOUBLE_EQ(r.dTenkuuZuLevel, v >= 300 ? 16.5 : 0.0);
        // Zoom entry 4 is read at every version, but entry 5 and the group layers only from 231
        // on.
        EXPECT_DOUBLE_EQ(r.dZoomJumpBairitsu[4], 14);
        EXPECT_DOUBLE_EQ(r.dZoomJumpBairitsu[5], v >= 231 ? 15 : 1.0);
        EXPECT_EQ(r.nZoomJumpGLay[1], v >= 231 ? 1 : -1);
        EXPECT_DOUBLE_EQ(r.dMojiBG, v >= 231 ? 19.5 : 0.0);
        EXPECT_EQ(r.lnDrawTime, v >= 223 ? 29 : 0);
        EXPECT_DOUBLE_EQ(r.dEye_V_Ichi_3, v >= 223 ? 30.5 : 0.0);
        EXPECT_DOUBLE_EQ(r.dEnHankeiSnpou, v >= 225 ? 31.5 : 0.0);
        EXPECT_EQ(r.SolidColor, v >= 230 ? 32 : 0);
        EXPECT_EQ(d.EntColS[1].aPenColor, v >= 420 ? 33 : 0);
        EXPECT_DOUBLE_EQ(d.EntColS[256].adPrtTenHankei, v >= 420 ? 34.5 : 0.0);
        EXPECT_EQ(d.EntLtpS[1].anUDLTypeSegment, v >= 420 ? 36 : 0);
        EXPECT_DOUBLE_EQ(r.adMojiKijunZureY2, 42.5);
        EXPECT_DOUBLE_EQ(d.EntLgrp[3].adScale, 1.0);
        EXPECT_EQ(d.EntLay[255].aanLay, 2);
        // The line after the header reads correctly only if every conditional item consumed
        // exactly its bytes.
        ASSERT_EQ(d.EntLineN, 1);
        EXPECT_DOUBLE_EQ(d.EntLine[0].end_y, 4);
    }
}

TEST(JwwData, DataInitResetsToTheEmptyDrawing) {
    TJwwWriter w(700);
    w.AddLine(Line(0, 0, 1, 1, Attr(1)));
    w.AddImage("a.png", "abc");
    TReader d;
    // DataFree must keep this folder setting as well as BindImageExr.
    d.BindImageFolder = "/nonexistent/";
    ASSERT_TRUE(ReadJww(d, w.Bytes()));
    ASSERT_EQ(d.BindImageN, 1);
    d.DataFree();
    EXPECT_EQ(d.EntLineN, 0);
    EXPECT_TRUE(d.EntLine.empty());
    // DataFree empties the layer table too, not only the object lists.
    EXPECT_TRUE(d.EntLay.empty());
    EXPECT_EQ(d.BindImageN, 0);
    EXPECT_EQ(d.Enthd.jwVer, 0);
    // The header goes back to its defaults: version 0, print scale 1.0, zoom factors 1.0 and group
    // layers -1.
    EXPECT_DOUBLE_EQ(d.Enthd.dPrtBairitsu, 1.0);
    EXPECT_DOUBLE_EQ(d.Enthd.dZoomJumpBairitsu[8], 1.0);
    EXPECT_EQ(d.Enthd.nZoomJumpGLay[8], -1);
    EXPECT_TRUE(d.BindImageExr);
    EXPECT_EQ(d.BindImageFolder, "/nonexistent/");
}

}  // namespace
}  // namespace velmora::test
