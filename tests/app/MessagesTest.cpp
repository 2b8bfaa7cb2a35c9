/*
 * Checks the texts users see. ReasonWords turns a failed TFileResult into a one-line reason in
 * Japanese or English. LanguageOfName picks the language from a locale name, and Words fills
 * numbered placeholders in a TText. PageWords and PageWordsScript give the page's texts as a
 * module keyed the same way in both languages. Failed builds the result that the reason tests
 * start from.
 */
#include "app/Messages.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace velmora {
namespace {

// Sets only the reason and a fixed target, so messages that name the output file have something to
// show.
TFileResult Failed(TReason reason) {
    TFileResult r;
    r.Reason = reason;
    r.Target = "/out/a.dae";
    return r;
}

TEST(Messages, EveryReasonHasWordsInBothLanguages) {
    // Steps through the enum by its numeric values, covering each reason from Missing to Internal.
    for (int n = static_cast<int>(TReason::Missing); n <= static_cast<int>(TReason::Internal);
         ++n) {
        SCOPED_TRACE(n);
        for (const TLanguage language : {TLanguage::Japanese, TLanguage::English})
            EXPECT_FALSE(ReasonWords("a.jww", Failed(static_cast<TReason>(n)), language).empty());
    }
}

// The command line has always printed these; scripts may match them.
TEST(Messages, EnglishWordsAreTheCommandLinesTexts) {
    TFileResult version = Failed(TReason::UnsupportedVersion);
    version.Version = 20000;
    TFileResult damaged = Failed(TReason::Damaged);
    // A File damage carries the byte offset and the reader's own words, and the message quotes
    // both.
    damaged.Damage = {TDamage::TKind::File, 12, "File I/O Error"};
    TFileResult glyphs = Failed(TReason::Budget);
    glyphs.Damage = {TDamage::TKind::Glyphs, 0, "glyph budget"};
    TFileResult dashes = Failed(TReason::Budget);
    dashes.Damage = {TDamage::TKind::Dashes, 0, "dash budget"};
    TFileResult internal = Failed(TReason::Internal);
    internal.Detail = "bad thing";
    // WriteFailed words depend on Detail. With none they give the short "could not write" form;
    // with a detail they quote the target and append the detail.
    TFileResult full = Failed(TReason::WriteFailed);
    full.Detail = "No space left on device";
    const std::pair<TFileResult, const char*> cases[] = {
        {Failed(TReason::Empty), "empty file"},
        {Failed(TReason::NotThisKind), "not a .jww file"},
        {Failed(TReason::NoReader), "no reader for .jww files"},
        {version, "unsupported version 20000"},
        {Failed(TReason::Stopped), "stopped"},
        {Failed(TReason::OutOfMemory), "out of memory"},
        {damaged, "damaged at byte 12 (File I/O Error); converted what was read"},
        {glyphs, "the glyph budget left out the rest of the texts"},
        {dashes, "the dash budget drew the rest of the lines solid"},
        {internal, "bad thing"},
        {Failed(TReason::WriteFailed), "could not write /out/a.dae"},
        {full, "Write error on file \"/out/a.dae\". No space left on device"},
    };
    for (const auto& [result, words] : cases)
        EXPECT_EQ(ReasonWords("/in/a.jww", result, TLanguage::English), words);
    EXPECT_EQ(ReasonWords("a.jww", version, TLanguage::Japanese),
              "対応していないバージョンです: 20000");
    EXPECT_EQ(ReasonWords("/in/a.jww", full, TLanguage::Japanese),
              "出力ファイルを書き込めません: /out/a.dae（No space left on device）");
}

TEST(Messages, TheLanguageFollowsTheSystemsNameAndEveryTextHasBoth) {
    // A name is Japanese when it starts with "ja" in any case, followed by the end, "_" or "-".
    // "jam" shows that the prefix alone is not enough, and "", "C" and other locales give English.
    for (const char* ja : {"ja", "ja_JP.UTF-8", "ja-JP", "JA_jp"})
        EXPECT_EQ(LanguageOfName(ja), TLanguage::Japanese) << ja;
    for (const char* en : {"", "C", "C.UTF-8", "en_US.UTF-8", "jam", "de-DE"})
        EXPECT_EQ(LanguageOfName(en), TLanguage::English) << en;
    for (const TWordsEntry& e : WordsTable()) {
        SCOPED_TRACE(e.Key);
        EXPECT_NE(*e.Japanese, '\0');
        EXPECT_NE(*e.English, '\0');
    }
    // Arguments fill the placeholders in order: for NotNumber, {1} takes "x", {2} takes "1" and
    // {3} takes "9".
    EXPECT_EQ(Words(TText::PatternUnmatched, TLanguage::Japanese, {"*.jww"}),
              "*.jww に当てはまるファイルがありません");
    EXPECT_EQ(Words(TText::NotNumber, TLanguage::English, {"x", "1", "9"}),
              "'x' is not a number from 1 to 9");
}

// The page's words: each in both languages with the same placeholders, keys unique, and the
// module the page imports holds them by key in each language.
TEST(Messages, PageWordsComeInBothLanguagesAsAModule) {
    std::set<std::string> keys;
    for (const TWordsEntry& w : PageWords()) {
        SCOPED_TRACE(w.Key);
        EXPECT_TRUE(keys.insert(w.Key).second);
        EXPECT_NE(*w.Japanese, '\0');
        EXPECT_NE(*w.English, '\0');
        // A placeholder in one language must appear in the other too, so no language leaves a
        // "{n}" unfilled or drops a value.
        for (const char* mark : {"{1}", "{2}", "{3}"})
            EXPECT_EQ(std::string(w.Japanese).find(mark) == std::string::npos,
                      std::string(w.English).find(mark) == std::string::npos);
    }
    const std::string script = PageWordsScript();
    // The same key, stopped, appears once with each language's text, so both sets are keyed alike.
    EXPECT_NE(script.find("export const WORDS = {"), std::string::npos);
    EXPECT_NE(script.find("stopped: \"中止しました\","), std::string::npos);
    EXPECT_NE(script.find("stopped: \"Stopped\","), std::string::npos);
}

}  // namespace
}  // namespace velmora
