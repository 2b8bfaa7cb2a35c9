/*
 * Runs the built velmora-cli through a shell in a temporary folder and checks its exit status, its
 * log on standard output and its standard error. It then tests ParseCommandLine, ApplyTo and
 * UsageText directly. CliRun's SetUp finds the program and writes a default settings file. Each
 * Cli call changes into the folder, forces the C.UTF-8 locale and passes --settings. The runs
 * expect 0 for clean conversions, 1 when a file fails, 2 for usage errors, missing folders or no
 * way to choose one, and 3 for a damaged drawing. The parser tests map each option onto TFormState
 * fields and the rows of FormControls.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "app/Settings.h"
#include "cli/CliOptions.h"
#include "support/RequireTool.h"
#include "support/TestFiles.h"
#include "util/Func2.h"
#include "util/platform/Os.h"

namespace velmora {
namespace {

using test::BinDir;
using test::ReadBytes;
using test::RunCommand;
using test::TScopedTempDir;
using test::WriteBytes;

// Wraps s in single quotes for the shell and turns each ' into '\'' (close, escaped quote,
// reopen). For example, it's becomes 'it'\''s', which keeps paths with spaces, quotes or Japanese
// names as one argument.
std::string Quote(const std::string& s) {
    std::string q = "'";
    for (char c : s) {
        if (c == '\'') {
            q += "'\\''";
        } else {
            q += c;
        }
    }
    return q + "'";
}

// Runs velmora-cli in dir with the given arguments; standard error goes to dir/err.txt.
// Settings come from a file in dir so that a velmora.dat beside the program plays no part.
class CliRun : public ::testing::Test {
  protected:
    void SetUp() override {
        cli_ = (BinDir() / "velmora-cli").string();
        // Returns early when RequireShellProgram reports false, leaving dir_ empty and writing no
        // settings file.
        if (!test::RequireShellProgram("velmora-cli", std::filesystem::exists(cli_))) return;
        // The tests append names straight onto dir_, so they rely on this path ending in a
        // separator.
        dir_ = dir_holder_.File("");
        ASSERT_TRUE(SaveDatFile(dir_ + "defaults.dat", TFormState{}));
    }

    // Standard input comes from /dev/null, so a run that would ask the user has no terminal.
    // Standard error is overwritten by each run, so Err always shows the latest one.
    test::TCommandResult Cli(const std::string& args,
                             const std::string& settings = "defaults.dat") {
        // The messages in English whatever the user running the tests reads.
        const std::string cmd = "cd " + Quote(dir_) + " && LC_ALL=C.UTF-8 " + Quote(cli_) +
                                " --settings " + Quote(settings) + " " + args +
                                " 2>err.txt </dev/null";
        return RunCommand(cmd);
    }
    std::string Err() const { return ReadBytes(PathFromUtf8(dir_ + "err.txt")); }
    // Writes a one-byte file, which no reader accepts as a drawing, and returns its full path.
    std::string Touch(const std::string& name) {
        WriteBytes(PathFromUtf8(dir_ + name), "x");
        return dir_ + name;
    }

    TScopedTempDir dir_holder_;
    std::string dir_;
    std::string cli_;
};

TEST_F(CliRun, LogsSixLinesForTwoDrawingsAndExitsOne) {
    MakeFolder(dir_ + "OUT");
    Touch("a.jww");
    Touch("B.JWW");
    Touch("notes.txt");
    // notes.txt has no drawing extension, so it gets no log lines and is only named on standard
    // error. Each drawing gets a path line and a result line, and upper-case B.JWW is still
    // treated as a .jww.
    const auto r = Cli("-o OUT a.jww B.JWW notes.txt");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, dir_ + "a.jww\n　…… 変換失敗（.jww ファイルではありません）\n" + dir_ +
                         "B.JWW\n　…… 変換失敗（.jww ファイルではありません）\n");
    EXPECT_NE(Err().find("notes.txt"), std::string::npos);
    // A failed conversion leaves no output file behind.
    EXPECT_FALSE(FileThere(dir_ + "OUT/a.dae"));
}

TEST_F(CliRun, BranchNumbersAndJapaneseNames) {
    MakeFolder(dir_ + "出力");
    WriteBytes(PathFromUtf8(dir_ + "出力/図面.dae"), "old");
    Touch("図面.jww");
    Touch("図面.jwc");
    const auto r = Cli("--output=出力 図面.jww 図面.jwc");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, dir_ + "図面.jww\n　…… 変換失敗（.jww ファイルではありません）\n" + dir_ +
                         "図面.jwc\n　…… 変換失敗（.jwc ファイルではありません）\n");
    // Both inputs fail, so the existing 図面.dae in the output folder keeps its content.
    EXPECT_EQ(ReadBytes(PathFromUtf8(dir_ + "出力/図面.dae")), "old");
}

TEST_F(CliRun, MissingOutputFolderPrintsTheMessageLogsNothingExitsTwo) {
    Touch("a.jww");
    const auto r = Cli("-o missing a.jww");
    // A missing output folder stops the run before any file is read: nothing is logged, and the
    // message gives the folder with a trailing separator.
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(Err().find("The chosen folder does not exist.\n" + dir_ + "missing/"),
              std::string::npos);
}

TEST_F(CliRun, SettingsFileIsReadButNeverWritten) {
    TFormState s;
    s.SetRadioButtonFl(3, true);  // beside the source
    s.Edit3 = "1";                // clamped by the run, but the file keeps it
    ASSERT_TRUE(SaveDatFile(dir_ + "my.dat", s));
    const std::string before = ReadBytes(PathFromUtf8(dir_ + "my.dat"));
    Touch("a.jws");
    const auto r = Cli("a.jws", "my.dat");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, dir_ + "a.jws\n　…… 変換失敗（.jws ファイルではありません）\n");
    // The run reads my.dat but writes nothing: its bytes stay the same, and no other settings file
    // appears.
    EXPECT_EQ(ReadBytes(PathFromUtf8(dir_ + "my.dat")), before);
    EXPECT_FALSE(FileThere(dir_ + "none.dat"));
}

TEST_F(CliRun, AskEveryTimeWithoutTerminalNamesTheOption) {
    TFormState s;
    // Output button 5 is chosen, and with standard input from /dev/null the run cannot ask for a
    // folder, so it exits 2 and its message names -o.
    s.SetRadioButtonFl(5, true);
    ASSERT_TRUE(SaveDatFile(dir_ + "ask.dat", s));
    Touch("a.jww");
    const auto r = Cli("a.jww", "ask.dat");
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(Err().find("-o"), std::string::npos);
}

TEST_F(CliRun, UsageErrorsExitTwo) {
    Touch("a.jww");
    Touch("notes.txt");
    // Each argument list is refused before any conversion, with an empty log. The causes are an
    // unknown option, a value the option does not accept, no files, -o without a folder, no
    // drawing among the files, two output choices, two arc modes, and --help given a value.
    for (const char* args :
         {"--scale 7 a.jww", "--bogus a.jww", "--arc-min 5 a.jww", "--marker star a.jww",
          "--points=maybe a.jww", "", "-o", "notes.txt", "-o . --beside a.jww",
          "--arc-count 5 --arc-angle 3 a.jww", "--help=x"}) {
        SCOPED_TRACE(args);
        const auto r = Cli(args);
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.out, "");
        EXPECT_FALSE(Err().empty());
    }
}

TEST_F(CliRun, MessagesSayWhatHappenedAndWhatToDo) {
    Touch("a.jww");
    // A folder named like a drawing, to check the message for a folder given where a file is
    // expected.
    MakeFolder(dir_ + "plans.jww");
    WriteBytes(PathFromUtf8(dir_ + "empty.jww"), "");
    WriteBytes(PathFromUtf8(dir_ + "new.jww"), std::string("JwwData.\x20\x4e\0\0", 12));
    // A symbol's version sits at byte 200, behind its header.
    std::string oldJws = "JwsData";
    oldJws.resize(200, '\0');
    WriteBytes(PathFromUtf8(dir_ + "old.jws"), oldJws + std::string("\x64\0\0\0", 4));
    struct {
        const char* args;
        int status;
        const char* err;  // a text standard error must hold
    } const cases[] = {
        {"-o '' a.jww", 2, "output folder must not be empty"},
        {"--output= a.jww", 2, "output folder must not be empty"},
        {"--settings missing.dat a.jww", 2, "no such file: missing.dat"},
        {"--marker-size abc a.jww", 2, "from 0.00001 to 10000"},
        {"--arc-count 99999 a.jww", 2, "from 3 to 3600"},
        {"--arc-angle 0 a.jww", 2, "from 0.1 to 90"},
        {"--beside plans.jww/ a.jww", 1, "a folder, not a file: plans.jww/"},
        {"--beside a.jww", 1, "a.jww: not a .jww file"},
        {"--beside empty.jww", 1, "empty.jww: empty file"},
        {"--beside new.jww", 1, "new.jww: unsupported version 20000"},
        {"--beside old.jws", 1, "old.jws: unsupported version 100"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        EXPECT_EQ(Cli(c.args).status, c.status);
        EXPECT_NE(Err().find(c.err), std::string::npos) << Err();
    }
    // No choice anywhere: the desktop, and a missing one names the ways out.
    const std::string env =
        "LC_ALL=C.UTF-8 HOME=" + Quote(dir_) + " XDG_CONFIG_HOME=" + Quote(dir_) + " ";
    EXPECT_EQ(
        RunCommand("cd " + Quote(dir_) + " && " + env + Quote(cli_) + " a.jww 2>err.txt").status,
        2);
    EXPECT_NE(Err().find("-o DIR"), std::string::npos);
    EXPECT_NE(Err().find("--beside"), std::string::npos);
    EXPECT_NE(Cli("--help").out.find("the desktop"), std::string::npos);

    // A folder that cannot be written into is named, with what to do.
    MakeFolder(dir_ + "ro");
    // Read and search only, so new files cannot be created inside the folder.
    std::filesystem::permissions(PathFromUtf8(dir_ + "ro"), std::filesystem::perms::owner_read |
                                                                std::filesystem::perms::owner_exec);
    const std::filesystem::path sample = test::SourceDir() / "samples" / "sample.jww";
    std::filesystem::copy_file(sample, PathFromUtf8(dir_ + "s.jww"));
    // Root writes anywhere, and Windows ignores the permission bits on folders: only where the
    // folder refuses a file is there a refusal to see.
    int err = 0;
    // When the probe file can be created, the refusal cannot be seen and the check is skipped.
    if (!CreateExclusive(dir_ + "ro/probe", err)) {
        // Exit 1, not 2: the options were fine, but the file could not be written.
        EXPECT_EQ(Cli("-o ro s.jww").status, 1);
        EXPECT_NE(Err().find("Cannot write into the folder \"" + dir_ + "ro/\""),
                  std::string::npos);
        EXPECT_NE(Err().find("Choose another output folder"), std::string::npos);
    }
}

// Exit status and standard error follow each file's outcome, never the words of its log lines:
// a drawing named after the failure word converts as any other.
TEST_F(CliRun, ExitStatusFollowsTheOutcomeNotTheLogText) {
    const std::string sample = ReadBytes(test::SourceDir() / "samples" / "sample.jww");
    WriteBytes(PathFromUtf8(dir_ + "変換失敗.jww"), sample);
    // Half of a valid drawing reads as damaged; the run converts what it read and exits 3.
    WriteBytes(PathFromUtf8(dir_ + "cut.jww"), sample.substr(0, sample.size() / 2));
    struct {
        const char* file;
        int status;
        const char* err;
    } const cases[] = {{"変換失敗.jww", 0, ""}, {"cut.jww", 3, "cut.jww: damaged at byte"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        EXPECT_EQ(Cli(std::string("--beside ") + c.file).status, c.status);
        EXPECT_NE(Err().find(c.err), std::string::npos) << Err();
        // For a clean conversion, standard error must stay empty as well.
        if (*c.err == '\0') {
            EXPECT_EQ(Err(), "");
        }
    }
}

TEST_F(CliRun, HelpAndVersion) {
    auto r = Cli("--version");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "Velmora 1.10.1\n");
    r = Cli("--help");
    EXPECT_EQ(r.status, 0);
    for (const char* opt :
         {"--output", "--beside", "--desktop", "--documents", "--hidden-layers", "--solids",
          "--texts", "--text-shape", "--scale", "--marker-size", "--arc-length", "--arc-min"})
        EXPECT_NE(r.out.find(opt), std::string::npos) << opt;
}

TEST_F(CliRun, DesktopAndDocumentsFollowTheUserFolders) {
    MakeFolder(dir_ + "desk");
    MakeFolder(dir_ + "Documents");
    std::filesystem::copy_file(test::SourceDir() / "samples" / "sample.jww",
                               PathFromUtf8(dir_ + "a.jww"));
    // A home without a desktop folder: the desktop is a missing folder.
    const std::string env =
        "LC_ALL=C.UTF-8 HOME=" + Quote(dir_) + " XDG_CONFIG_HOME=" + Quote(dir_) + " ";
    const std::string base = "cd " + Quote(dir_) + " && " + env;
    auto r = RunCommand(base + Quote(cli_) + " --settings defaults.dat --desktop a.jww 2>err.txt");
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(Err().find(dir_ + "Desktop/"), std::string::npos);
    // XDG_DESKTOP_DIR names the desktop, and each converted file is logged as "→ " followed by its
    // output path.
    r = RunCommand(base + "XDG_DESKTOP_DIR=" + Quote(dir_ + "desk") + " " + Quote(cli_) +
                   " --settings defaults.dat --desktop a.jww 2>err.txt");
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.out.find("→ " + dir_ + "desk/a.dae\n"), std::string::npos);
    // No variable is needed for the documents: the Documents folder under HOME is used.
    r = RunCommand(base + Quote(cli_) + " --settings defaults.dat --documents a.jww 2>err.txt");
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.out.find("→ " + dir_ + "Documents/a.dae\n"), std::string::npos);
}

TEST(CliOptions, OptionsSetTheFormState) {
    std::string error;
    // Options and files may mix. "--" ends the options, so "-b.jww" is taken as a file.
    const auto o = ParseCommandLine({"-o",
                                     "/out",
                                     "--hidden-layers=off",
                                     "--aux",
                                     "off",
                                     "--dimensions=on",
                                     "--hatching=off",
                                     "--points=off",
                                     "--solids=on",
                                     "--texts=on",
                                     "--text-shape",
                                     "outline",
                                     "--scale",
                                     "1000",
                                     "--marker",
                                     "filled-diamond",
                                     "--marker-size",
                                     "2.5",
                                     "--arc-length",
                                     "3",
                                     "--arc-min",
                                     "6",
                                     "a.jww",
                                     "--",
                                     "-b.jww"},
                                    error);
    ASSERT_TRUE(o) << error;
    TFormState s;
    o->ApplyTo(s);
    EXPECT_TRUE(s.RadioButtonFl(4));
    EXPECT_EQ(s.EditFl1, AddPathDelimiter("/out"));
    EXPECT_FALSE(s.CheckBox1);
    EXPECT_FALSE(s.CheckBox2);
    EXPECT_TRUE(s.CheckBox3);
    EXPECT_FALSE(s.CheckBox4);
    EXPECT_FALSE(s.CheckBox5);
    EXPECT_TRUE(s.CheckBox6);
    EXPECT_TRUE(s.CheckBox7);
    EXPECT_EQ(s.ComboBox4, 1);
    // "1000" is ComboBox1's fourth item, ×1000, so its index is 3; filled-diamond is marker 6.
    EXPECT_EQ(s.ComboBox1, 3);
    EXPECT_EQ(s.ComboBox2, 6);
    EXPECT_EQ(s.Edit2, "2.5");
    EXPECT_TRUE(s.RadioButton(7));
    EXPECT_EQ(s.Edit6, "3");
    EXPECT_EQ(s.Edit7, "6");
    // --arc-min went to Edit7 because --arc-length chose button 7. Edit5, the minimum set together
    // with --arc-angle, keeps its default "4".
    EXPECT_EQ(s.Edit5, "4");
    EXPECT_EQ(o->Files, (std::vector<std::string>{"a.jww", "-b.jww"}));
}

TEST(CliOptions, ArcModesAndUntouchedState) {
    std::string error;
    TFormState s;
    s.SetRadioButtonFl(3, true);
    s.CheckBox6 = true;
    auto o = ParseCommandLine({"--arc-angle=5", "--arc-min=8", "x.jww"}, error);
    ASSERT_TRUE(o) << error;
    o->ApplyTo(s);
    EXPECT_TRUE(s.RadioButton(6));
    EXPECT_EQ(s.Edit4, "5");
    EXPECT_EQ(s.Edit5, "8");
    // Options that are not given leave their fields alone, so values set before ApplyTo survive.
    EXPECT_TRUE(s.RadioButtonFl(3));  // no output option: as the settings say
    EXPECT_TRUE(s.CheckBox6);
    // Parsing succeeds without files; refusing an empty list happens in the run itself, as
    // UsageErrorsExitTwo shows.
    o = ParseCommandLine({"--arc-count", "24"}, error);
    ASSERT_TRUE(o);
    o->ApplyTo(s);
    EXPECT_TRUE(s.RadioButton(5));
    EXPECT_EQ(s.Edit3, "24");
    // Marker word i sets ComboBox2 to i, in this order.
    const char* markers[] = {"plus",   "cross",         "square",         "diamond",
                             "circle", "filled-square", "filled-diamond", "disc"};
    for (int i = 0; i < 8; ++i) {
        o = ParseCommandLine({"--marker", markers[i]}, error);
        ASSERT_TRUE(o);
        o->ApplyTo(s);
        EXPECT_EQ(s.ComboBox2, i);
    }
    // Format word i sets ComboBox3, the output format, to i.
    const char* formats[] = {"dae", "dae-compact", "glb"};
    for (int i = 0; i < 3; ++i) {
        o = ParseCommandLine({std::string("--format=") + formats[i]}, error);
        ASSERT_TRUE(o);
        o->ApplyTo(s);
        EXPECT_EQ(s.ComboBox3, i);
    }
    EXPECT_FALSE(ParseCommandLine({"--format=obj"}, error));
    // Texts stay as the settings file says unless asked; the shape by name only.
    EXPECT_FALSE(s.CheckBox7);
    EXPECT_EQ(s.ComboBox4, 0);
    o = ParseCommandLine({"--texts=off", "--text-shape=filled"}, error);
    ASSERT_TRUE(o);
    // Preset to the opposite values, so "off" and "filled" visibly change them.
    s.CheckBox7 = true;
    s.ComboBox4 = 1;
    o->ApplyTo(s);
    EXPECT_FALSE(s.CheckBox7);
    EXPECT_EQ(s.ComboBox4, 0);
    // Only "on"/"off" and the shape names are accepted, not other words or an index.
    EXPECT_FALSE(ParseCommandLine({"--texts=yes"}, error));
    EXPECT_FALSE(ParseCommandLine({"--text-shape=1"}, error));
}

// Every option the form table describes sets its setting as its control would, and refuses
// what its control could not hold, naming the range.
TEST(CliOptions, EveryTableOptionSetsItsSettingAndRefusesTheRest) {
    std::string error;
    int options = 0;
    for (const TFormControl& row : FormControls()) {
        if (row.OptionRule != TOptionRule::FromRow) continue;
        SCOPED_TRACE(row.Option);
        ++options;
        // Accepted values depend on the row's type. Flags take on/off, giving "1" or "0". Choices
        // take the row's option words, word i giving "i". Numbers take both ends of the range,
        // which must come back unchanged, so the bounds are inclusive.
        std::vector<std::pair<std::string, std::string>> good;  // option value, setting value
        std::string bad = "maybe";
        switch (row.Type) {
            case TSettingType::Flag:
                good = {{"on", "1"}, {"off", "0"}};
                break;
            case TSettingType::Choice:
                for (size_t i = 0; i < row.OptionItems.size(); ++i)
                    good.emplace_back(row.OptionItems[i], std::to_string(i));
                break;
            case TSettingType::Number:
                good = {{row.Range.Lo, row.Range.Lo}, {row.Range.Hi, row.Range.Hi}};
                bad = "1e12";
                break;
            default:
                ADD_FAILURE() << "no option rule for this type";
        }
        for (const auto& [given, value] : good) {
            const auto o = ParseCommandLine({std::string(row.Option) + "=" + given}, error);
            ASSERT_TRUE(o) << given << ": " << error;
            TFormState s;
            // RadioButton5 is preset, so a row that Selects another button must move the radio
            // group.
            s.SetRadioButton(5, true);
            o->ApplyTo(s);
            EXPECT_EQ(SettingValue(row, s), value) << given;
            if (row.Selects != 0) {
                EXPECT_TRUE(s.RadioButton(row.Selects));
            }
        }
        // A refused value must give an error that starts with the option's name. For numbers, the
        // error must also name both ends of the range.
        EXPECT_FALSE(ParseCommandLine({std::string(row.Option) + "=" + bad}, error));
        EXPECT_EQ(error.rfind(std::string(row.Option) + ": ", 0), 0u) << error;
        if (row.Type == TSettingType::Number) {
            EXPECT_NE(error.find(row.Range.Lo), std::string::npos) << error;
            EXPECT_NE(error.find(row.Range.Hi), std::string::npos) << error;
        }
    }
    // At least 15 rows must take part, so an empty or shrunken table cannot pass with no checks.
    EXPECT_GE(options, 15);
}

TEST(CliOptions, HelpListsEveryOptionOfTheTable) {
    for (const TLanguage language : {TLanguage::Japanese, TLanguage::English}) {
        // Both languages' help must name every option in the table.
        const std::string help = UsageText(language);
        for (const TFormControl& row : FormControls()) {
            if (row.Option != nullptr) {
                EXPECT_NE(help.find(row.Option), std::string::npos) << row.Option;
            }
        }
    }
}

TEST(CliOptions, LineWidthSetsBandsAndTheWidthWithinItsRange) {
    std::string error;
    TFormState s;
    auto o = ParseCommandLine({"--line-width=2.5"}, error);
    ASSERT_TRUE(o) << error;
    // A number turns the bands on (CheckBox9), sets ComboBox5 to 1 and stores the width in Edit8;
    // "off" clears CheckBox9 and ComboBox5.
    o->ApplyTo(s);
    EXPECT_TRUE(s.CheckBox9);
    EXPECT_EQ(s.ComboBox5, 1);
    EXPECT_EQ(s.Edit8, "2.5");
    o = ParseCommandLine({"--line-width=off"}, error);
    ASSERT_TRUE(o);
    o->ApplyTo(s);
    EXPECT_FALSE(s.CheckBox9);
    EXPECT_EQ(s.ComboBox5, 0);
    // 500 lies outside the width range, and the error names both ends, 0.001 and 100.
    EXPECT_FALSE(ParseCommandLine({"--line-width=500"}, error));
    EXPECT_NE(error.find("0.001"), std::string::npos) << error;
    EXPECT_NE(error.find("100"), std::string::npos) << error;
    // Count and angle together are refused, and so is --arc-min=2 with --arc-angle, although 8 was
    // accepted with the angle above.
    EXPECT_FALSE(ParseCommandLine({"--arc-count=3", "--arc-angle=5"}, error));
    EXPECT_FALSE(ParseCommandLine({"--arc-min=2", "--arc-angle=5"}, error));
}

}  // namespace
}  // namespace velmora
