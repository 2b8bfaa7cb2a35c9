/*
 * Windows counterparts of the system-error table and of the in-use case. Error codes are mapped to
 * reasons, and a file held open with no sharing must read as in use, not as missing or denied.
 */
#include <gtest/gtest.h>
#include <windows.h>

#include "support/TestFiles.h"
#include "util/platform/Os.h"

namespace velmora {
namespace {

TEST(OsWin32, SystemErrorsBecomeTheReasonsTheyMean) {
    const struct {
        DWORD code;
        TReason reason;
    } cases[] = {
        {ERROR_FILE_NOT_FOUND, TReason::Missing},  {ERROR_PATH_NOT_FOUND, TReason::Missing},
        {ERROR_SHARING_VIOLATION, TReason::InUse}, {ERROR_LOCK_VIOLATION, TReason::InUse},
        {ERROR_ACCESS_DENIED, TReason::Denied},    {ERROR_READ_FAULT, TReason::Unreadable},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        // The mapping takes an int, so the DWORD codes are cast.
        EXPECT_EQ(ReasonOfSystemError(static_cast<int>(c.code)), c.reason);
    }
}

// A program that holds a file open without sharing makes it in use, not absent or foreign.
TEST(OsWin32, AFileHeldWithoutSharingIsInUse) {
    test::TScopedTempDir dir;
    const std::string name = dir.File("held.jww");
    test::WriteBytes(dir.Path() / "held.jww", "JwwData.");
    // A share mode of 0 forbids any other open of the file until the handle closes, which is what
    // makes the next open fail as in use.
    const HANDLE held = CreateFileW(PathFromUtf8(name).c_str(), GENERIC_READ, 0, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    // Checked while the handle is still held; once closed, the same open succeeds.
    EXPECT_EQ(OpenForReading(name).Reason, TReason::InUse);
    CloseHandle(held);
    EXPECT_TRUE(OpenForReading(name).File);
}

}  // namespace
}  // namespace velmora
