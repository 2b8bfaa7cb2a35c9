#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <optional>
#include <string>

#include "app/ConversionEngine.h"
#include "app/FileConversion.h"
#include "support/JwcEncoder.h"
#include "support/SilentPlatform.h"
#include "support/TestFiles.h"

namespace velmora {
namespace {

using test::TSilentPlatform;

// A symbol with a dashed line a metre long (some hundred dashes) and a text of eight
// characters.
std::string DashesAndText() {
    test::TJwkFile k;
    k.lines = {{0, 0, 1000, 0, 2, 1, 0}};
    k.texts = {{0, 10, 40, 10, "ABCDEFGH", 4, 0}};
    const std::vector<std::byte> bytes = test::EncodeJwk(k);
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

// A budget lowered below what the drawing needs converts it in part, and the outcome says
// which budget; the same drawing under the default budgets converts whole. A lowered budget
// whose setting is off costs nothing.
TEST(BudgetOutcome, LoweredBudgetsConvertInPartAndSaySo) {
    struct TCase {
        const char* name;
        bool lineTypes, texts;
        size_t dashBudget, glyphBudget;
        TFileStatus status;
        TDamage::TKind kind;
        const char* what;
    };
    constexpr size_t kDash = TConverter::kDashBudget, kGlyph = TConverter::kGlyphBudget;
    const TCase cases[] = {
        {"default budgets", true, true, kDash, kGlyph, TFileStatus::Converted, TDamage::TKind::None,
         ""},
        {"dashes over budget", true, false, 20, kGlyph, TFileStatus::Partial,
         TDamage::TKind::Dashes, "dash budget"},
        {"glyphs over budget", false, true, kDash, 3, TFileStatus::Partial, TDamage::TKind::Glyphs,
         "glyph budget"},
        {"both over budget", true, true, 20, 3, TFileStatus::Partial, TDamage::TKind::Glyphs,
         "glyph budget"},
        {"line types off", false, false, 1, 1, TFileStatus::Converted, TDamage::TKind::None, ""},
    };
    test::TScopedTempDir dir;
    const std::string src = dir.File("part.jwk");
    test::WriteBytes(src, DashesAndText());
    TSilentPlatform platform;
    const std::atomic<bool> stop{false};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        TConversionEngine engine(dir.Path().string() + "/");
        TConvertSettings settings;
        settings.LineTypes = c.lineTypes;
        settings.Texts = c.texts;
        engine.SetSettings(settings);
        engine.Conv.DashBudget = c.dashBudget;
        engine.Conv.GlyphBudget = c.glyphBudget;
        TFileConversion conversion(platform, engine, stop);
        const TFileResult r = conversion.Run(src, dir.File("part.dae"), [] {});
        EXPECT_EQ(r.Status, c.status);
        EXPECT_EQ(r.Reason, c.status == TFileStatus::Partial ? TReason::Budget : TReason::None);
        EXPECT_EQ(r.Damage.Kind, c.kind);
        EXPECT_EQ(r.Damage.What, c.what);
        EXPECT_EQ(r.Output, dir.File("part.dae"));
        std::filesystem::remove(dir.Path() / "part.dae");
    }
}

// Over its budget the dashed line is drawn continuous: one segment instead of its dashes.
TEST(BudgetOutcome, ALineOverTheDashBudgetIsDrawnContinuous) {
    test::TScopedTempDir dir;
    const std::string src = dir.File("part.jwk");
    test::WriteBytes(src, DashesAndText());
    TConversionEngine engine(dir.Path().string() + "/");
    TConvertSettings settings;
    settings.LineTypes = true;
    engine.SetSettings(settings);
    const auto convert = [&](size_t budget) {
        engine.Conv.DashBudget = budget;
        IFileKind* kind = engine.Kind(".jwk");
        EXPECT_TRUE(kind->FileIn(src));
        kind->ResetAttributes();
        kind->SetGAttLayer();
        kind->Convert();
        const int n = engine.Fig.Fig3DN();
        engine.FreeAll();
        return n;
    };
    EXPECT_GT(convert(TConverter::kDashBudget), 100);
    EXPECT_EQ(convert(20), 1);
    EXPECT_EQ(engine.Conv.BudgetStop(), "dash budget");
}

}  // namespace
}  // namespace velmora
