#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "support/TestFiles.h"
#include "util/platform/Os.h"

namespace velmora {
namespace {

using test::ReadBytes;
using test::TScopedTempDir;
using test::WriteBytes;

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

// What the commit of a document does on a file system without hard links (FAT, exFAT): the
// name is given unless it is taken, and a failure says the system's reason.
TEST(OsPosix, RenameWithoutLinkGivesAFreeNameOnlyAndSaysWhy) {
    TScopedTempDir dir;
    const std::string a = dir.File("a.tmp");
    const std::string taken = dir.File("taken.dae");
    WriteBytes(a, "doc");
    WriteBytes(taken, "theirs");
    int err = 0;
    EXPECT_FALSE(RenameNoReplaceWithoutLink(a, taken, err));
    EXPECT_EQ(err, EEXIST);
    EXPECT_EQ(ReadBytes(taken), "theirs");
    EXPECT_TRUE(RenameNoReplaceWithoutLink(a, dir.File("free.dae"), err));
    EXPECT_EQ(ReadBytes(dir.File("free.dae")), "doc");
    EXPECT_FALSE(std::filesystem::exists(dir.Path() / "a.tmp"));
    EXPECT_FALSE(RenameNoReplaceWithoutLink(dir.File("gone.tmp"), dir.File("x.dae"), err));
    EXPECT_EQ(err, ENOENT);
    EXPECT_FALSE(RenameNoReplaceWithoutLink(dir.File("free.dae"), dir.File("no/such.dae"), err));
    EXPECT_EQ(err, ENOENT);
}

// Only a name that is taken reads as taken: a name too long for the file system is the
// system's own reason.
TEST(OsPosix, RenameNoReplaceTellsATakenNameFromOtherFailures) {
    TScopedTempDir dir;
    const std::string a = dir.File("a.tmp");
    WriteBytes(a, "doc");
    WriteBytes(dir.File("b.dae"), "theirs");
    int err = 0;
    EXPECT_FALSE(RenameFileNoReplace(a, dir.File("b.dae"), err));
    EXPECT_EQ(err, EEXIST);
    EXPECT_FALSE(RenameFileNoReplace(a, dir.File(std::string(300, 'x') + ".dae"), err));
    EXPECT_EQ(err, ENAMETOOLONG);
    EXPECT_TRUE(RenameFileNoReplace(a, dir.File("c.dae"), err));
    EXPECT_EQ(ReadBytes(dir.File("c.dae")), "doc");
}

// On a real FAT file system, when the kernel lets this process mount one.
TEST(OsPosix, RenameNoReplaceWorksOnAFatFileSystem) {
    TScopedTempDir dir;
    const std::string image = dir.File("fat.img");
    const std::string mount = dir.File("mnt");
    std::filesystem::create_directory(mount);
    const std::string make = "truncate -s 8M '" + image + "' && mkfs.vfat '" + image +
                             "' >/dev/null 2>&1 && mount -o loop '" + image + "' '" + mount +
                             "' >/dev/null 2>&1";
    if (std::system(make.c_str()) != 0)
        GTEST_SKIP() << "this system does not let the test mount a FAT image";
    const std::string a = mount + "/a.tmp";
    WriteBytes(a, "doc");
    WriteBytes(mount + "/b.dae", "theirs");
    int err = 0;
    EXPECT_FALSE(RenameFileNoReplace(a, mount + "/b.dae", err));
    EXPECT_EQ(err, EEXIST);
    EXPECT_TRUE(RenameFileNoReplace(a, mount + "/c.dae", err)) << err;
    EXPECT_EQ(ReadBytes(mount + "/c.dae"), "doc");
    EXPECT_EQ(std::system(("umount '" + mount + "'").c_str()), 0);
}

}  // namespace
}  // namespace velmora
