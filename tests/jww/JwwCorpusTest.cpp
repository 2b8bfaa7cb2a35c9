/*
 * Runs the reader over every .jww drawing in the shared corpus. Each drawing must pass the file
 * check and read completely, and its order table and block-definition count must match the header.
 * Drawings listed in Expected must also match their stored counts for each kind of object. A
 * second test cuts each drawing short and requires every shortened read to fail, trying about 300
 * evenly spaced lengths plus each of the last 64 lengths. Both tests return early through
 * RequireTool when the corpus holds no .jww file.
 */
#include <gtest/gtest.h>

#include <map>

#include "JwwTestHelpers.h"
#include "support/RequireTool.h"
#include "support/TestFiles.h"
#include "util/platform/Os.h"

namespace velmora::test {
namespace {

// Counts of the main list as stored, from the corpus notes.
struct TExpected {
    // ellipses and temporary are not reader counters: the test derives them from arc and point
    // fields, so they are subsets of arcs and points.
    int lines, arcs, ellipses, points, temporary, texts, solids, inserts, defs;
    // Compared with MojiEncode, which the reader sets when it meets strings in the UTF-16 form.
    bool utf16;
};

std::map<std::string, TExpected> Expected() {
    return {
        {"2blocks.jww", {0, 0, 0, 0, 0, 6, 0, 2, 2, true}},
        {"Test3.jww", {104, 6, 0, 33, 11, 56, 0, 0, 0, false}},
        {"out1_in2.jww", {1, 0, 0, 0, 0, 6, 0, 1, 1, true}},
        {"sample.jww", {2265, 69, 0, 87, 0, 64, 0, 54, 20, false}},
        {"Ａマンション平面例.jww", {1394, 215, 12, 10, 0, 56, 79, 0, 0, false}},
    };
}

std::string Utf8Name(const std::filesystem::path& p) {
    return Utf8FromPath(p.filename());
}

TEST(JwwCorpus, EveryDrawingReadsCompletelyWithItsCounts) {
    const auto files = CorpusFiles(".jww");
    if (!test::RequireTool("the corpus (../shared/corpus)", !files.empty())) return;
    for (const auto& file : files) {
        const std::string name = Utf8Name(file);
        SCOPED_TRACE(name);
        const std::string path = Utf8FromPath(file);
        TJwwData d;
        d.BindImageExr = true;
        ASSERT_TRUE(d.FileCheck(path).Accepted);
        ASSERT_TRUE(d.FileIn(path)) << d.Error().Words << " at " << d.Error().Offset;
        // EntNo holds one entry per main-list object, so its length must equal the header total
        // n1.
        EXPECT_EQ(static_cast<int32_t>(d.EntNo.size()), d.Enthd.n1);
        EXPECT_EQ(d.EntBlockDefN, d.Enthd.n2);
        const auto expected = Expected();
        const auto it = expected.find(name);
        // A drawing without an entry in Expected gets only the completeness checks above.
        if (it == expected.end()) continue;
        const TExpected& e = it->second;
        int ellipses = 0, temporary = 0;
        for (const TEntJwwEnko& a : d.EntEnko)
            ellipses += a.dHenpeiRitsu != 1.0;
        for (const TEntJwwTen& t : d.EntTen)
            temporary += t.bKariten != 0;
        EXPECT_EQ(d.EntLineN, e.lines);
        EXPECT_EQ(d.EntEnkoN, e.arcs);
        EXPECT_EQ(ellipses, e.ellipses);
        EXPECT_EQ(d.EntTenN, e.points);
        EXPECT_EQ(temporary, e.temporary);
        EXPECT_EQ(d.EntMojiN, e.texts);
        // None of the listed drawings stores a dimension.
        EXPECT_EQ(d.EntSunpoN, 0);
        EXPECT_EQ(d.EntSolidN, e.solids);
        EXPECT_EQ(d.EntBlockN, e.inserts);
        EXPECT_EQ(d.EntBlockDefN, e.defs);
        EXPECT_EQ(d.MojiEncode, e.utf16);
        // Ellipses and temporary points already sit inside arcs and points, and block definitions
        // belong to n2, so none of them enters the sum; for Test3 the sum is 104 + 6 + 33 + 56 =
        // 199.
        EXPECT_EQ(d.Enthd.n1, e.lines + e.arcs + e.points + e.texts + e.solids + e.inserts);
    }
}

TEST(JwwCorpus, TruncatedDrawingsNeverBreakTheReader) {
    const auto files = CorpusFiles(".jww");
    if (!test::RequireTool("the corpus (../shared/corpus)", !files.empty())) return;
    for (const auto& file : files) {
        SCOPED_TRACE(Utf8Name(file));
        const std::string full = ReadBytes(file);
        // One reader serves every cut, so each read starts from whatever the previous failed read
        // left behind.
        TJwwData d;
        d.BindImageExr = true;
        // A 30000-byte file gives a step of 100 and about 300 cuts; files under 300 bytes fall
        // back to a step of 1.
        const size_t step = std::max<size_t>(1, full.size() / 300);
        // n starts at 0, so the empty input is covered, and it stays below the full size, so the
        // complete file is never passed.
        for (size_t n = 0; n < full.size(); n += step) {
            EXPECT_FALSE(ReadJww(d, std::string_view(full).substr(0, n))) << n;
        }
        // Every length in the final 64 bytes is tried, since the coarse step can jump over them; a
        // file of 64 bytes or less starts at 0.
        for (size_t n = full.size() > 64 ? full.size() - 64 : 0; n < full.size(); ++n) {
            EXPECT_FALSE(ReadJww(d, std::string_view(full).substr(0, n))) << n;
        }
    }
}

}  // namespace
}  // namespace velmora::test
