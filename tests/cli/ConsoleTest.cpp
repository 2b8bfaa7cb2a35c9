#include "cli/Console.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "support/TestFiles.h"
#include "util/Func2.h"
#include "util/platform/Os.h"

namespace velmora {
namespace {

// What the interrupt handler does when a second Ctrl-C (or closing the console) ends the
// program mid-write: the temporary document goes, although the writer still holds it open
// (Windows refuses that unless the writer shared it for deletion). The key itself is not sent:
// it needs a console window, which the tests run without.
TEST(Console, TheEndOfTheProgramRemovesThePendingDocumentTheWriterHolds) {
    test::TScopedTempDir dir;
    const std::string temp = dir.File(".velmora-1-1.tmp");
    std::FILE* writing = OpenForWriting(temp);
    ASSERT_NE(writing, nullptr);
    ASSERT_GE(std::fputs("<COLLADA", writing), 0);
    SetPendingOutput(temp);
    RemovePendingOutput();
    std::fclose(writing);
    EXPECT_FALSE(FileThere(temp));
    // Once the document has its name nothing is pending: a later end removes nothing.
    test::WriteBytes(PathFromUtf8(temp), "kept");
    SetPendingOutput(temp);
    SetPendingOutput("");
    RemovePendingOutput();
    EXPECT_TRUE(FileThere(temp));
}

}  // namespace
}  // namespace velmora
