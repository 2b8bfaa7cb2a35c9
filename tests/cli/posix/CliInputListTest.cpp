#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/RequireTool.h"
#include "support/TestFiles.h"
#include "util/platform/Os.h"

// The inputs a user names on the command line, as Linux's shell hands them over and as cmd
// hands them to the Windows program (run through Wine, in a Japanese locale): the same exit
// statuses, and the line that tells what became of each.

namespace velmora {
namespace {

namespace fs = std::filesystem;

struct TInputCase {
    const char* args;      // as typed: a pattern the shell would expand is left to it natively
    int status;            // the exit status
    const char* english;   // a line (or part of one) of the output, native run
    const char* japanese;  // the same, Windows run in a Japanese locale
};

constexpr TInputCase kCases[] = {
    {"missing.jww good.jww", 1, "velmora-cli: no such file: missing.jww",
     "velmora-cli: ファイルが見つかりません: missing.jww"},
    {"plans", 1, "velmora-cli: a folder, not a file: plans",
     "velmora-cli: フォルダです（ファイルを指定してください）: plans"},
    {"g*.jww", 0, "　…… 変換完了", "　…… 変換完了"},
    {"none*.jww", 1, "velmora-cli: no file matches none*.jww",
     "velmora-cli: none*.jww に当てはまるファイルがありません"},
    {"/?", 0, "-h, --help, /?", "-h, --help, /?"},
};

class CliInputList : public ::testing::Test {
  protected:
    void SetUp() override {
        fs::copy_file(test::SourceDir() / "samples" / "sample.jww", dir_.Path() / "good.jww");
        fs::create_directory(dir_.Path() / "plans");
        fs::create_directory(dir_.Path() / "out");
        test::WriteBytes(dir_.Path() / "defaults.dat", "");
    }

    // Runs every case through program (a shell command that starts it), in the test's folder;
    // shellExpands leaves a pattern to the shell, as a Linux user's would.
    void Check(const std::string& program, bool japanese, bool shellExpands) {
        for (const TInputCase& c : kCases) {
            SCOPED_TRACE(c.args);
            std::string args;
            for (std::string rest = c.args; !rest.empty();) {
                const size_t space = rest.find(' ');
                const std::string arg = rest.substr(0, space);
                rest = space == std::string::npos ? "" : rest.substr(space + 1);
                const bool pattern = arg.find('*') != std::string::npos;
                args += " " + (shellExpands && pattern ? arg : test::ShellQuoted(arg));
            }
            const test::TCommandResult r =
                test::RunCommand("cd " + test::ShellQuoted(dir_.File("")) + " && " + program +
                                 " --settings defaults.dat -o out" + args + " 2>&1 </dev/null");
            EXPECT_EQ(r.status, c.status) << r.out;
            const std::string line = japanese ? c.japanese : c.english;
            EXPECT_NE(r.out.find(line), std::string::npos) << r.out;
        }
    }

    test::TScopedTempDir dir_;
};

TEST_F(CliInputList, NativeExitStatusesAndLines) {
    const fs::path cli = test::BinDir() / "velmora-cli";
    if (!test::RequireShellProgram("velmora-cli", fs::exists(cli))) return;
    Check("LC_ALL=C.UTF-8 " + test::ShellQuoted(Utf8FromPath(cli)), false, true);
}

// Under the sanitizers Wine would inherit their runtime.
#if !defined(__SANITIZE_ADDRESS__)
TEST_F(CliInputList, WindowsExitStatusesAndLinesInJapanese) {
    const fs::path exe = VELMORA_WINDOWS_CLI;
    const fs::path wine = "/usr/lib/wine/wine64";
    if (!test::RequireTool("velmora-cli.exe (build-windows)", fs::exists(exe)) ||
        !test::RequireTool("Wine", fs::exists(wine))) {
        return;
    }
    const std::string prefix = Utf8FromPath(exe.parent_path().parent_path() / "wineprefix");
    Check("LC_ALL=ja_JP.UTF-8 WINEPREFIX=" + test::ShellQuoted(prefix) + " WINEDEBUG=-all " +
              test::ShellQuoted(Utf8FromPath(wine)) + " " + test::ShellQuoted(Utf8FromPath(exe)),
          true, false);
}
#endif

}  // namespace
}  // namespace velmora
