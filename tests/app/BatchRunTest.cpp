/*
 * Tests for a batch conversion run (TBatchRun) and for how the program's paths and settings
 * location are derived. The run is driven through two fakes: TFakePlatform records log lines,
 * messages, progress and per-file outcomes, and TFakeEngine records each step name in one trace.
 * The fake engine "converts" a source by copying its bytes and saving "dae:" plus them. The
 * fixture builds a source folder and an output folder with Japanese names in a scoped temporary
 * directory, points the output choice at the output folder and registers readers for ".jww" and
 * ".jwc". Each test calls Intake, then checks the report, the log, the files on disk and the
 * engine trace.
 */
#include "app/BatchRun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <functional>
#include <map>
#include <memory>
#include <numbers>
#include <stdexcept>
#include <tuple>
#include <utility>

#include "app/AppPaths.h"
#include "app/Messages.h"
#include "app/Settings.h"
#include "app/TempOutput.h"
#include "support/TestFiles.h"
#include "util/Func2.h"
#include "util/platform/Os.h"

namespace velmora {
namespace {

using test::ReadBytes;
using test::TScopedTempDir;
using test::WriteBytes;

// Fake platform: each override either returns a field the test presets or appends to a field the
// test inspects after Intake, so the fake has no logic beyond counting and recording.
class TFakePlatform : public IPlatform {
  public:
    // ProgramFolder answer; the ask-every-time test expects the first folder dialog to start here
    // when the remembered folder is gone.
    std::string Program = "/program/";
    // Empty by default; the desktop case shows an empty answer makes the run end as FolderMissing
    // rather than writing to the root.
    std::string Desktop;
    std::string Documents;
    // Answer of BrowseForFolder; the default nullopt behaves as a cancelled dialog, which
    // CancelledFolderChoiceEndsTheRun relies on.
    std::optional<std::string> BrowseAnswer;
    std::string BrowseStart;
    int BrowseCount = 0;
    // The default -1 never matches, because EscapeCalls starts at 0 and only grows; with 1, the
    // first check answers false and the second true.
    int EscapeAtCall = -1;  // EscapeDown answers true on this call (0-based)
    std::vector<std::string> Progressed;
    std::vector<std::string> FormEdit3;
    void Progress(const std::string& text) override { Progressed.push_back(text); }
    // Keeps Edit3 each time the run reports changed form texts; the escape test expects one entry
    // "3" after the run raises "1".
    void FormTextsChanged(const TFormState& st) override { FormEdit3.push_back(st.Edit3); }
    // Never reset between runs, so a second Intake in the same test continues the numbering used
    // by EscapeAtCall.
    int EscapeCalls = 0;
    std::vector<std::string> Messages;
    std::vector<std::string> Log;
    int ClearCount = 0;
    int ShowLogCount = 0;
    std::function<void()> OnProcessEvents;

    std::string ProgramFolder() override { return Program; }
    std::string DesktopFolder() override { return Desktop; }
    std::string DocumentsFolder() override { return Documents; }
    // Post-increment compares the count before this call, so calls are numbered from 0.
    bool EscapeDown() override { return EscapeCalls++ == EscapeAtCall; }
    TStopKey Key = TStopKey::Escape;
    TStopKey StopKey() override { return Key; }
    void ShowMessage(const std::string& text) override { Messages.push_back(text); }
    // Counts calls and keeps the start folder so tests can check where the dialog opened and how
    // often the run asked.
    std::optional<std::string> BrowseForFolder(const std::string& start,
                                               const std::string& caption) override {
        ++BrowseCount;
        BrowseStart = start;
        EXPECT_EQ(caption, kBrowseCaption);
        return BrowseAnswer;
    }
    // Hook that lets a test act from inside a running batch, e.g. re-enter Intake or request a
    // stop.
    void ProcessEvents() override {
        if (OnProcessEvents) OnProcessEvents();
    }
    // Tests that preset Log to {"earlier"} use this to prove a run that never starts leaves the
    // log uncleared.
    void ClearLog() override {
        ++ClearCount;
        Log.clear();
    }
    void AddLog(const std::string& line) override { Log.push_back(line); }
    void ShowLogPage() override { ++ShowLogCount; }
    // One entry per FileDone call in call order: source path and its outcome.
    std::vector<std::pair<std::string, TFileResult>> Done;
    void FileDone(const std::string& src, const TFileResult& r) override {
        Done.emplace_back(src, r);
    }
    std::vector<std::vector<std::string>> FontsTold;
    void FontsMissing(const std::vector<std::string>& files) override {
        FontsTold.push_back(files);
    }
};

// Records every call in one trace; "converts" a file by remembering its name, and writes it.
class TFakeEngine : public IConversionEngine {
  public:
    // Fake reader for one extension; it shares all state through Engine, which AddKind sets before
    // the reader can be reached.
    struct TKind : IFileKind {
        TFakeEngine* Engine = nullptr;
        std::string Ext;
        bool Accept = true;
        // Accepts only when Accept is set and the file exists; otherwise NotThisKind, which the
        // run logs as a failure naming the extension.
        TFileCheck FileCheck(const std::string& src) override {
            Engine->Trace.push_back("FileCheck" + Ext);
            if (Accept && FileThere(src)) return {true, 0, TReason::None};
            return {false, 0, TReason::NotThisKind};
        }
        // OnFileIn fires before the bytes are read, so a stop requested there arrives in the
        // middle of a file.
        bool FileIn(const std::string& src) override {
            Engine->Trace.push_back("FileIn" + Ext);
            if (Engine->OnFileIn) Engine->OnFileIn();
            Engine->Loaded = ReadBytes(PathFromUtf8(src));
            return false;
        }
        void ResetAttributes() override { Engine->Trace.push_back("ResetAttributes" + Ext); }
        void SetGAttLayer() override { Engine->Trace.push_back("SetGAttLayer" + Ext); }
        // Copies the loaded bytes into Fig, which is what Save writes, so an output holds "dae:"
        // plus the source content.
        void Convert() override {
            Engine->Trace.push_back("Convert" + Ext);
            Engine->Fig = Engine->Loaded;
        }
        // Damage depends only on the loaded content, so a test picks the outcome by what it writes
        // into the source.
        TDamage Damage() const override { return Engine->DamageOf(Engine->Loaded); }
    };

    // A source whose content begins "cut" was damaged, "many" hit a budget.
    static TDamage DamageOf(const std::string& loaded) {
        // Default-constructed d means no damage; content "cut" gives a File damage with 12 and its
        // message, "many" a Budget damage, and anything else none.
        TDamage d;
        if (loaded.starts_with("cut")) d = {TDamage::TKind::File, 12, "File I/O Error"};
        if (loaded.starts_with("many")) d = {TDamage::TKind::Budget, 0, "block tree budget"};
        return d;
    }

    // Keyed by extension with its dot; AddKind on an existing key replaces the reader, which the
    // rejection tests use to make ".jwc" refuse.
    std::map<std::string, std::unique_ptr<TKind>> Kinds;
    std::vector<std::string> Trace;
    std::string Loaded;
    std::string Fig;  // stands for the primitive list: kept until Fig3DClear
    // Outcome every Save reports; tests change it to drive failed or uncreatable outputs.
    TSaveResult Saves = TSaveResult::Written;
    // Appended on each SetSettings; FontsMissing and the tests read the last entry.
    std::vector<TConvertSettings> SettingsSeen;
    std::function<void()> OnFileIn;

    void AddKind(const std::string& ext, bool accept = true) {
        auto k = std::make_unique<TKind>();
        k->Engine = this;
        k->Ext = ext;
        k->Accept = accept;
        Kinds[ext] = std::move(k);
    }

    // Null for an extension with no reader, as for ".jws", which the run logs as a file it cannot
    // read.
    IFileKind* Kind(const std::string& ext) override {
        auto it = Kinds.find(ext);
        return it == Kinds.end() ? nullptr : it->second.get();
    }
    void SetSettings(const TConvertSettings& s) override { SettingsSeen.push_back(s); }
    std::vector<std::string> MissingFonts;  // while settings with texts on are set
    // Empty while no settings were set or the last ones have Texts off, so missing fonts show only
    // in runs that draw texts.
    std::vector<std::string> FontsMissing() const override {
        return SettingsSeen.empty() || !SettingsSeen.back().Texts ? std::vector<std::string>{}
                                                                  : MissingFonts;
    }
    bool DieWhileWriting = false;  // leaves a partial file and throws, as a fault would
    std::vector<std::string> SavedTo;
    // Records the destination, writes only when Saves is Written, and sets WriteFailed for any
    // other outcome; CannotCreate also fills the error text.
    TSaveResult Save(const std::string& dst, TReason& reason, std::string& error) override {
        Trace.push_back("Save");
        SavedTo.push_back(dst);
        // Leaves a partial document at the destination and throws; the interrupted-write test
        // checks that this destination is a temporary name that the run removes.
        if (DieWhileWriting) {
            WriteBytes(PathFromUtf8(dst), "<COLLADA");
            throw std::runtime_error("write fault");
        }
        if (Saves == TSaveResult::Written) WriteBytes(PathFromUtf8(dst), "dae:" + Fig);
        if (Saves == TSaveResult::CannotCreate) error = "cannot create " + dst;
        reason = Saves == TSaveResult::Written ? TReason::None : TReason::WriteFailed;
        // A source whose content is "" gave no primitive.
        if (Saves == TSaveResult::Written && Fig.empty()) reason = TReason::NothingToConvert;
        return Saves;
    }
    std::string FreeAllFault;  // thrown by the next FreeAll when not empty
    // Also clears Loaded, so nothing from one source reaches the next file's damage check.
    void FreeAll() override {
        Trace.push_back("FreeAll");
        Loaded.clear();
        // std::exchange empties the text before throwing, so only the next FreeAll throws and
        // later files free normally.
        if (!FreeAllFault.empty()) throw std::runtime_error(std::exchange(FreeAllFault, ""));
    }
    // Empties Fig; ConvertsInOrder expects this as the last step of a run.
    void Fig3DClear() override {
        Trace.push_back("Fig3DClear");
        Fig.clear();
    }
};

// Fixture holding one run bound to the fakes, the form state and a settings file path.
class BatchRunTest : public ::testing::Test {
  protected:
    BatchRunTest() {
        // Japanese folder names: every file operation must take them as UTF-8.
        src_ = dir_.File("図面/");
        out_ = dir_.File("出力/");
        // Both folders must exist before a run, since a missing output folder ends the run before
        // any file.
        MakeFolder(src_);
        MakeFolder(out_);
        // Output choice 4 sends outputs to the folder typed in EditFl1; the other tests show 1
        // desktop, 2 documents, 3 beside the source and 5 ask each time.
        state_.SetRadioButtonFl(4, true);
        state_.EditFl1 = out_;
        engine_.AddKind(".jww");
        engine_.AddKind(".jwc");
    }

    // Writes the source as raw bytes and returns its UTF-8 path, which is the form Intake takes.
    std::string Source(const std::string& name, const std::string& content = "drawing") {
        WriteBytes(PathFromUtf8(src_ + name), content);
        return src_ + name;
    }

    // Expected log for files that all end alike: per file the source, an arrow line with the
    // output and an indented result line.
    std::vector<std::string> LogFor(const std::vector<std::pair<std::string, std::string>>& files,
                                    const std::string& result) {
        std::vector<std::string> log;
        for (const auto& [src, dst] : files) {
            log.push_back(src);
            log.push_back("→ " + dst);
            log.push_back("　…… " + result);
        }
        return log;
    }

    // Declared first so it exists before the paths below call File on it; run_ comes last so every
    // reference it binds already points to a constructed member.
    TScopedTempDir dir_;
    std::string src_;
    std::string out_;
    TFakePlatform platform_;
    TFakeEngine engine_;
    TFormState state_;
    // Settings file path; several tests check it is not created when a run does not start.
    std::string dat_ = dir_.File("velmora.dat");
    TBatchRun run_{platform_, engine_, state_, dat_};
};

TEST_F(BatchRunTest, ConvertsInOrderWithBranchNumbers) {
    const std::string a = Source("x.jww", "A");
    const std::string b = Source("x.jwc", "B");
    // Upper-case extension still reaches the ".jww" reader, so extensions are matched without
    // regard to case.
    const std::string c = Source("PLAN.JWW", "C");
    WriteBytes(PathFromUtf8(out_ + "PLAN.dae"), "old");
    const TRunReport r = run_.Intake({a, Source("notes.txt"), b, c, src_ + "gone.jww"});
    EXPECT_EQ(r.End, TRunEnd::Finished);
    EXPECT_EQ(r.Converted, 3);
    EXPECT_EQ(r.Failed, 0);
    EXPECT_EQ(run_.FListN(), 3);
    EXPECT_EQ(
        platform_.Log,
        LogFor({{a, out_ + "x.dae"}, {b, out_ + "x~1.dae"}, {c, out_ + "PLAN~1.dae"}}, "変換完了"));
    EXPECT_EQ(ReadBytes(PathFromUtf8(out_ + "x.dae")), "dae:A");
    EXPECT_EQ(ReadBytes(PathFromUtf8(out_ + "x~1.dae")), "dae:B");
    // The earlier file keeps its content: a branch number is chosen instead of overwriting.
    EXPECT_EQ(ReadBytes(PathFromUtf8(out_ + "PLAN.dae")), "old");
    EXPECT_EQ(ReadBytes(PathFromUtf8(out_ + "PLAN~1.dae")), "dae:C");
    EXPECT_EQ(platform_.ShowLogCount, 1);
    EXPECT_EQ(engine_.Trace.back(), "Fig3DClear");
}

// Partial outputs count inside Converted: four converted, of which "cut" and "many" are partial;
// the empty source converts with a note that nothing could be converted.
TEST_F(BatchRunTest, PartlyConvertedFilesAreLoggedWithTheirNote) {
    const std::string a = Source("a.jww", "cut");
    const std::string b = Source("b.jww", "many");
    const std::string c = Source("c.jww", "whole");
    const std::string d = Source("d.jww", "");
    const TRunReport r = run_.Intake({a, b, c, d});
    EXPECT_EQ(r.Converted, 4);
    EXPECT_EQ(r.Partial, 2);
    // Three lines per file, so indices 2, 5, 8 and 11 are the four result lines.
    ASSERT_EQ(platform_.Log.size(), 12u);
    EXPECT_EQ(platform_.Log[2],
              "　…… 変換完了（ファイルが壊れています。読めた部分だけを変換しました）");
    EXPECT_EQ(platform_.Log[5], "　…… 変換完了（図形が多すぎるため一部を省きました）");
    EXPECT_EQ(platform_.Log[8], "　…… 変換完了");
    EXPECT_EQ(platform_.Log[11], "　…… 変換完了（変換できる図形がありません）");
    EXPECT_EQ(platform_.Done.back().second.Status, TFileStatus::Converted);
    EXPECT_EQ(platform_.Done.back().second.Reason, TReason::NothingToConvert);
}

// glTF keeps to metres: a run with another factor says once that it does not take it.
TEST_F(BatchRunTest, GlbRunWithAFactorSaysOnceThatGlbKeepsToMetres) {
    const std::string a = Source("a.jww", "A");
    const std::string b = Source("b.jww", "B");
    // The note is built with the factor 1000 written into it, which the last check confirms.
    const std::string note = GlbScaleIgnoredWords(1000, TLanguage::Japanese);
    // Each tuple is format, scale index and whether the note is expected: only format 2 with a
    // non-zero scale index gets it, once per run.
    for (const auto& [format, factor, told] :
         {std::tuple{2, 3, true}, std::tuple{2, 0, false}, std::tuple{1, 3, false}}) {
        state_.ComboBox3 = format;
        state_.ComboBox1 = factor;
        // The run clears the log, so each count covers this run alone.
        run_.Intake({a, b});
        EXPECT_EQ(std::count(platform_.Log.begin(), platform_.Log.end(), note), told ? 1 : 0);
    }
    EXPECT_NE(note.find("1000"), std::string::npos);
}

// First run has texts off, so the engine reports no fonts and the log holds only 3 lines per file.
TEST_F(BatchRunTest, MissingFontsAreToldOnceBeforeTheFiles) {
    const std::string a = Source("a.jww", "A");
    const std::string b = Source("b.jww", "B");
    engine_.MissingFonts = {"ipam.ttf"};
    run_.Intake({a, b});  // texts off: the fonts are not needed
    EXPECT_EQ(platform_.Log.size(), 6u);
    EXPECT_TRUE(platform_.FontsTold.empty());

    // With texts on, one font line goes first, before the first source, and the platform hears of
    // the fonts once for both files.
    state_.CheckBox7 = true;
    run_.Intake({a, b});
    ASSERT_EQ(platform_.Log.size(), 7u);
    EXPECT_EQ(platform_.Log[0], FontsMissingWords({"ipam.ttf"}, TLanguage::Japanese));
    EXPECT_NE(platform_.Log[0].find("ipam.ttf"), std::string::npos);
    EXPECT_EQ(platform_.Log[1], a);
    EXPECT_EQ(platform_.FontsTold, (std::vector<std::vector<std::string>>{{"ipam.ttf"}}));
}

// Format 1 keeps ".dae" and format 2 writes ".glb"; Settings().Format matches the ComboBox3 index.
TEST_F(BatchRunTest, OutputNameTakesTheExtensionOfTheFormat) {
    const std::string a = Source("x.jww", "A");
    const std::string b = Source("x.jwc", "B");
    // x.glb already exists, so the glTF run names x.jww x~1.glb and x.jwc x~2.glb.
    WriteBytes(PathFromUtf8(out_ + "x.glb"), "old");
    for (const int format : {1, 2}) {
        state_.ComboBox3 = format;
        run_.Intake({a, b});
        EXPECT_EQ(static_cast<int>(run_.Settings().Format), format);
    }
    // The compact document keeps ".dae"; the glTF names take the branch rule as they are.
    EXPECT_TRUE(FileThere(out_ + "x.dae"));
    EXPECT_TRUE(FileThere(out_ + "x~1.dae"));
    EXPECT_EQ(ReadBytes(PathFromUtf8(out_ + "x.glb")), "old");
    EXPECT_EQ(ReadBytes(PathFromUtf8(out_ + "x~1.glb")), "dae:A");
    EXPECT_EQ(ReadBytes(PathFromUtf8(out_ + "x~2.glb")), "dae:B");
}

// Order of engine calls for one accepted file, ending with freeing and clearing the figure.
TEST_F(BatchRunTest, StepsOfOneFileInOrder) {
    run_.Intake({Source("a.jww")});
    EXPECT_EQ(engine_.Trace,
              (std::vector<std::string>{"FileCheck.jww", "FileIn.jww", "ResetAttributes.jww",
                                        "SetGAttLayer.jww", "Convert.jww", "Save", "FreeAll",
                                        "Fig3DClear"}));
}

TEST_F(BatchRunTest, RejectedFileWritesNothingAndCarriesNoOtherDrawing) {
    // Replaces the ".jwc" reader with one that refuses every file.
    engine_.AddKind(".jwc", false);
    const std::string a = Source("a.jww", "A");
    const std::string b = Source("b.jwc", "B");
    const std::string c = Source("c.jws", "C");  // no reader for it
    const TRunReport r = run_.Intake({a, b, c});
    EXPECT_EQ(r.Converted, 1);
    EXPECT_EQ(r.Failed, 2);
    // A file the readers refuse never reaches the writer: no output name, and the reason.
    EXPECT_EQ(platform_.Log,
              (std::vector<std::string>{a, "→ " + out_ + "a.dae", "　…… 変換完了", b,
                                        "　…… 変換失敗（.jwc ファイルではありません）", c,
                                        "　…… 変換失敗（.jws ファイルは読めません）"}));
    EXPECT_FALSE(FileThere(out_ + "b.dae"));
    EXPECT_FALSE(FileThere(out_ + "c.dae"));
    // FreeAll follows every file, whatever happened.
    EXPECT_EQ(std::count(engine_.Trace.begin(), engine_.Trace.end(), "FreeAll"), 3);
}

// A failed save fails only its file; the result line names the output path that could not be
// written.
TEST_F(BatchRunTest, FailedWriteIsLoggedAndRunGoesOn) {
    engine_.Saves = TSaveResult::Failed;
    const TRunReport r = run_.Intake({Source("a.jww"), Source("b.jww")});
    EXPECT_EQ(r.End, TRunEnd::Finished);
    EXPECT_EQ(r.Failed, 2);
    EXPECT_EQ(platform_.Log.size(), 6u);
    EXPECT_EQ(platform_.Log[5], "　…… 変換失敗（出力ファイルを書き込めません: " + out_ + "b.dae）");
}

// A branch name past what the file system takes is the system's reason, not a name taken.
TEST_F(BatchRunTest, ABranchNameTooLongSaysSoInsteadOfNameTaken) {
    // stem plus ".dae" is 255 characters and fits, but the branch name stem~1.dae needs 257, so
    // saving the second name fails for length, not because it is taken.
    const std::string stem(251, 'x');
    WriteBytes(PathFromUtf8(out_ + stem + ".dae"), "earlier");
    const TRunReport r = run_.Intake({Source(stem + ".jww")});
    EXPECT_EQ(r.Failed, 1);
    ASSERT_FALSE(platform_.Done.empty());
    EXPECT_EQ(platform_.Done.back().second.Reason, TReason::WriteFailed);
    // The system's words (which differ between systems), not the taken name's.
    EXPECT_EQ(platform_.Log.back().find("同じ名前"), std::string::npos) << platform_.Log.back();
    EXPECT_EQ(ReadBytes(PathFromUtf8(out_ + stem + ".dae")), "earlier");
}

// None of these can start a run: wrong extensions, a missing file, an empty name, a name holding a
// NUL byte (the 12-character length keeps it) and a folder.
TEST_F(BatchRunTest, UnsupportedFilesStartNoRunAndSaveNothing) {
    platform_.Log = {"earlier"};
    const TRunReport r = run_.Intake({Source("a.txt"), Source("b.dae"), src_ + "gone.jww", "",
                                      std::string("bad\0name.jww", 12), src_});
    EXPECT_EQ(r.End, TRunEnd::NotStarted);
    // A run that never starts keeps the old log, writes no settings file and makes no engine call.
    EXPECT_EQ(platform_.Log, std::vector<std::string>{"earlier"});
    EXPECT_FALSE(FileThere(dat_));
    EXPECT_TRUE(engine_.Trace.empty());
}

// PickupFile refuses names that cannot form a path and accepts a mixed-case extension; only the
// accepted one is added to the list.
TEST_F(BatchRunTest, NamesNoPathMayHoldAreSkipped) {
    EXPECT_FALSE(run_.PickupFile(std::string("a\0.jww", 6)));
    EXPECT_FALSE(run_.PickupFile("/nowhere/\x01\xff.jww"));
    EXPECT_TRUE(run_.PickupFile(Source("図面.JwW")));
    EXPECT_EQ(run_.FListN(), 1);
}

// Missing output folder: one message with the folder and a trailing delimiter, in the run's
// Language, and nothing else changes.
TEST_F(BatchRunTest, MissingSpecifiedFolderLeavesEverythingAlone) {
    platform_.Log = {"earlier"};
    state_.EditFl1 = dir_.File("missing");
    run_.Language = TLanguage::Japanese;
    const TRunReport r = run_.Intake({Source("a.jww")});
    EXPECT_EQ(r.End, TRunEnd::FolderMissing);
    EXPECT_EQ(
        platform_.Messages,
        std::vector<std::string>{"指定したフォルダが見つかりません。\r\n" + dir_.File("missing/")});
    // The second run gives the same message in English.
    run_.Language = TLanguage::English;
    run_.Intake({Source("a.jww")});
    EXPECT_EQ(platform_.Messages.back(),
              "The chosen folder does not exist.\r\n" + dir_.File("missing/"));
    EXPECT_EQ(platform_.Log, std::vector<std::string>{"earlier"});
    EXPECT_EQ(platform_.ClearCount, 0);
    EXPECT_FALSE(FileThere(dat_));
    EXPECT_TRUE(engine_.Trace.empty());
}

// An empty folder text is reported as missing instead of being taken as the file system root.
TEST_F(BatchRunTest, EmptySpecifiedFolderIsMissingNotTheRoot) {
    state_.EditFl1 = "";
    EXPECT_EQ(run_.Intake({Source("a.jww")}).End, TRunEnd::FolderMissing);
    EXPECT_EQ(platform_.Messages.size(), 1u);
}

// Buttons 1, 2 and 3 send the output to the desktop, the documents folder and the source's own
// folder.
TEST_F(BatchRunTest, DesktopDocumentsAndBeside) {
    platform_.Desktop = dir_.File("desk");
    platform_.Documents = dir_.File("docs");
    MakeFolder(platform_.Desktop);
    MakeFolder(platform_.Documents);
    const std::string a = Source("a.jww");
    struct {
        int button;
        std::string dst;
    } const cases[] = {
        {1, dir_.File("desk/a.dae")}, {2, dir_.File("docs/a.dae")}, {3, src_ + "a.dae"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        state_.SetRadioButtonFl(c.button, true);
        run_.Intake({a});
        ASSERT_EQ(platform_.Log.size(), 3u);
        EXPECT_EQ(platform_.Log[1], "→ " + c.dst);
        EXPECT_TRUE(FileThere(c.dst));
    }
    // Beside the source again: the first output is taken now.
    state_.SetRadioButtonFl(3, true);
    run_.Intake({a});
    EXPECT_EQ(platform_.Log[1], "→ " + src_ + "a~1.dae");
    // A desktop the platform does not know is a missing folder.
    platform_.Desktop = "";
    state_.SetRadioButtonFl(1, true);
    EXPECT_EQ(run_.Intake({a}).End, TRunEnd::FolderMissing);
}

// Choice 5 opens a folder dialog each run; the remembered folder does not exist, so the dialog
// starts at the program folder.
TEST_F(BatchRunTest, AskEveryTimeUsesAndRemembersTheChosenFolder) {
    state_.SetRadioButtonFl(5, true);
    state_.LabelPreFolder = dir_.File("not-there/");
    // The answer has no trailing delimiter; the run stores it with one, as the next check shows.
    platform_.BrowseAnswer = out_.substr(0, out_.size() - 1);
    const std::string a = Source("a.jww");
    EXPECT_EQ(run_.Intake({a}).End, TRunEnd::Finished);
    EXPECT_EQ(platform_.BrowseStart, "/program/");
    EXPECT_EQ(state_.LabelPreFolder, out_);
    EXPECT_EQ(platform_.Log[1], "→ " + out_ + "a.dae");
    // The second run opens the dialog at the folder remembered by the first.
    run_.Intake({a});
    EXPECT_EQ(platform_.BrowseStart, out_);

    // No button checked at all asks as well.
    state_.SetRadioButtonFl(5, false);
    run_.Intake({a});
    EXPECT_EQ(platform_.BrowseCount, 3);
}

// A cancelled dialog (the default nullopt answer) ends the run with nothing logged, saved,
// converted or shown.
TEST_F(BatchRunTest, CancelledFolderChoiceEndsTheRun) {
    state_.SetRadioButtonFl(5, true);
    platform_.Log = {"earlier"};
    const TRunReport r = run_.Intake({Source("a.jww")});
    EXPECT_EQ(r.End, TRunEnd::Cancelled);
    EXPECT_EQ(platform_.Log, std::vector<std::string>{"earlier"});
    EXPECT_FALSE(FileThere(dat_));
    EXPECT_TRUE(engine_.Trace.empty());
    EXPECT_TRUE(platform_.Messages.empty());
}

// The check at call 0 comes before the first file, so only the figure clear runs and the log holds
// just the stop line.
TEST_F(BatchRunTest, EscapeBeforeTheFirstFileConvertsNothing) {
    platform_.EscapeAtCall = 0;
    const TRunReport r = run_.Intake({Source("a.jww"), Source("b.jww")});
    EXPECT_EQ(r.End, TRunEnd::Escaped);
    EXPECT_EQ(platform_.Log, std::vector<std::string>{"[ESC]を押しましたので中断します。"});
    EXPECT_EQ(engine_.Trace, std::vector<std::string>{"Fig3DClear"});
    EXPECT_EQ(platform_.ShowLogCount, 1);
    // A console's stop key names itself.
    platform_.Key = TStopKey::CtrlC;
    // EscapeCalls is already 1 from the first run, so call 1 is this run's first check, and the
    // stop line names Ctrl+C.
    platform_.EscapeAtCall = 1;
    run_.Intake({Source("a.jww")});
    EXPECT_EQ(platform_.Log, std::vector<std::string>{"[Ctrl+C]を押しましたので中断します。"});
}

// Call 0 lets a.jww convert; call 1, before b.jww, stops the run, so the log holds a's three lines
// and the stop line.
TEST_F(BatchRunTest, EscapeBetweenFiles) {
    platform_.EscapeAtCall = 1;
    const TRunReport r = run_.Intake({Source("a.jww"), Source("b.jww")});
    EXPECT_EQ(r.End, TRunEnd::Escaped);
    EXPECT_EQ(r.Converted, 1);
    ASSERT_EQ(platform_.Log.size(), 4u);
    EXPECT_EQ(platform_.Log[3], "[ESC]を押しましたので中断します。");
    EXPECT_FALSE(FileThere(out_ + "b.dae"));
}

// Each row is six form texts, the settings they yield and the texts written back; e.g. Edit3
// "99999" gives ArcSep 3600 and "1" gives 3, Edit4 "100" gives 90 degrees and "0" gives 0.1, Edit6
// "5000" gives 1000 and "0" gives 0.001.
TEST_F(BatchRunTest, ClampsAreWrittenBackAndSettingsSavedBefore) {
    struct {
        const char *edit2, *edit3, *edit4, *edit5, *edit6, *edit7;
        double tenSize;
        int arcSep, arcSep1, arcSep2;
        double degrees, arcSepLen;
        const char *w2, *w3, *w4, *w5, *w6, *w7;
    } const cases[] = {
        {"0", "1", "0", "abc", "0", "2", 1, 3, 3, 3, 0.1, 0.001,  //
         "1", "3", "0.1", "3", "0.001", "3"},
        {"", "99999", "100", "3601", "5000", "-5", 1, 3600, 3600, 3, 90, 1000,  //
         "1", "3600", "90", "3600", "1000", "3"},
        {"abc", "x", "abc", "12", "abc", "4000", 1, 3, 12, 3600, 0.1, 0.001,  //
         "1", "3", "0.1", "12", "0.001", "3600"},
        {"-5", "12", "7.50", "4", "2.5", "4", 0.00001, 12, 4, 4, 7.5, 2.5,  //
         "1E-5", "12", "7.5", "4", "2.5", "4"},
        {"20000", " 5", "45", "5", "10", "5", 10000, 5, 5, 5, 45, 10,  //
         "10000", "5", "45", "5", "10", "5"},
        {"2.50", "12", "10", "4", "10", "4", 2.5, 12, 4, 4, 10, 10,  //
         "2.5", "12", "10", "4", "10", "4"},
    };
    const std::string a = Source("a.jww");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.edit2);
        state_.Edit2 = c.edit2;
        state_.Edit3 = c.edit3;
        state_.Edit4 = c.edit4;
        state_.Edit5 = c.edit5;
        state_.Edit6 = c.edit6;
        state_.Edit7 = c.edit7;
        // Snapshot before the run, because the settings file must hold the texts as typed, not as
        // clamped.
        const TFormState before = state_;
        ASSERT_EQ(run_.Intake({a}).End, TRunEnd::Finished);
        const TConvertSettings& s = run_.Settings();
        EXPECT_EQ(s.TenSize, c.tenSize);
        EXPECT_EQ(s.ArcSep, c.arcSep);
        EXPECT_EQ(s.ArcSep1, c.arcSep1);
        EXPECT_EQ(s.ArcSep2, c.arcSep2);
        // The angle text is in degrees and the setting is in radians: 90 gives pi/2.
        EXPECT_DOUBLE_EQ(s.ArcSepAng, c.degrees / 180 * std::numbers::pi);
        EXPECT_EQ(s.ArcSepLen, c.arcSepLen);
        EXPECT_EQ(state_.Edit2, c.w2);
        EXPECT_EQ(state_.Edit3, c.w3);
        EXPECT_EQ(state_.Edit4, c.w4);
        EXPECT_EQ(state_.Edit5, c.w5);
        EXPECT_EQ(state_.Edit6, c.w6);
        EXPECT_EQ(state_.Edit7, c.w7);
        EXPECT_EQ(engine_.SettingsSeen.back().TenSize, c.tenSize);
        // The file keeps the texts as they were before the clamps (read back normalised).
        TFormState saved;
        ASSERT_TRUE(OpenDatFile(dat_, "/x/", saved));
        TFormState want;
        // Saving and reloading the snapshot applies the same normalising the run's file went
        // through, so the two can be compared.
        ASSERT_TRUE(SaveDatFile(dir_.File("want.dat"), before));
        ASSERT_TRUE(OpenDatFile(dir_.File("want.dat"), "/x/", want));
        EXPECT_EQ(saved, want);
        EXPECT_EQ(ReadBytes(PathFromUtf8(dat_)), ReadBytes(PathFromUtf8(dir_.File("want.dat"))));
    }
}

// Each row is a scale index, its scale (1, 10, 100, 1000, and 1 for 9 or -1), the checked arc
// button and the arc type it yields (5, 6, 7 give 0, 1, 2; none checked gives 0).
TEST_F(BatchRunTest, CapturesFiltersScaleMarkerAndMode) {
    struct {
        int combo1;
        double scale;
        int arcButton;
        int arcType;
    } const cases[] = {{0, 1, 5, 0},    {1, 10, 6, 1}, {2, 100, 7, 2},
                       {3, 1000, 5, 0}, {9, 1, 6, 1},  {-1, 1, 0, 0}};
    const std::string a = Source("a.jww");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.combo1);
        state_.ComboBox1 = c.combo1;
        state_.ComboBox2 = 6;
        // Setting one arc button is expected to leave the others unchecked; for the last row all
        // three are cleared by hand.
        if (c.arcButton != 0) {
            state_.SetRadioButton(c.arcButton, true);
        } else {
            for (int n = 5; n <= 7; ++n)
                state_.SetRadioButton(n, false);
        }
        state_.CheckBox1 = false;
        state_.CheckBox6 = true;
        // The shape list's index as the scale's: out of range draws filled glyphs.
        state_.CheckBox7 = c.combo1 == 1;
        state_.ComboBox4 = c.combo1;
        run_.Intake({a});
        const TConvertSettings& s = run_.Settings();
        EXPECT_EQ(s.SaveScale, c.scale);
        EXPECT_EQ(s.ArcSepType, c.arcType);
        EXPECT_EQ(s.TenType, 6);
        EXPECT_FALSE(s.CB1);
        EXPECT_TRUE(s.CB2);
        EXPECT_TRUE(s.CB6);
        EXPECT_EQ(s.Texts, c.combo1 == 1);
        EXPECT_EQ(s.TextShape, c.combo1 == 1 ? TTextShape::Outline : TTextShape::Filled);
    }
}

// Colour list index: 0 screen, 1 print, 2 mono; 3 and -1 fall back to screen.
TEST_F(BatchRunTest, CapturesTheColoursByTheirListIndex) {
    const struct {
        int combo6;
        TColors colors;
    } cases[] = {{0, TColors::Screen},
                 {1, TColors::Print},
                 {2, TColors::Mono},
                 {3, TColors::Screen},
                 {-1, TColors::Screen}};
    const std::string a = Source("a.jww");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.combo6);
        state_.ComboBox6 = c.combo6;
        run_.Intake({a});
        EXPECT_EQ(run_.Settings().Colors, c.colors);
    }
}

TEST_F(BatchRunTest, NoSettingsFileWhenNoneIsNamed) {
    // An empty settings path means no file is written and no save failure is reported.
    TBatchRun cli(platform_, engine_, state_, std::string());
    EXPECT_EQ(cli.Intake({Source("a.jww")}).End, TRunEnd::Finished);
    EXPECT_FALSE(FileThere(dat_));
    EXPECT_FALSE(cli.SettingsSaveFailed);
}

TEST_F(BatchRunTest, UnwritableSettingsFileDoesNotStopTheRun) {
    // The settings file's folder does not exist: the save fails and is flagged, yet the file still
    // converts.
    TBatchRun run(platform_, engine_, state_, dir_.File("no/such/dir/velmora.dat"));
    const TRunReport r = run.Intake({Source("a.jww")});
    EXPECT_EQ(r.End, TRunEnd::Finished);
    EXPECT_EQ(r.Converted, 1);
    EXPECT_TRUE(run.SettingsSaveFailed);
}

// With a limit of 2, a.dae, a~1.dae and a~2.dae are the only names tried; all exist, so a fails
// with no arrow line and a~3.dae is never written.
TEST_F(BatchRunTest, AllBranchNumbersTakenFailsWithoutWriting) {
    for (const char* n : {"a.dae", "a~1.dae", "a~2.dae"})
        WriteBytes(PathFromUtf8(out_ + n), "old");
    run_.BranchLimit = 2;
    const std::string a = Source("a.jww");
    const std::string b = Source("b.jww");
    const TRunReport r = run_.Intake({a, b});
    EXPECT_EQ(r.Failed, 1);
    EXPECT_EQ(r.Converted, 1);
    EXPECT_EQ(platform_.Log, (std::vector<std::string>{
                                 a, "　…… 変換失敗（出力ファイル名の枝番がすべて使われています）",
                                 b, "→ " + out_ + "b.dae", "　…… 変換完了"}));
    for (const char* n : {"a.dae", "a~1.dae", "a~2.dae"})
        EXPECT_EQ(ReadBytes(PathFromUtf8(out_ + n)), "old");
    EXPECT_FALSE(FileThere(out_ + "a~3.dae"));
}

TEST_F(BatchRunTest, AnOutputThatCannotBeCreatedFailsItsFileAndTheRunGoesOn) {
    // The fake reports WriteFailed here, yet FileDone gets OutputNotCreatable, so the run takes
    // that reason from the CannotCreate result.
    engine_.Saves = TSaveResult::CannotCreate;
    run_.Language = TLanguage::Japanese;
    const std::string a = Source("a.jww");
    const std::string b = Source("b.jww");
    const TRunReport r = run_.Intake({a, b});
    EXPECT_EQ(r.End, TRunEnd::Finished);
    EXPECT_EQ(r.Failed, 2);
    // The result line names the output and repeats the engine's error text in brackets.
    const auto line = [&](const std::string& dae) {
        return "　…… 変換失敗（出力ファイルを作成できません: " + dae + "（cannot create " + dae +
               "））";
    };
    EXPECT_EQ(platform_.Log,
              (std::vector<std::string>{a, "→ " + out_ + "a.dae", line(out_ + "a.dae"), b,
                                        "→ " + out_ + "b.dae", line(out_ + "b.dae")}));
    // One message for the folder, in the user's language.
    ASSERT_EQ(platform_.Messages.size(), 1u);
    EXPECT_TRUE(platform_.Messages[0].starts_with("フォルダ「" + out_ + "」に書き込めません"))
        << platform_.Messages[0];
    ASSERT_EQ(platform_.Done.size(), 2u);
    for (const auto& [src, done] : platform_.Done) {
        EXPECT_EQ(done.Status, TFileStatus::Failed);
        EXPECT_EQ(done.Reason, TReason::OutputNotCreatable);
    }
}

// Each ProcessEvents during the run tries a nested Intake and RunProc; two files give two calls,
// hence four Refused entries.
TEST_F(BatchRunTest, NewIntakeDuringARunIsRefused) {
    const std::string a = Source("a.jww");
    const std::string b = Source("b.jww");
    const std::string c = Source("c.jww");
    std::vector<TRunEnd> nested;
    platform_.OnProcessEvents = [&] {
        nested.push_back(run_.Intake({c}).End);
        nested.push_back(run_.RunProc().End);
        EXPECT_FALSE(run_.PickupFile(c));
        EXPECT_TRUE(run_.Running());
    };
    const TRunReport r = run_.Intake({a, b});
    EXPECT_EQ(r.Converted, 2);
    EXPECT_EQ(nested, (std::vector<TRunEnd>{TRunEnd::Refused, TRunEnd::Refused, TRunEnd::Refused,
                                            TRunEnd::Refused}));
    // Refused calls leave the file list as the outer run built it.
    EXPECT_EQ(run_.FList(), (std::vector<std::string>{a, b}));
    EXPECT_FALSE(FileThere(out_ + "c.dae"));
    EXPECT_FALSE(run_.Running());
    // Once the run is over a new intake works again.
    EXPECT_EQ(run_.Intake({c}).Converted, 1);
}

// Every save goes to a temporary name in the output folder; when the engine throws mid-write,
// neither the output nor the temporary file is left.
TEST_F(BatchRunTest, InterruptedWriteLeavesNeitherOutputNorTemporaryFile) {
    engine_.DieWhileWriting = true;
    const TRunReport r = run_.Intake({Source("a.jww"), Source("b.jww")});
    EXPECT_EQ(r.Failed, 2);
    ASSERT_EQ(engine_.SavedTo.size(), 2u);
    // Written in the output folder under a name no output and no branch number can have.
    EXPECT_EQ(ExtractFilePath(engine_.SavedTo[0]), out_);
    EXPECT_NE(engine_.SavedTo[0], engine_.SavedTo[1]);
    EXPECT_NE(GetFileExtLower(engine_.SavedTo[0]), ".dae");
    EXPECT_TRUE(std::filesystem::is_empty(PathFromUtf8(out_)));

    // A complete document gets its name; a file that took the name meanwhile is kept.
    engine_.DieWhileWriting = false;
    const std::string c = Source("c.jww", "C");
    EXPECT_EQ(run_.Intake({c}).Converted, 1);
    EXPECT_EQ(ReadBytes(PathFromUtf8(out_ + "c.dae")), "dae:C");
    int err = 0;
    // RenameNoReplace moves a file onto a free name but refuses a taken one with EEXIST and keeps
    // its content, so a finished document never replaces another's file.
    EXPECT_TRUE(RenameNoReplace(out_ + "c.dae", out_ + "d.dae", err));
    WriteBytes(PathFromUtf8(out_ + "e.dae"), "theirs");
    EXPECT_FALSE(RenameNoReplace(out_ + "d.dae", out_ + "e.dae", err));
    EXPECT_EQ(err, EEXIST);
    EXPECT_EQ(ReadBytes(PathFromUtf8(out_ + "e.dae")), "theirs");
}

// Edit3 "1" is raised to "3" and reported once; the stop requested during a.jww takes effect
// before b.jww.
TEST_F(BatchRunTest, EscapeTappedDuringAFileStopsBeforeTheNextAndProgressIsShown) {
    state_.Edit3 = "1";
    platform_.OnProcessEvents = [&] { run_.RequestStop(); };
    const std::string a = Source("a.jww");
    const TRunReport r = run_.Intake({a, Source("b.jww")});
    EXPECT_EQ(r.End, TRunEnd::Escaped);
    EXPECT_EQ(platform_.Log.back(), "[ESC]を押しましたので中断します。");
    // Progress names the file and its place in the run, then an empty text clears it when the run
    // ends.
    EXPECT_EQ(platform_.Progressed, (std::vector<std::string>{"変換中 1/2: a.jww", ""}));
    EXPECT_EQ(platform_.FormEdit3, std::vector<std::string>{"3"});
    // A press between runs does not stop the next one.
    platform_.OnProcessEvents = nullptr;
    // A stop requested while no run is going is not carried into the next run.
    run_.RequestStop();
    EXPECT_EQ(run_.Intake({a}).End, TRunEnd::Finished);
}

// A stop inside the last file abandons it: the file fails as stopped, the stop line follows, and
// no output or temporary file is left.
TEST_F(BatchRunTest, StopDuringTheLastFileAbandonsItAndSaysWhy) {
    state_.Edit3 = "1";
    engine_.OnFileIn = [&] { run_.RequestStop(); };
    const std::string a = Source("a.jww");
    const TRunReport r = run_.Intake({a});
    EXPECT_EQ(r.End, TRunEnd::Escaped);
    EXPECT_EQ(r.Failed, 1);
    EXPECT_EQ(platform_.Log, (std::vector<std::string>{a, "　…… 変換失敗（中断しました）",
                                                       "[ESC]を押しましたので中断します。"}));
    EXPECT_TRUE(std::filesystem::is_empty(PathFromUtf8(out_)));
}

// Checks 0 to 2 pass for the first three files and check 3 stops before d.jww, which is still
// reported as Skipped with reason Stopped.
TEST_F(BatchRunTest, EveryFileReachesFileDoneWithItsOutcomeAsData) {
    engine_.AddKind(".jwc", false);
    const std::vector<std::string> files = {Source("a.jww"), Source("b.jww", "cut"),
                                            Source("c.jwc"), Source("d.jww")};
    platform_.EscapeAtCall = 3;
    const TRunReport r = run_.Intake(files);
    EXPECT_EQ(r.End, TRunEnd::Escaped);
    // b.jww is partial and counts among the two converted; c.jwc is refused, so it has no output.
    EXPECT_EQ(r.Converted, 2);
    EXPECT_EQ(r.Partial, 1);
    EXPECT_EQ(r.Failed, 1);
    struct {
        TFileStatus status;
        TReason reason;
        std::string output;
    } const want[] = {{TFileStatus::Converted, TReason::None, out_ + "a.dae"},
                      {TFileStatus::Partial, TReason::Damaged, out_ + "b.dae"},
                      {TFileStatus::Failed, TReason::NotThisKind, ""},
                      {TFileStatus::Skipped, TReason::Stopped, ""}};
    ASSERT_EQ(platform_.Done.size(), std::size(want));
    for (size_t i = 0; i < std::size(want); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(platform_.Done[i].first, files[i]);
        EXPECT_EQ(platform_.Done[i].second.Status, want[i].status);
        EXPECT_EQ(platform_.Done[i].second.Reason, want[i].reason);
        EXPECT_EQ(platform_.Done[i].second.Output, want[i].output);
    }
}

// The first FreeAll throws: that file fails as Internal with the thrown text as detail and its
// output is not kept, while the second file frees normally.
TEST_F(BatchRunTest, FaultWhileFreeingFailsTheFileWithItsMessageAndTheRunGoesOn) {
    engine_.FreeAllFault = "pictures left behind";
    const TRunReport r = run_.Intake({Source("a.jww"), Source("b.jww")});
    EXPECT_EQ(r.Failed, 1);
    EXPECT_EQ(r.Converted, 1);
    ASSERT_EQ(platform_.Done.size(), 2u);
    EXPECT_EQ(platform_.Done[0].second.Reason, TReason::Internal);
    EXPECT_EQ(platform_.Done[0].second.Detail, "pictures left behind");
    EXPECT_FALSE(FileThere(out_ + "a.dae"));
    EXPECT_TRUE(FileThere(out_ + "b.dae"));
}

// H writes test paths with "/" and turns each into the host delimiter.
TEST(AppPaths, FromProgramFile) {
    // Names written with "/" for the host's own delimiter.
    const auto H = [](std::string s) {
        for (char& c : s)
            if (c == '/') c = PathDelimiterChar();
        return s;
    };
    const TAppPaths p = TAppPaths::FromProgramFile(H("/opt/ベルモラ/bin/velmora"));
    EXPECT_EQ(p.ExeFolder, H("/opt/ベルモラ/bin/"));
    EXPECT_EQ(p.TempFolder, H("/opt/ベルモラ/bin/TEMP/"));
    EXPECT_EQ(p.DatFileName, H("/opt/ベルモラ/bin/velmora.dat"));
    // Only the program's extension is replaced: the dot in the folder "a.b" does not count.
    EXPECT_EQ(TAppPaths::FromProgramFile(H("/a.b/conv.bin")).DatFileName, H("/a.b/conv.dat"));
}

// The user folder is chosen only when the program has no settings of its own beside it and is
// either installed or in a folder it cannot write.
TEST(AppPaths, SettingsGoToTheUserFolderForAnInstalledOrUnwritableCopyWithoutItsOwn) {
    const struct {
        const char* name;
        TSettingsPlaceFacts facts;  // settings beside, installed folder, writable folder
        bool user;
    } cases[] = {
        {"portable folder", {false, false, true}, false},
        {"portable folder with its settings", {true, false, true}, false},
        {"installed copy", {false, true, true}, true},
        {"installed copy with settings of its own", {true, true, false}, false},
        {"unwritable folder", {false, false, false}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SettingsInUserFolder(c.facts), c.user);
    }
    // As found on disk: a writable folder of a build is portable.
    TScopedTempDir dir;
    const TAppPaths portable = TAppPaths::ForProgram(dir.File("velmora"));
    EXPECT_EQ(portable.DatFileName, dir.File("velmora.dat"));
    EXPECT_TRUE(portable.UserFolder.empty());
    // ForProgram only works out paths: it creates nothing in the program folder.
    EXPECT_TRUE(std::filesystem::is_empty(dir.Path()));
}

// The temporary folder is removed only once it is empty; while a file remains inside it is kept
// and false is returned.
TEST(AppPaths, TempFolderCreatedAndRemovedOnlyWhenEmpty) {
    TScopedTempDir dir;
    const TAppPaths p = TAppPaths::FromProgramFile(dir.File("velmora"));
    EXPECT_TRUE(p.CreateTempFolder());
    EXPECT_TRUE(FolderThere(p.TempFolder));
    WriteBytes(PathFromUtf8(p.TempFolder + "pic.bmp"), "x");
    EXPECT_FALSE(p.RemoveTempFolderIfEmpty());
    EXPECT_TRUE(FileThere(p.TempFolder + "pic.bmp"));
    EraseFile(p.TempFolder + "pic.bmp");
    EXPECT_TRUE(p.RemoveTempFolderIfEmpty());
    EXPECT_FALSE(FolderThere(p.TempFolder));
}

}  // namespace
}  // namespace velmora
