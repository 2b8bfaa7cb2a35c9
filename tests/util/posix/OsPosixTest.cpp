#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <string>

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

// An installed copy keeps its settings where the user's configuration lives.
TEST(OsPosix, SettingsFolderAndInstalledFolderFollowXdg) {
    const struct {
        const char* xdg;
        const char* home;
        const char* folder;
    } cases[] = {
        {"/cfg", "/home/u", "/cfg/velmora/"},
        {"/cfg/", "/home/u", "/cfg/velmora/"},
        {"", "/home/u", "/home/u/.config/velmora/"},
        {"relative", "/home/u", "/home/u/.config/velmora/"},
        {"", "", ""},
    };
    const char* oldXdg = std::getenv("XDG_CONFIG_HOME");
    const char* oldHome = std::getenv("HOME");
    const std::string keptXdg = oldXdg ? oldXdg : "";
    const std::string keptHome = oldHome ? oldHome : "";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.xdg);
        setenv("XDG_CONFIG_HOME", c.xdg, 1);
        setenv("HOME", c.home, 1);
        EXPECT_EQ(UserSettingsFolder(), c.folder);
    }
    oldXdg ? setenv("XDG_CONFIG_HOME", keptXdg.c_str(), 1) : unsetenv("XDG_CONFIG_HOME");
    oldHome ? setenv("HOME", keptHome.c_str(), 1) : unsetenv("HOME");
    EXPECT_TRUE(InstalledProgramFolder("/usr/bin/"));
    EXPECT_FALSE(InstalledProgramFolder("/home/u/velmora/build/bin/"));
}

}  // namespace
}  // namespace velmora
