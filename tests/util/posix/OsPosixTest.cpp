#include <gtest/gtest.h>

#include <cerrno>

#include "util/platform/Os.h"

namespace velmora {
namespace {

// Root opens any file whatever its permission bits, so refusals are seen through the table.
TEST(OsPosix, SystemErrorsBecomeTheReasonsTheyMean) {
    const struct {
        int code;
        TReason reason;
    } cases[] = {
        {ENOENT, TReason::Missing}, {ENOTDIR, TReason::Missing},   {EACCES, TReason::Denied},
        {EPERM, TReason::Denied},   {EBUSY, TReason::InUse},       {ETXTBSY, TReason::InUse},
        {EIO, TReason::Unreadable}, {EMFILE, TReason::Unreadable},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(ReasonOfSystemError(c.code), c.reason);
    }
}

}  // namespace
}  // namespace velmora
