/*
 * Builds a large drawing in memory through TJwwWriter and returns its bytes, identical on every
 * run because positions come from a fixed-seed generator and each entity's kind from i % 100. The
 * writer's line types are filled first when dashedPercent asks for them, then one four-line block
 * definition numbered 1 is added, which every placement later refers to by nNumber. After that,
 * entities are appended in index order. Each entity draws a fixed number of values from the
 * generator, so adding, removing or reordering a next() call moves every later entity and changes
 * the output bytes.
 */
#include "support/PlanDrawing.h"

#include <cmath>
#include <numbers>

#include "support/JwwEncoder.h"

namespace velmora::test {

namespace {

// Spreads entities over pens 1..8, layers 0..15 and groups 0..3. For example, i = 37 gives pen 1 +
// 37 % 8 = 6, layer 37 % 16 = 5 and group 37 / 16 % 4 = 2.
TEntJwwAttr Attr(int i) {
    TEntJwwAttr a;
    a.nPenColor = static_cast<uint16_t>(1 + i % 8);
    a.nPenWidth = 1;
    a.nPenStyle = 1;
    a.nLayer = static_cast<uint16_t>(i % 16);
    a.nGLayer = static_cast<uint16_t>(i / 16 % 4);
    return a;
}

}  // namespace

std::string PlanDrawingBytes(int entities, int dashedPercent) {
    TJwwWriter w(700);
    if (dashedPercent > 0) {
        const uint32_t patterns[8] = {0xFFFF0000, 0xFFF0FFF0, 0xFFFFF0F0, 0xFF00FF00,
                                      0xFFFFFF0C, 0xF0F0F0F0, 0xFFF0F0F0, 0xC0C0C0C0};
        for (size_t n = 0; n < 8; ++n) {
            // The patterns above 0x7FFFFFFF become negative once cast to int32_t, but their bit
            // pattern is kept.
            w.EntLtp1[n].alLType = static_cast<int32_t>(patterns[n]);
            w.EntLtp1[n].anPrtTokushuSenPich = 300;
        }
    }
    // Line types 2..9 for a share of the lines and curves.
    const auto styled = [dashedPercent](int i, TEntJwwAttr a) {
        // Works in blocks of 100 entities: block b = i / 100 is dashed when b % 100 <
        // dashedPercent. With 30, entities 0..2999 are dashed and 3000..9999 are not, and the
        // cycle repeats every 10000. The style 2 + i % 8 runs over 2..9.
        if ((i / 100) % 100 < dashedPercent) a.nPenStyle = static_cast<uint8_t>(2 + i % 8);
        return a;
    };
    TEntJwwBlockDef def;
    def.nNumber = 1;
    def.strName = "door";
    for (int k = 0; k < 4; ++k) {
        TEntJwwLine l;
        l.att = Attr(k);
        // The four members join the points at 0, 90, 180 and 270 degrees on radius 450, giving a
        // closed square standing on a corner.
        const double a = k * std::numbers::pi / 2;
        l.start_x = 450 * std::cos(a);
        l.start_y = 450 * std::sin(a);
        l.end_x = 450 * std::cos(a + std::numbers::pi / 2);
        l.end_y = 450 * std::sin(a + std::numbers::pi / 2);
        AddMember(def, l);
    }
    w.AddBlockDef(def);

    uint32_t seed = 12345;
    const auto next = [&seed] {
        // Linear congruential step with 32-bit wraparound. seed >> 8 keeps the top 24 bits, and
        // dividing by 2^24 gives a value in [0, 1) that never reaches 1.
        seed = seed * 1664525u + 1013904223u;
        return static_cast<double>(seed >> 8) / static_cast<double>(1u << 24);
    };
    for (int i = 0; i < entities; ++i) {
        // Both coordinates fall in [0, 100000); line ends and radii are offsets drawn after them.
        const double x = next() * 100000, y = next() * 100000;
        const int kind = i % 100;
        if (kind < 62) {
            TEntJwwLine l;
            l.att = styled(i, Attr(i));
            l.start_x = x;
            l.start_y = y;
            l.end_x = x + next() * 3000;
            l.end_y = y + next() * 3000;
            w.AddLine(l);
        } else if (kind < 76) {
            TEntJwwEnko e;
            e.att = styled(i, Attr(i));
            e.start_x = x;
            e.start_y = y;
            e.dHankei = 100 + next() * 1500;
            e.dHenpeiRitsu = 1;
            // Kinds 62..69 are full circles. Kinds 70..75 are arcs that start in [0, 6) radians
            // and sweep between 0.5 and 3.5.
            if (kind < 70) {
                e.radEnkoKaku = 2 * std::numbers::pi;
                e.bZenEnFlg = 1;
            } else {
                e.radKaishiKaku = next() * 6;
                e.radEnkoKaku = 0.5 + next() * 3;
            }
            w.AddArc(e);
        } else if (kind < 84) {
            // Each solid is a 900 x 600 rectangle, with its corners given in turn from the lower
            // left.
            TEntJwwSolid s;
            s.att = Attr(i);
            s.start_x = x;
            s.start_y = y;
            s.end_x = x + 900;
            s.end_y = y;
            s.DPoint2_x = x + 900;
            s.DPoint2_y = y + 600;
            s.DPoint3_x = x;
            s.DPoint3_y = y + 600;
            w.AddSolid(s);
        } else if (kind < 92) {
            TEntJwwMoji m;
            m.att = Attr(i);
            m.start_x = x;
            m.start_y = y;
            m.end_x = x + 2000;
            m.end_y = y;
            m.dSizeX = m.dSizeY = 250;
            m.strFontName = "MS Gothic";
            m.str = "ROOM " + std::to_string(i);
            w.AddText(m);
        } else if (kind < 96) {
            TEntJwwTen t;
            t.att = Attr(i);
            t.start_x = x;
            t.start_y = y;
            w.AddPoint(t);
        } else {
            // Every placement uses definition 1 at scale 1, turned by a random angle in [0, 6)
            // radians.
            TEntJwwBlock b;
            b.att = Attr(i);
            b.DPKijunTen_x = x;
            b.DPKijunTen_y = y;
            b.dBairitsuX = b.dBairitsuY = 1;
            b.radKaitenKaku = next() * 6;
            b.nNumber = 1;
            w.AddBlock(b);
        }
    }
    return w.Bytes();
}

}  // namespace velmora::test
