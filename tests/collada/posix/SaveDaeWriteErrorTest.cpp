#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <filesystem>
#include <string>
#include <system_error>

#include "collada/SaveDae.h"
#include "geometry/FigList.h"
#include "support/TestFiles.h"

namespace velmora {
namespace {

// A write that fails after the file was created (here: the file size limit) deletes the partial
// file and reports Failed with the system's reason, also when the writing thread met it. Run in
// a child so the limit stays there.
TEST(SaveDaeWriteError, DeletesThePartialFile) {
    test::TScopedTempDir dir;
    TFigList fig;
    for (int k = 1; k <= 10; ++k)
        fig.FigColKeyAdd(0x804020);
    for (int i = 0; i < 100000; ++i) {
        const T3Dpoint p[2] = {{double(i), double(-i), 0}, {i * 0.5, 3, 0}};
        fig.Fig3DAdd(i % 7, 1 + i % 5, kFigTypLine, p, 2);
    }
    const std::string dst = dir.File("partial.dae");
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{1 << 20, 1 << 20};
        setrlimit(RLIMIT_FSIZE, &limit);
        std::string err;
        const TSaveResult r =
            SaveDaeFile(dst, fig, 1, TSceneInfo{}, err, [] { return TDaeTime{}; });
        _exit(r == TSaveResult::Failed && err == std::generic_category().message(EFBIG) ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_FALSE(std::filesystem::exists(dst));
}

}  // namespace
}  // namespace velmora
