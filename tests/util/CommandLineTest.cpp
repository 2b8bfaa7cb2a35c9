#include <gtest/gtest.h>

#include "util/platform/Os.h"

namespace velmora {
namespace {

// The C runtime's rules, and the one place they are set aside: a folder typed in quotes with
// its trailing delimiter.
TEST(CommandLine, SplitsAsWindowsProgramsDoAndKeepsAQuotedFoldersDelimiter) {
    using V = std::vector<std::string>;
    const struct {
        const char* line;
        V args;
    } cases[] = {
        {R"("C:\Program Files\velmora-cli.exe" a.jww  b.jww)",
         V{R"(C:\Program Files\velmora-cli.exe)", "a.jww", "b.jww"}},
        {R"(cli -o "C:\out dir\" a.jww)", V{"cli", "-o", R"(C:\out dir\)", "a.jww"}},
        {R"(cli -o "C:\out dir\")", V{"cli", "-o", R"(C:\out dir\)"}},
        {R"(cli "C:\dir\\" x)", V{"cli", R"(C:\dir\)", "x"}},
        {R"(cli a\"b "c\"d" e\\f)", V{"cli", R"(a"b)", R"(c"d)", R"(e\\f)"}},
        {R"(cli "say ""hi""" "" *.jww)", V{"cli", R"(say "hi")", "", "*.jww"}},
        {"cli\t/?\t", V{"cli", "/?"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(SplitWindowsCommandLine(c.line), c.args);
    }
}

}  // namespace
}  // namespace velmora
