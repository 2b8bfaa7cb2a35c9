/*
 * Tests drive a TFormController against TFakeView, a window of plain values whose dialogs return
 * prepared answers and which records log lines, statuses, messages and enabled states. Each test
 * writes a settings file through the fixture, opens the controller (FormCreate, and FormShow for
 * most tests), then feeds it intakes, clicks and key presses. Checks read the view's records and
 * the settings that FormClose saves. DuringRun lets a test act in the middle of a conversion,
 * because the controller hands control to ProcessEvents while a run goes on. The fixture's
 * temporary folder holds the program path, the settings file, the sources and the outputs.
 */
#include "app/FormController.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>

#include "app/Settings.h"
#include "support/SampleDrawing.h"
#include "support/TestFiles.h"
#include "util/Func2.h"

namespace velmora {
namespace {

// A window of plain values: the controls are a form state, the dialogs give prepared answers.
class TFakeView final : public IFormView {
  public:
    // Holds everything the controls show; StateToControls replaces it whole, and the text controls
    // read and write its fields by name through Field.
    TFormState Controls;
    // Tests read this with at(), which throws if the controller never set that control's state, so
    // a missing SetEnabled call fails the test.
    std::map<std::string, bool, std::less<>> Enabled;
    std::vector<std::string> Log;
    std::vector<std::string> Messages;
    std::vector<std::string> Statuses;
    std::vector<TOpenDialogRequest> OpenRequests;
    // Left empty, the open dialog acts as cancelled; BrowseAnswer below works the same way for the
    // folder browser.
    std::optional<TOpenDialogResult> OpenAnswer;
    std::optional<std::string> BrowseAnswer;
    std::string BrowseStart;
    std::string BrowseCaption;
    // The styles the window offers; creation must pass exactly these to SetItems, and a saved
    // style outside them falls back to "Windows".
    std::vector<std::string> StyleList = {"Windows", "Fusion"};
    std::vector<std::string> StyleItems;
    std::string Applied;
    // When set, ApplyStyle refuses every style and Applied stays as it was.
    bool StyleFails = false;
    int Placed = 0;
    bool DropsAccepted = false;
    bool LogPageShown = false;
    int CloseAsks = 0;
    // Runs once, the first time a run lets the window handle its events.
    std::function<void()> DuringRun;

    // Every other field is overwritten by Controls, so the filter index the caller already holds
    // survives while the rest mirrors the view.
    void ControlsToState(TFormState& st) const override {
        const int fidx = st.Fidx;  // not a control
        st = Controls;
        st.Fidx = fidx;
    }
    void StateToControls(const TFormState& st) override { Controls = st; }
    // The const_cast is needed only because Field hands out a writable pointer; reading an unknown
    // name records a failure and yields an empty string.
    std::string Text(std::string_view name) const override {
        return *const_cast<TFakeView*>(this)->Field(name);
    }
    void SetText(std::string_view name, const std::string& text) override { *Field(name) = text; }
    void SetEnabled(std::string_view name, bool enabled) override {
        Enabled[std::string(name)] = enabled;
    }
    void SetItems(std::string_view name, const std::vector<std::string>& items) override {
        // Only the style combo box is filled with items here, so any other name fails the test.
        EXPECT_EQ(name, "ComboBoxSc1");
        StyleItems = items;
    }
    void ShowStatus(const std::string& text) override { Statuses.push_back(text); }
    void ShowMessage(const std::string& text) override { Messages.push_back(text); }
    std::optional<TOpenDialogResult> OpenFiles(const TOpenDialogRequest& request) override {
        OpenRequests.push_back(request);
        return OpenAnswer;
    }
    std::optional<std::string> BrowseForFolder(const std::string& startFolder,
                                               const std::string& caption) override {
        BrowseStart = startFolder;
        BrowseCaption = caption;
        return BrowseAnswer;
    }
    std::string DesktopFolder() override { return ""; }
    std::string DocumentsFolder() override { return ""; }
    void ProcessEvents() override {
        // std::exchange clears DuringRun before calling it, so the callback runs once only, and
        // calls made inside it that reach ProcessEvents again do not re-enter it.
        if (DuringRun) std::exchange(DuringRun, nullptr)();
    }
    void ClearLog() override { Log.clear(); }
    void AddLog(const std::string& line) override { Log.push_back(line); }
    void ShowLogPage() override { LogPageShown = true; }
    std::vector<std::string> Styles() override { return StyleList; }
    bool ApplyStyle(const std::string& style) override {
        if (StyleFails) return false;
        Applied = style;
        return true;
    }
    void PlaceWindow(const TFormState&) override { ++Placed; }
    void AcceptDrops() override { DropsAccepted = true; }
    void CloseLater() override { ++CloseAsks; }

  private:
    // The two arrays are parallel: a name's index picks its field, so both must stay in the same
    // order.
    std::string* Field(std::string_view name) {
        std::string* const fields[] = {
            &Controls.EditFl1, &Controls.Label1, &Controls.LabelPreFolder, &Controls.Edit2,
            &Controls.Edit3,   &Controls.Edit4,  &Controls.Edit5,          &Controls.Edit6,
            &Controls.Edit7,   &Controls.Edit8};
        const char* const names[] = {"EditFl1", "Label1", "LabelPreFolder", "Edit2", "Edit3",
                                     "Edit4",   "Edit5",  "Edit6",          "Edit7", "Edit8"};
        for (size_t i = 0; i < std::size(names); ++i) {
            if (name == names[i]) return fields[i];
        }
        ADD_FAILURE() << "no text control " << name;
        // Unknown names get a shared scratch string so the caller still has somewhere to write
        // after the failure is recorded.
        return &unknown_;
    }
    std::string unknown_;
};

// The last log line a run writes when Escape stops it.
constexpr const char* kEscapeLine = "[ESC]を押しましたので中断します。";

class FormControllerTest : public ::testing::Test {
  protected:
    // ASSERT_TRUE in a void helper returns only from the helper; the test goes on, with the
    // failure already recorded.
    void WriteSettings(const TFormState& st) { ASSERT_TRUE(SaveDatFile(paths_.DatFileName, st)); }
    // Output beside the sources, so that a run needs no dialog.
    void WriteBesideSettings() {
        TFormState st;
        // Every other setting keeps its TFormState default.
        st.SetRadioButtonFl(3, true);
        WriteSettings(st);
    }
    TFormController& Open(std::vector<std::string> arguments = {}) {
        // Replaces any earlier controller, destroying it, so a loop can reopen the form once per
        // case.
        form_ = std::make_unique<TFormController>(view_, paths_, std::move(arguments));
        form_->FormCreate();
        return *form_;
    }
    TFormController& OpenShown(std::vector<std::string> arguments = {}) {
        // Showing the window is what lets intakes run: before FormShow, Intake does nothing and
        // Accepting is false.
        Open(std::move(arguments)).FormShow();
        return *form_;
    }
    std::string MakeFile(const char* name, std::string_view bytes = "x") {
        test::WriteBytes(dir_.File(name), bytes);
        return dir_.File(name);
    }
    std::string MakeDrawing(const char* name) { return MakeFile(name, test::SampleDrawingBytes()); }
    TFormState Saved() {
        TFormState saved;
        // Reads the settings file back as the next start would; the check fails if it cannot be
        // read.
        EXPECT_TRUE(OpenDatFile(paths_.DatFileName, paths_.ExeFolder, saved));
        return saved;
    }

    test::TScopedTempDir dir_;
    // Built after dir_ because members are constructed in declaration order, so the program file,
    // settings file and working folder all sit inside the temporary folder.
    TAppPaths paths_ = TAppPaths::FromProgramFile(dir_.File("velmora"));
    TFakeView view_;
    std::unique_ptr<TFormController> form_;
};

TEST_F(FormControllerTest, CreationShowsTheSavedSettingsInTheSavedStyle) {
    struct {
        const char* saved;
        bool fails;
        const char* shown;
    } const cases[] = {
        {"Fusion", false, "Fusion"},
        {"Amethyst Kamri", false, "Windows"},
        {"", false, "Windows"},
        {"Fusion", true, "Windows"},  // offered, but it could not be had
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.saved) + (c.fails ? " fails" : ""));
        TFormState st;
        st.gstyle = c.saved;
        st.CheckBox6 = true;
        st.Edit4 = "33";
        WriteSettings(st);
        view_.StyleFails = c.fails;
        view_.Applied.clear();
        Open();
        EXPECT_TRUE(FolderThere(paths_.TempFolder));
        EXPECT_EQ(view_.StyleItems, view_.StyleList);
        // When applying fails, nothing is applied, yet the controls and the saved settings still
        // name "Windows".
        EXPECT_EQ(view_.Applied, c.fails ? "" : c.shown);
        EXPECT_EQ(view_.Controls.gstyle, c.shown);
        EXPECT_TRUE(view_.Controls.CheckBox6);
        EXPECT_EQ(view_.Controls.Edit4, "33");
        // The saved state leaves the folder choice at its default, not the specified folder, so
        // its edit and browser start disabled.
        EXPECT_FALSE(view_.Enabled.at("EditFl1"));
        EXPECT_FALSE(view_.Enabled.at("ButtonFl1"));
        EXPECT_FALSE(view_.DropsAccepted);
        ASSERT_TRUE(form_->FormClose());
        EXPECT_EQ(Saved().gstyle, c.shown);
    }
    // One placement per case: each Open places the window once.
    EXPECT_EQ(view_.Placed, 4);
}

TEST_F(FormControllerTest, CommandLineFilesAreConvertedAtTheFirstShowing) {
    WriteBesideSettings();
    const std::string drawing = MakeDrawing("plan.jww");
    // The text file among the arguments is dropped; only the drawing shows in the log.
    TFormController& form = Open({drawing, MakeFile("notes.txt")});
    // Nothing is taken before the window shows.
    form.Intake({drawing});
    EXPECT_TRUE(view_.Log.empty());
    EXPECT_FALSE(form.Accepting());

    form.FormShow();
    EXPECT_TRUE(view_.DropsAccepted);
    EXPECT_TRUE(view_.LogPageShown);
    EXPECT_EQ(view_.Log,
              (std::vector<std::string>{drawing, "→ " + dir_.File("plan.dae"), "　…… 変換完了"}));
    EXPECT_TRUE(form.Accepting());
}

TEST_F(FormControllerTest, IntakeRunsOnlyTheSupportedFilesAndSavesSettingsFirst) {
    WriteBesideSettings();
    const std::string a = MakeDrawing("a.jww");
    const std::string b = MakeFile("b.txt");
    const std::string c = MakeFile("C.JWW");
    const std::string d = MakeFile("d.jwc");
    TFormController& form = OpenShown();
    // With the settings file gone, its presence after the intake proves the intake saved settings
    // before converting.
    std::filesystem::remove(paths_.DatFileName);

    form.Intake({a, b, c, dir_.File("missing.jwk"), d});
    // Seven lines: three for a.jww, two each for C.JWW (case of the extension does not matter) and
    // d.jwc; b.txt and the missing file leave no line.
    ASSERT_EQ(view_.Log.size(), 7u);
    EXPECT_EQ(view_.Log[0], a);
    EXPECT_EQ(view_.Log[1], "→ " + dir_.File("a.dae"));
    EXPECT_EQ(view_.Log[2], "　…… 変換完了");
    EXPECT_EQ(view_.Log[3], c);
    // Not a drawing: the reader refuses it, nothing is written, and the line says why.
    EXPECT_EQ(view_.Log[4], "　…… 変換失敗（.jww ファイルではありません）");
    EXPECT_EQ(view_.Log[5], d);
    EXPECT_TRUE(FileThere(paths_.DatFileName));
    // The progress, then the usual status again.
    ASSERT_FALSE(view_.Statuses.empty());
    // The count is three because only the supported, existing files are counted.
    EXPECT_EQ(view_.Statuses.front(), "変換中 1/3: a.jww");
    EXPECT_EQ(view_.Statuses.back(), "");

    // A second intake of the same drawing gets a branch number.
    form.Intake({a});
    // Each intake clears the log first; a.dae already exists, so the output takes the branch
    // number ~1.
    ASSERT_EQ(view_.Log.size(), 3u);
    EXPECT_EQ(view_.Log[1], "→ " + dir_.File("a~1.dae"));
}

TEST_F(FormControllerTest, AnIntakeOfNothingConvertibleSaysSo) {
    TFormController& form = OpenShown();
    form.Intake({MakeFile("notes.txt"), MakeFile("plan.dxf")});
    // The unsupported note is the only status, and the log page stays hidden.
    EXPECT_EQ(view_.Statuses, std::vector<std::string>{kUnsupportedNote});
    EXPECT_TRUE(view_.Log.empty());
    EXPECT_FALSE(view_.LogPageShown);
    // An empty command line says nothing.
    view_.Statuses.clear();
    form.Intake({});
    EXPECT_TRUE(view_.Statuses.empty());
}

TEST_F(FormControllerTest, IntakesDuringARunAreRefusedAndAnEscapeTapStopsIt) {
    WriteBesideSettings();
    const std::string a = MakeDrawing("a.jww");
    const std::string b = MakeDrawing("b.jww");
    const std::string late = MakeDrawing("late.jww");
    TFormController& form = OpenShown();
    bool runningThen = false;
    bool acceptingThen = true;
    view_.DuringRun = [&] {
        runningThen = form.Running();
        acceptingThen = form.Accepting();
        // During a run the intake is refused and OpenClick shows no dialog, which the checks below
        // confirm.
        form.Intake({late});
        view_.OpenAnswer = TOpenDialogResult{{late}, 1};
        form.OpenClick();
        // Released before the run looks.
        form.EscapeKey(true);
        form.EscapeKey(false);
    };
    form.Intake({a, b});
    EXPECT_TRUE(runningThen);
    EXPECT_FALSE(acceptingThen);
    EXPECT_TRUE(view_.OpenRequests.empty());
    ASSERT_GE(view_.Log.size(), 2u);
    EXPECT_EQ(view_.Log.front(), a);
    // A tap is kept until the run looks, so the run stops after a and never starts b.
    EXPECT_EQ(view_.Log.back(), kEscapeLine);
    for (const std::string& line : view_.Log) {
        EXPECT_NE(line, b);
        EXPECT_NE(line, late);
    }
    EXPECT_FALSE(FileThere(dir_.File("b.dae")));
    EXPECT_FALSE(FileThere(dir_.File("late.dae")));

    // The stop belonged to that run: the next one converts.
    form.Intake({b});
    EXPECT_EQ(view_.Log.back(), "　…… 変換完了");
}

TEST_F(FormControllerTest, SettingsChangedDuringARunSurviveItAndAreSaved) {
    WriteBesideSettings();
    TFormController& form = OpenShown();
    // The run raises this below its lowest allowed value, giving "3" afterwards.
    view_.Controls.Edit3 = "1";  // clamped by the run
    view_.DuringRun = [&] {
        view_.Controls.CheckBox6 = true;
        view_.Controls.Edit5 = "7";
        view_.Controls.ComboBox2 = 5;
        view_.Controls.SetRadioButtonFl(4, true);
        view_.Controls.EditFl1 = "/elsewhere/";
    };
    form.Intake({MakeDrawing("a.jww"), MakeDrawing("b.jww")});
    EXPECT_EQ(view_.Log.size(), 6u);
    // The run writes back its clamped value but does not overwrite what the controls changed to
    // during it.
    EXPECT_EQ(view_.Controls.Edit3, "3");
    EXPECT_TRUE(view_.Controls.CheckBox6);

    ASSERT_TRUE(form.FormClose());
    const TFormState saved = Saved();
    EXPECT_TRUE(saved.CheckBox6);
    EXPECT_EQ(saved.Edit5, "7");
    EXPECT_EQ(saved.Edit3, "3");
    EXPECT_EQ(saved.ComboBox2, 5);
    EXPECT_TRUE(saved.RadioButtonFl(4));
    EXPECT_EQ(saved.EditFl1, "/elsewhere/");
}

TEST_F(FormControllerTest, ClosingDuringARunStopsItThenAsksToCloseAgain) {
    WriteBesideSettings();
    TFormController& form = OpenShown();
    bool closedThen = true;
    // Closing mid-run refuses, stops the run after the file it is on, and asks the window once to
    // close later.
    view_.DuringRun = [&] { closedThen = form.FormClose(); };
    form.Intake({MakeDrawing("a.jww"), MakeDrawing("b.jww")});
    EXPECT_FALSE(closedThen);
    EXPECT_TRUE(FileThere(dir_.File("a.dae")));
    EXPECT_FALSE(FileThere(dir_.File("b.dae")));
    EXPECT_EQ(view_.CloseAsks, 1);
    // The second close succeeds; after it no intake is accepted and no message was shown.
    EXPECT_TRUE(form.FormClose());
    EXPECT_FALSE(form.Accepting());
    EXPECT_TRUE(view_.Messages.empty());
}

TEST_F(FormControllerTest, TheLinkOpensTheDialogWhereTheLastOneEndedAndRunsTheChoice) {
    TFormState st;
    st.SetRadioButtonFl(3, true);
    st.Fidx = 3;
    // Label1 holds the folder where the last open dialog ended, and Fidx its filter index.
    st.Label1 = dir_.File("");
    WriteSettings(st);
    const std::string a = MakeDrawing("a.jwc");
    TFormController& form = OpenShown();

    // A cancelled dialog changes nothing.
    form.OpenClick();
    ASSERT_EQ(view_.OpenRequests.size(), 1u);
    EXPECT_EQ(view_.OpenRequests[0].InitialFolder, dir_.File(""));
    EXPECT_EQ(view_.OpenRequests[0].FilterIndex, 3);
    EXPECT_TRUE(view_.Log.empty());

    // The answer selects filter 2; b.txt is skipped, so only the .jwc drawing reaches the log.
    view_.OpenAnswer = TOpenDialogResult{{a, MakeFile("b.txt")}, 2};
    form.OpenClick();
    ASSERT_EQ(view_.OpenRequests.size(), 2u);
    // Not a DOS drawing: refused by its reader, logged as failed.
    EXPECT_EQ(view_.Log,
              (std::vector<std::string>{a, "　…… 変換失敗（.jwc ファイルではありません）"}));
    // The dialog's folder is stored with a trailing delimiter, and that is what closing saves.
    EXPECT_EQ(view_.Controls.Label1, AddPathDelimiter(dir_.File("")));

    ASSERT_TRUE(form.FormClose());
    EXPECT_EQ(Saved().Fidx, 2);
    EXPECT_EQ(Saved().Label1, AddPathDelimiter(dir_.File("")));
}

TEST_F(FormControllerTest, OnlyTheSpecifiedFolderEnablesItsEditAndBrowser) {
    TFormController& form = OpenShown();
    for (int n = 1; n <= 5; ++n) {
        SCOPED_TRACE(n);
        view_.Controls.SetRadioButtonFl(n, true);
        form.FolderChoiceChanged();
        // Only choice 4, the specified folder, enables the edit and its browse button.
        EXPECT_EQ(view_.Enabled.at("EditFl1"), n == 4);
        EXPECT_EQ(view_.Enabled.at("ButtonFl1"), n == 4);
    }

    // An empty edit opens the browser at the program's folder; a cancel changes nothing.
    view_.BrowseAnswer = dir_.File("out");
    form.BrowseClick();
    EXPECT_EQ(view_.BrowseStart, paths_.ExeFolder);
    EXPECT_EQ(view_.BrowseCaption, kBrowseCaption);
    EXPECT_EQ(view_.Controls.EditFl1, AddPathDelimiter(dir_.File("out")));
    view_.BrowseAnswer.reset();
    form.BrowseClick();
    EXPECT_EQ(view_.Controls.EditFl1, AddPathDelimiter(dir_.File("out")));
}

TEST_F(FormControllerTest, ClosingSavesWhatTheControlsShowAndRemovesTheWorkingFolder) {
    TFormController& form = OpenShown();
    view_.Controls.SetRadioButtonFl(4, true);
    view_.Controls.EditFl1 = "/データ/出力/";
    view_.Controls.ComboBox3 = 2;
    view_.Controls.SetRadioButton(7, true);
    view_.Controls.Fm1w = 600;

    ASSERT_TRUE(form.FormClose());
    // Closing removes the working folder that creation made.
    EXPECT_FALSE(FolderThere(paths_.TempFolder));
    EXPECT_TRUE(view_.Messages.empty());
    const TFormState saved = Saved();
    EXPECT_TRUE(saved.RadioButtonFl(4));
    EXPECT_EQ(saved.EditFl1, "/データ/出力/");
    EXPECT_EQ(saved.ComboBox3, 2);
    EXPECT_TRUE(saved.RadioButton(7));
    EXPECT_EQ(saved.Fm1w, 600);
}

TEST_F(FormControllerTest, UnwritableSettingsWarnOnceAndNeverBlockClosing) {
    const std::string a = MakeFile("a.jww");
    // A folder, not empty, where the settings file should be: it is never written.
    std::filesystem::create_directories(std::filesystem::path(paths_.DatFileName) / "keep");
    TFormController& form = OpenShown();
    // No settings file was written, so choosing output beside the sources here keeps the intake
    // free of dialogs.
    view_.Controls.SetRadioButtonFl(3, true);
    form.Intake({a});
    EXPECT_TRUE(view_.LogPageShown);
    form.Intake({a});
    // Two intakes each try to save, but only the first failure warns.
    ASSERT_EQ(view_.Messages.size(), 1u);
    EXPECT_NE(view_.Messages[0].find(paths_.DatFileName), std::string::npos);
    EXPECT_TRUE(form.SettingsWarned());
    // Closing still succeeds after the failed save and adds no second warning.
    EXPECT_TRUE(form.FormClose());
    EXPECT_EQ(view_.Messages.size(), 1u);
}

}  // namespace
}  // namespace velmora
