#include "app/FontFiles.h"

#include <gtest/gtest.h>

#include "app/ConversionEngine.h"
#include "support/TestFiles.h"

namespace velmora {
namespace {

using test::TScopedTempDir;
using test::WriteBytes;

TEST(FontFiles, TheFolderBesideTheProgramComesFirst) {
    TScopedTempDir dir;
    const std::string program = dir.File("");
    for (const TFace face : {TFace::Gothic, TFace::Mincho}) {
        const std::vector<std::string> candidates = FontCandidates(face, program);
        ASSERT_FALSE(candidates.empty());
        EXPECT_EQ(candidates[0], program + "fonts/" + FontFileName(face));
        for (const std::string& c : candidates)
            EXPECT_TRUE(c.ends_with(FontFileName(face))) << c;
    }
    std::filesystem::create_directories(dir.Path() / "fonts");
    WriteBytes(dir.Path() / "fonts" / "ipam.ttf", "abcd");
    const auto bytes = ReadFontFile(TFace::Mincho, program);
    ASSERT_TRUE(bytes);
    EXPECT_EQ(bytes->size(), 4u);
    // An empty file there is no font, nor is one far larger than either face, and the installed
    // one does not stand in for them.
    WriteBytes(dir.Path() / "fonts" / "ipam.ttf", "");
    EXPECT_FALSE(ReadFontFile(TFace::Mincho, program));
    std::filesystem::resize_file(dir.Path() / "fonts" / "ipam.ttf", (64u << 20) + 1);
    EXPECT_FALSE(ReadFontFile(TFace::Mincho, program));
}

TEST(FontFiles, EngineNamesTheFontItCannotReadOnlyWhileTextsAreOn) {
    TScopedTempDir dir;
    std::filesystem::create_directories(dir.Path() / "fonts");
    WriteBytes(dir.Path() / "fonts" / "ipag.ttf", "not a font");
    WriteBytes(dir.Path() / "fonts" / "ipam.ttf", "");
    TConversionEngine engine(dir.File("TEMP/"), dir.File(""));
    TConvertSettings settings;
    engine.SetSettings(settings);
    EXPECT_TRUE(engine.FontsMissing().empty());
    settings.Texts = true;
    engine.SetSettings(settings);
    EXPECT_EQ(engine.FontsMissing(), (std::vector<std::string>{"ipag.ttf", "ipam.ttf"}));
    settings.Texts = false;
    engine.SetSettings(settings);
    EXPECT_TRUE(engine.FontsMissing().empty());

    // Nothing beside the program: on Linux the fonts of the system's packages, which the tests
    // need; Windows keeps its fonts beside the program only.
    TConversionEngine installed(dir.File("TEMP/"), "");
    settings.Texts = true;
    installed.SetSettings(settings);
    const bool installedFolders = !FontCandidates(TFace::Gothic, "").empty();
    EXPECT_EQ(installed.FontsMissing().empty(), installedFolders);
}

}  // namespace
}  // namespace velmora
