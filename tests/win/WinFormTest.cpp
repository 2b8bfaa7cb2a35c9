/*
 * Drives the real conversion window through Win32 messages, with a fake dialog layer in place of
 * the system dialogs. Each fixture test writes a settings file, builds the form and shows it, then
 * sends clicks, text, selections and synthetic drops. It pumps messages and reads back control
 * text, the log list, the tab page and the status bar. Runs are checked while they are in progress
 * by queueing messages before a drop and seeing what the run does when it pumps its queue. A small
 * PNG writer and a screenshot mode in main let the same program save a picture of a fresh window.
 */
#include "win/WinForm.h"

#include <gtest/gtest.h>
#include <windows.h>
// After windows.h, which they build on.
#include <commctrl.h>
#include <shlobj.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>

#include "app/FormRules.h"
#include "app/FormTable.h"
#include "app/Settings.h"
#include "support/SampleDrawing.h"
#include "support/TestFiles.h"
#include "util/Func2.h"
#include "win/WinDialogs.h"
#include "win/WinSupport.h"

namespace velmora {
namespace {

// Records what the form asks of the dialogs and answers with whatever a test has set beforehand;
// an unset answer is returned as an empty optional.
class TFakeDialogs final : public IWinDialogs {
  public:
    // Every message the form would show, in order; a test that expects none checks this is empty.
    std::vector<std::string> Messages;
    std::optional<std::string> BrowseAnswer;
    std::string BrowseStart;
    std::string BrowseCaption;
    // One entry per open-dialog request, so a test can count how often the dialog was asked for.
    std::vector<TOpenDialogRequest> OpenRequests;
    std::optional<TOpenDialogResult> OpenAnswer;

    void ShowMessage(HWND, const std::string& text) override { Messages.push_back(text); }
    std::optional<std::string> BrowseForFolder(HWND, const std::string& startFolder,
                                               const std::string& caption) override {
        BrowseStart = startFolder;
        BrowseCaption = caption;
        return BrowseAnswer;
    }
    std::optional<TOpenDialogResult> OpenFiles(HWND, const TOpenDialogRequest& request) override {
        OpenRequests.push_back(request);
        return OpenAnswer;
    }
};

// A hidden window that runs an action when a message posted to it is handled: posted before
// a run starts, it runs inside the run, when the window handles its pending messages.
class TProbe {
  public:
    // A message-only window (HWND_MESSAGE): it takes posted messages on this thread but is never
    // shown.
    TProbe() {
        WNDCLASSW wc{};
        wc.lpfnWndProc = Proc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = L"VelmoraTestProbe";
        // The result is not checked; a second probe's call finds the class already registered, and
        // CreateWindowExW still uses it.
        RegisterClassW(&wc);
        hwnd_ = CreateWindowExW(0, wc.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                wc.hInstance, nullptr);
        // Until this runs, GWLP_USERDATA is zero, so messages sent during creation see a null
        // probe and go to DefWindowProcW.
        SetWindowLongPtrW(hwnd_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    }
    ~TProbe() { DestroyWindow(hwnd_); }
    TProbe(const TProbe&) = delete;
    TProbe& operator=(const TProbe&) = delete;

    // Only one action can wait at a time: a second Post before the first is handled replaces the
    // action, though both messages stay queued.
    void Post(std::function<void()> action) {
        action_ = std::move(action);
        PostMessageW(hwnd_, WM_APP, 0, 0);
    }

  private:
    static LRESULT CALLBACK Proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
        auto* probe = reinterpret_cast<TProbe*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
        if (msg == WM_APP && probe != nullptr && probe->action_) {
            // Moved out before running, so action_ is empty during the call and a later WM_APP
            // with no new action falls through to DefWindowProcW.
            std::function<void()> action = std::move(probe->action_);
            action();
            return 0;
        }
        return DefWindowProcW(hwnd, msg, wp, lp);
    }

    HWND hwnd_ = nullptr;
    std::function<void()> action_;
};

// A drop as the shell hands it over: DROPFILES and the wide names, each ended by a NUL, the
// list by a second one. The window releases it with DragFinish.
HDROP MakeDrop(const std::vector<std::string>& files) {
    std::wstring names;
    for (const std::string& f : files) {
        names += Wide(f);
        names += L'\0';
    }
    // The second NUL that ends the list; for {"a","bc"} names is a, NUL, b, c, NUL, NUL: six wide
    // characters.
    names += L'\0';
    // For that example, sizeof(DROPFILES) plus 12 bytes.
    const size_t bytes = sizeof(DROPFILES) + names.size() * sizeof(wchar_t);
    // GHND zero-fills the block, so the drop point and the non-client flag in the header are left
    // at zero.
    HGLOBAL memory = GlobalAlloc(GHND, bytes);
    auto* header = static_cast<DROPFILES*>(GlobalLock(memory));
    // pFiles is the offset of the names from the start of the block, here right after the header.
    header->pFiles = sizeof(DROPFILES);
    header->fWide = TRUE;
    std::memcpy(reinterpret_cast<char*>(header) + sizeof(DROPFILES), names.data(),
                names.size() * sizeof(wchar_t));
    GlobalUnlock(memory);
    // The handle is passed in WPARAM; nothing here frees it.
    return static_cast<HDROP>(memory);
}

// Each test gets a fresh temporary folder holding the program path, the settings file and the
// drawings.
class WinFormTest : public ::testing::Test {
  protected:
    void TearDown() override {
        // Closes a window a test left open, so each test ends with its form closed through
        // WM_CLOSE.
        if (form_ && IsWindow(form_->Handle())) Close();
    }

    // Written before Open, since the form reads its settings when it is built.
    void WriteSettings(const TFormState& st) { ASSERT_TRUE(SaveDatFile(paths_.DatFileName, st)); }
    // Output beside the sources, so that a run needs no dialog.
    void WriteBesideSettings() {
        TFormState st;
        st.SetRadioButtonFl(3, true);
        WriteSettings(st);
    }

    // Builds the form without showing it; arguments are the command line the form is started with.
    TWinForm& Open(std::vector<std::string> arguments = {}) {
        form_ = std::make_unique<TWinForm>(GetModuleHandleW(nullptr), paths_, std::move(arguments),
                                           dialogs_);
        return *form_;
    }
    // Shows the window without taking focus from the desktop, then pumps so the showing's messages
    // are handled before the test looks.
    TWinForm& OpenShown(std::vector<std::string> arguments = {}) {
        Open(std::move(arguments));
        ShowWindow(form_->Handle(), SW_SHOWNOACTIVATE);
        // Pumping is needed because the form handles posted messages only when something runs its
        // queue.
        form_->PumpMessages();
        return *form_;
    }
    void Close() {
        // Sent, so the form handles WM_CLOSE before this returns; the pump then clears what the
        // close posted.
        SendMessageW(form_->Handle(), WM_CLOSE, 0, 0);
        form_->PumpMessages();
    }

    std::string MakeFile(const char* name, std::string_view bytes = "x") {
        // The name goes through Wide so non-ASCII names reach the disk intact; the UTF-8 path is
        // returned for use in expectations.
        test::WriteBytes(std::filesystem::path(Wide(dir_.File(name))), bytes);
        return dir_.File(name);
    }
    std::string MakeDrawing(const char* name) { return MakeFile(name, test::SampleDrawingBytes()); }

    HWND Control(int id) const { return form_->Control(id); }
    std::string Text(int id) const {
        // Text longer than 1023 characters would be cut here.
        wchar_t buffer[1024] = {};
        GetWindowTextW(Control(id), buffer, 1024);
        return Narrow(buffer);
    }
    void SetText(int id, const std::string& text) {
        SetWindowTextW(Control(id), Wide(text).c_str());
    }
    bool Checked(int id) const {
        return SendMessageW(Control(id), BM_GETCHECK, 0, 0) == BST_CHECKED;
    }
    void Click(int id) { SendMessageW(Control(id), BM_CLICK, 0, 0); }
    int Selected(int id) const {
        return static_cast<int>(SendMessageW(Control(id), CB_GETCURSEL, 0, 0));
    }
    std::vector<std::string> Items(int id) const {
        std::vector<std::string> items;
        // The log is the only list box; every other id is read as a combo box.
        const bool list = id == IdListBox1;
        const int n =
            static_cast<int>(SendMessageW(Control(id), list ? LB_GETCOUNT : CB_GETCOUNT, 0, 0));
        for (int i = 0; i < n; ++i) {
            wchar_t buffer[1024] = {};
            // Each item is copied into a 1024-character buffer, so longer items would overrun it.
            SendMessageW(Control(id), list ? LB_GETTEXT : CB_GETLBTEXT, i,
                         reinterpret_cast<LPARAM>(buffer));
            items.push_back(Narrow(buffer));
        }
        return items;
    }
    std::vector<std::string> Log() const { return Items(IdListBox1); }
    int Page() const {
        return static_cast<int>(SendMessageW(Control(IdPageControl1), TCM_GETCURSEL, 0, 0));
    }
    std::string Status() const {
        wchar_t buffer[1024] = {};
        SendMessageW(Control(IdStatusBar1), SB_GETTEXTW, 0, reinterpret_cast<LPARAM>(buffer));
        return Narrow(buffer);
    }
    void Drop(const std::vector<std::string>& files) {
        // Sent, not posted: a run the drop starts has happened, or been stopped, by the time this
        // returns.
        SendMessageW(form_->Handle(), WM_DROPFILES, reinterpret_cast<WPARAM>(MakeDrop(files)), 0);
        form_->PumpMessages();
    }
    TFormState Saved() {
        TFormState saved;
        // An unreadable settings file fails the test here instead of giving defaults silently.
        EXPECT_TRUE(OpenDatFile(paths_.DatFileName, paths_.ExeFolder, saved));
        return saved;
    }

    // Declared first because paths_ is built from it; members are destroyed in reverse, so form_
    // goes before the fake dialogs and the folder.
    test::TScopedTempDir dir_;
    // The program file sits in the temporary folder, so the settings file and the program folder
    // are there too.
    TAppPaths paths_ = TAppPaths::FromProgramFile(dir_.File("velmora.exe"));
    TFakeDialogs dialogs_;
    std::unique_ptr<TWinForm> form_;
};

// The status text once any note is gone; the form may show kStatusTextShort instead when the bar
// is too narrow.
constexpr const char* kUsualStatus =
    "※保存先フォルダに同じ名前のファイルが存在する場合は名前に枝番が付きます";
// The last log line of a run stopped with Escape.
constexpr const char* kEscapeLine = "[ESC]を押しましたので中断します。";

// Walks the whole control table and checks that each shown control has its caption, items, limit
// or default value from a default TFormState.
TEST_F(WinFormTest, ControlsShowTheTableAndTheDefaults) {
    TWinForm& form = OpenShown();
    wchar_t title[256] = {};
    GetWindowTextW(form.Handle(), title, 256);
    EXPECT_EQ(Narrow(title), "Velmora Ver.1.10");
    const LONG_PTR style = GetWindowLongPtrW(form.Handle(), GWL_STYLE);
    EXPECT_FALSE(style & WS_MAXIMIZEBOX);
    EXPECT_TRUE(style & WS_MINIMIZEBOX);
    EXPECT_TRUE(style & WS_SYSMENU);
    EXPECT_TRUE(GetWindowLongPtrW(form.Handle(), GWL_EXSTYLE) & WS_EX_ACCEPTFILES);

    const TFormState defaults;
    for (const TFormControl& c : FormControls()) {
        SCOPED_TRACE(c.Name);
        // Entries of kind None are never shown, so looking them up would fail.
        if (c.Kind == TControlKind::None) continue;  // kept, never shown
        HWND control = form.Control(c.Name);
        ASSERT_NE(control, nullptr);
        const int id = GetDlgCtrlID(control);
        switch (c.Kind) {
            case TControlKind::Status:
                // Either text passes, since which one shows depends on the width of the bar.
                EXPECT_TRUE(Status() == c.Caption || Status() == kStatusTextShort) << Status();
                break;
            case TControlKind::Combo:
                if (!c.Items.empty()) {
                    EXPECT_EQ(Items(id), std::vector<std::string>(c.Items.begin(), c.Items.end()));
                    // The combo's setting is stored as its selected index, so the index is
                    // compared as text, e.g. 0 with "0".
                    EXPECT_EQ(std::to_string(Selected(id)), SettingValue(c, defaults));
                }
                break;
            case TControlKind::Pages:
                for (size_t page = 0; page < c.Items.size(); ++page) {
                    wchar_t buffer[64] = {};
                    TCITEMW item{};
                    item.mask = TCIF_TEXT;
                    item.pszText = buffer;
                    item.cchTextMax = 64;
                    SendMessageW(control, TCM_GETITEMW, page, reinterpret_cast<LPARAM>(&item));
                    EXPECT_EQ(Narrow(buffer), c.Items[page]);
                }
                break;
            case TControlKind::Edit:
                EXPECT_EQ(Text(id), SettingValue(c, defaults));
                if (c.MaxLength > 0) {
                    // A MaxLength of 0 means the edit has no limit set by the table.
                    EXPECT_EQ(SendMessageW(control, EM_GETLIMITTEXT, 0, 0), c.MaxLength);
                }
                break;
            case TControlKind::Radio:
            case TControlKind::Check:
                EXPECT_EQ(Checked(id), SettingValue(c, defaults) == "1");
                EXPECT_EQ(Text(id), c.Caption);
                break;
            case TControlKind::Label:
                // This label shows the program folder, not a caption.
                if (id == IdLabelPreFolder) {
                    EXPECT_EQ(Text(id), paths_.ExeFolder);
                    break;
                }
                [[fallthrough]];
            default:
                EXPECT_EQ(Text(id), c.Caption);
                break;
        }
    }
    EXPECT_EQ(Items(IdComboBoxSc1), (std::vector<std::string>{"Windows", "Classic"}));
    EXPECT_EQ(Selected(IdComboBoxSc1), 0);
    // Default output beside the sources, so the folder edit and its browse button are disabled.
    EXPECT_FALSE(IsWindowEnabled(Control(IdEditFl1)));
    EXPECT_FALSE(IsWindowEnabled(Control(IdButtonFl1)));
    EXPECT_FALSE(IsWindowVisible(Control(IdLabel1)));
    EXPECT_FALSE(IsWindowEnabled(Control(IdLabel1)));
    // SS_NOTIFY lets the label report clicks with STN_CLICKED, which the open-dialog test below
    // relies on.
    EXPECT_TRUE(GetWindowLongPtrW(Control(IdLabel3), GWL_STYLE) & SS_NOTIFY);
    EXPECT_TRUE(GetWindowLongPtrW(Control(IdPageControl1), GWL_STYLE) & TCS_BOTTOM);
    EXPECT_EQ(Page(), 0);
    EXPECT_TRUE(IsWindowVisible(Control(IdCheckBox1)));
    // Page 0 is the settings tab, so the log list on page 1 is hidden.
    EXPECT_FALSE(IsWindowVisible(Control(IdListBox1)));

    // Alt+L and Alt+S bring the pages to the front.
    PostMessageW(Control(IdCheckBox1), WM_SYSCHAR, L'l', 0);
    form.PumpMessages();
    EXPECT_EQ(Page(), 1);
    EXPECT_TRUE(IsWindowVisible(Control(IdListBox1)));
    EXPECT_FALSE(IsWindowVisible(Control(IdCheckBox1)));
    PostMessageW(Control(IdListBox1), WM_SYSCHAR, L's', 0);
    form.PumpMessages();
    EXPECT_EQ(Page(), 0);
}

// Starts with output beside the sources, then switches to a chosen folder and back, and checks
// that each choice enables or disables the folder controls.
TEST_F(WinFormTest, ClicksReachTheFolderChoiceTheBrowserAndTheOpenDialog) {
    WriteBesideSettings();
    const std::string a = MakeDrawing("a.jwc");
    TWinForm& form = OpenShown();
    Click(IdRadioButtonFl4);
    EXPECT_TRUE(Checked(IdRadioButtonFl4));
    EXPECT_FALSE(Checked(IdRadioButtonFl3));
    EXPECT_TRUE(IsWindowEnabled(Control(IdEditFl1)));
    EXPECT_TRUE(IsWindowEnabled(Control(IdButtonFl1)));
    dialogs_.BrowseAnswer = "C:\\出力";
    Click(IdButtonFl1);
    // The browser returned the folder without a trailing backslash, and the edit shows it with
    // one.
    EXPECT_EQ(Text(IdEditFl1), "C:\\出力\\");
    Click(IdRadioButtonFl3);
    EXPECT_FALSE(IsWindowEnabled(Control(IdEditFl1)));
    EXPECT_FALSE(IsWindowEnabled(Control(IdButtonFl1)));

    // One file, with a second field set to 2.
    dialogs_.OpenAnswer = TOpenDialogResult{{a}, 2};
    // The WM_COMMAND a click on the notifying label would send, sent straight to the form.
    SendMessageW(form.Handle(), WM_COMMAND, MAKEWPARAM(IdLabel3, STN_CLICKED),
                 reinterpret_cast<LPARAM>(Control(IdLabel3)));
    form.PumpMessages();
    ASSERT_EQ(dialogs_.OpenRequests.size(), 1u);
    // Choosing a file in the open dialog starts a run: two log lines, and the log page brought to
    // the front.
    EXPECT_EQ(Log().size(), 2u);
    EXPECT_EQ(Page(), 1);
}

// Checks that a command line runs once the window is shown, that a key press queued during a run
// stops it after the current file, and that a later run is not affected.
TEST_F(WinFormTest, DropsAndTheCommandLineRunAndEscapeStopsBetweenFiles) {
    WriteBesideSettings();
    const std::string a = MakeDrawing("a.jww");
    const std::string b = MakeDrawing("図面 b.jww");
    const std::string late = MakeDrawing("late.jww");
    // notes.txt is on the command line but leaves no log line: only a.jww is logged.
    TWinForm& form = Open({a, MakeFile("notes.txt")});
    form.PumpMessages();
    // Nothing runs while the window stays hidden.
    EXPECT_TRUE(Log().empty());
    ShowWindow(form.Handle(), SW_SHOWNOACTIVATE);
    form.PumpMessages();
    EXPECT_EQ(Page(), 1);
    // A full conversion: the input, its output path, then the completion line.
    EXPECT_EQ(Log(), (std::vector<std::string>{a, "→ " + dir_.File("a.dae"), "　…… 変換完了"}));

    // Waiting in the queue, seen when the run handles its messages after the first file: a
    // tap of Escape (released at once) and another drop.
    bool runningThen = false;
    TProbe probe;
    // Posted first, so it is handled at the run's first pump and records whether the form counts
    // itself as running then.
    probe.Post([&] { runningThen = form.Running(); });
    PostMessageW(form.Handle(), WM_KEYDOWN, VK_ESCAPE, 0);
    PostMessageW(form.Handle(), WM_KEYUP, VK_ESCAPE, 0);
    // This drop arrives during the run; late.dae never appearing shows it was not converted.
    PostMessageW(form.Handle(), WM_DROPFILES, reinterpret_cast<WPARAM>(MakeDrop({late})), 0);
    // Sent after the three posts, so they all wait in the queue until the run pumps after its
    // first file.
    Drop({a, b});

    EXPECT_TRUE(runningThen);
    const std::vector<std::string> log = Log();
    ASSERT_GE(log.size(), 2u);
    EXPECT_EQ(log.front(), a);
    EXPECT_EQ(log.back(), kEscapeLine);
    EXPECT_FALSE(FileThere(dir_.File("late.dae")));
    EXPECT_FALSE(FileThere(dir_.File("図面 b.dae")));
    // The stop belonged to that run: the next one converts, names beyond the code page too.
    Drop({b});
    EXPECT_EQ(Log()[1], "→ " + dir_.File("図面 b.dae"));
    EXPECT_EQ(Log().back(), "　…… 変換完了");
    // A file no reader takes names no output and says why.
    const std::string bad = MakeFile("bad.jww");
    Drop({bad});
    // Two lines only: the input and the failure reason, with no output line.
    EXPECT_EQ(Log(),
              (std::vector<std::string>{bad, "　…… 変換失敗（.jww ファイルではありません）"}));
}

// WM_CLOSE is posted before the drop is sent, so it waits until the run pumps after a.jww; the run
// stops before b.jww and the window then closes.
TEST_F(WinFormTest, ClosingDuringARunStopsItThenCloses) {
    WriteBesideSettings();
    const std::string a = MakeDrawing("a.jww");
    const std::string b = MakeDrawing("b.jww");
    TWinForm& form = OpenShown();
    PostMessageW(form.Handle(), WM_CLOSE, 0, 0);
    SendMessageW(form.Handle(), WM_DROPFILES, reinterpret_cast<WPARAM>(MakeDrop({a, b})), 0);
    EXPECT_TRUE(FileThere(dir_.File("a.dae")));
    EXPECT_FALSE(FileThere(dir_.File("b.dae")));
    // Handles what the stopped run left, including the destroy; the window must be gone and no
    // message box shown.
    form.PumpMessages();
    EXPECT_FALSE(IsWindow(form.Handle()));
    EXPECT_TRUE(dialogs_.Messages.empty());
}

// Dropping a file of no known kind shows a note in the status bar that returns to the usual text
// by itself.
TEST_F(WinFormTest, TheUnsupportedNoteGivesWayToTheUsualStatus) {
    OpenShown();
    Drop({MakeFile("notes.txt")});
    EXPECT_EQ(Status(), "対応していないファイルです");
    // Polls for up to 8 seconds in 50 ms steps while the note is still there; the literal checked
    // above is the value of kUnsupportedNote.
    for (int waited = 0; waited < 8000 && Status() == kUnsupportedNote; waited += 50) {
        Sleep(50);
        form_->PumpMessages();
    }
    // The long words where they fit, the short ones where they would be cut.
    EXPECT_TRUE(Status() == kUsualStatus || Status() == kStatusTextShort) << Status();
    RECT frame{};
    GetWindowRect(form_->Handle(), &frame);
    // At 1000 pixels wide the bar fits the long text, so only kUsualStatus passes.
    SetWindowPos(form_->Handle(), nullptr, 0, 0, 1000, frame.bottom - frame.top,
                 SWP_NOMOVE | SWP_NOZORDER);
    form_->PumpMessages();
    EXPECT_EQ(Status(), kUsualStatus);
}

// Only the first case, on the primary work area at a size that fits, is kept; the others open at
// the default place and size.
TEST_F(WinFormTest, AFrameOffEveryScreenOrTooSmallOpensAtTheDefaultPlaceAndSize) {
    MONITORINFO primary{};
    primary.cbSize = sizeof(primary);
    ASSERT_TRUE(GetMonitorInfoW(MonitorFromPoint({0, 0}, MONITOR_DEFAULTTOPRIMARY), &primary));
    const RECT work = primary.rcWork;
    const int x = static_cast<int>(work.left) + 60;
    const int y = static_cast<int>(work.top) + 70;
    struct {
        int x, y, w, h;
        // Whether the saved position and size are used as they are.
        bool kept;
    } const cases[] = {{x, y, 600, 540, true},
                       {100000, 100000, 480, 524, false},
                       {-5000, 40, 480, 524, false},
                       {x, y, 480, 480, false},  // the first size of versions before line types
                       {x, y, 200, 120, false}};
    const TFormState first;
    for (const auto& c : cases) {
        // x + w labels each case, e.g. 100000 + 480 gives 100480 for the off-screen case.
        SCOPED_TRACE(c.x + c.w);
        TFormState st;
        st.Fm1x = c.x;
        st.Fm1y = c.y;
        st.Fm1w = c.w;
        st.Fm1h = c.h;
        WriteSettings(st);
        TWinForm& form = Open();
        RECT frame{};
        GetWindowRect(form.Handle(), &frame);
        // A case that is not kept must not keep its position either.
        EXPECT_EQ(frame.left == c.x && frame.top == c.y, c.kept);
        EXPECT_EQ(frame.right - frame.left, c.kept ? c.w : first.Fm1w);
        EXPECT_EQ(frame.bottom - frame.top, c.kept ? c.h : first.Fm1h);
        // Never smaller than the size that holds the settings tab.
        SetWindowPos(form.Handle(), nullptr, 0, 0, 100, 100, SWP_NOMOVE | SWP_NOZORDER);
        GetWindowRect(form.Handle(), &frame);
        EXPECT_EQ(frame.right - frame.left, first.Fm1w);
        EXPECT_EQ(frame.bottom - frame.top, first.Fm1h);
        // Closed inside the loop, so the next case writes its settings before a new form reads
        // them.
        Close();
    }
}

// Changes controls through messages and checks that closing saves what they show, not what was
// loaded.
TEST_F(WinFormTest, ClosingWritesWhatTheControlsShow) {
    TFormState st;
    st.gstyle = "Classic";
    WriteSettings(st);
    TWinForm& form = OpenShown();
    // The saved style Classic is shown in its combo box at start.
    EXPECT_EQ(Text(IdComboBoxSc1), "Classic");
    Click(IdRadioButtonFl4);
    SetText(IdEditFl1, "C:\\データ\\出力\\");
    Click(IdCheckBox6);
    Click(IdCheckBox7);
    // CB_SETCURSEL sends no change notification, so these values reach the file only if the form
    // reads the controls at close.
    SendMessageW(Control(IdComboBox4), CB_SETCURSEL, 1, 0);
    SendMessageW(Control(IdComboBox1), CB_SETCURSEL, 2, 0);
    SendMessageW(Control(IdComboBox3), CB_SETCURSEL, 2, 0);
    SetText(IdEdit3, "99");
    Click(IdRadioButton7);
    // Set back to index 0, so the file must say Windows although it was loaded as Classic.
    SendMessageW(Control(IdComboBoxSc1), CB_SETCURSEL, 0, 0);
    RECT frame{};
    GetWindowRect(form.Handle(), &frame);

    Close();
    EXPECT_FALSE(IsWindow(form.Handle()));
    const TFormState saved = Saved();
    EXPECT_TRUE(saved.RadioButtonFl(4));
    EXPECT_EQ(saved.EditFl1, "C:\\データ\\出力\\");
    EXPECT_TRUE(saved.CheckBox6);
    EXPECT_TRUE(saved.CheckBox7);
    EXPECT_EQ(saved.ComboBox4, 1);
    EXPECT_EQ(saved.ComboBox1, 2);
    EXPECT_EQ(saved.ComboBox3, 2);
    EXPECT_EQ(saved.Edit3, "99");
    EXPECT_TRUE(saved.RadioButton(7));
    EXPECT_FALSE(saved.RadioButton(5));
    EXPECT_EQ(saved.gstyle, "Windows");
    // The position is saved as the frame stands at close.
    EXPECT_EQ(saved.Fm1x, frame.left);
    EXPECT_EQ(saved.Fm1y, frame.top);
    // The size is kept at 96 dots per inch: what the window had when it opened.
    EXPECT_EQ(saved.Fm1w, TFormState{}.Fm1w);
    EXPECT_EQ(saved.Fm1h, TFormState{}.Fm1h);
}

// A wide literal with the NULs inside it.
template <size_t N>
std::wstring Chars(const wchar_t (&s)[N]) {
    // N counts the literal's own closing NUL, so N - 1 keeps the embedded ones: L"\0\0" gives two
    // characters.
    return std::wstring(s, N - 1);
}

TEST(WinDialogsTest, OpenDialogFiltersAndMultipleSelection) {
    TOpenDialogRequest request;
    request.Filters = {{"図面", {"*.jww", "*.jwc"}}, {"全て", {"*"}}};
    // Names and patterns alternate, the patterns of one filter joined by semicolons, a lone *
    // written as *.*, and a second NUL ends the string.
    EXPECT_EQ(OpenFilterString(request), Chars(L"図面\0*.jww;*.jwc\0全て\0*.*\0\0"));

    struct {
        std::wstring buffer;
        std::vector<std::string> files;
    } const cases[] = {
        {Chars(L"C:\\図面\\a.jww\0\0"), {"C:\\図面\\a.jww"}},
        {Chars(L"C:\\図面\0a.jww\0b.jwc\0\0"), {"C:\\図面\\a.jww", "C:\\図面\\b.jwc"}},
        {Chars(L"C:\\\0a.jww\0\0"), {"C:\\a.jww"}},
        {Chars(L"\0\0"), {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SplitMultiSelection(c.buffer.c_str()), c.files);
}

}  // namespace
}  // namespace velmora

namespace {

// A PNG of 24-bit rows with stored (uncompressed) deflate blocks: no library needed, and the
// picture is small.
class TPngWriter {
  public:
    // Writes width × height pixels of three bytes each, rows top to bottom, and returns true once
    // the file is written.
    static bool Write(const std::string& file, int width, int height,
                      const std::vector<unsigned char>& rgb) {
        std::string raw;
        for (int y = 0; y < height; ++y) {
            // Each PNG row starts with its filter type; 0 leaves the row bytes as they are.
            raw += '\0';  // no filter
            raw.append(
                reinterpret_cast<const char*>(rgb.data()) + static_cast<size_t>(y) * width * 3,
                static_cast<size_t>(width) * 3);
        }
        // A zlib stream header with no preset dictionary, followed by stored deflate blocks.
        std::string z = "\x78\x01";
        // A stored block holds at most 65535 bytes; the at == 0 test still emits one empty block
        // when there are no rows, so the stream is never empty.
        for (size_t at = 0; at < raw.size() || at == 0; at += 65535) {
            // For 70000 raw bytes the blocks hold 65535 and 4465 bytes.
            const size_t n = std::min<size_t>(65535, raw.size() - at);
            // The first header byte is 1 only on the last block: the final-block bit with stored
            // type 0.
            z += static_cast<char>(at + n >= raw.size() ? 1 : 0);
            z += static_cast<char>(n & 0xFF);
            z += static_cast<char>(n >> 8);
            // LEN and its ones' complement NLEN, both little-endian, as a stored block requires.
            z += static_cast<char>(~n & 0xFF);
            z += static_cast<char>((~n >> 8) & 0xFF);
            z.append(raw, at, n);
        }
        // Adler-32 of the uncompressed bytes, which closes the zlib stream in big-endian order.
        uint32_t a = 1, b = 0;
        for (unsigned char c : raw) {
            a = (a + c) % 65521;
            b = (b + a) % 65521;
        }
        Put32(z, (b << 16) | a);
        std::string header;
        Put32(header, static_cast<uint32_t>(width));
        Put32(header, static_cast<uint32_t>(height));
        // Bit depth 8 and colour type 2 (truecolour RGB), then compression, filter and interlace
        // methods all 0.
        header += std::string("\x08\x02\x00\x00\x00", 5);
        std::string png = "\x89PNG\r\n\x1a\n";
        Chunk(png, "IHDR", header);
        Chunk(png, "IDAT", z);
        // IEND carries no data, so its chunk is the length 0, the type and the CRC of the type
        // alone.
        Chunk(png, "IEND", "");
        velmora::test::WriteBytes(std::filesystem::path(velmora::Wide(file)), png);
        return true;
    }

  private:
    // Big-endian, as PNG and zlib store their 32-bit fields.
    static void Put32(std::string& out, uint32_t v) {
        for (int shift = 24; shift >= 0; shift -= 8)
            out += static_cast<char>((v >> shift) & 0xFF);
    }
    static void Chunk(std::string& out, const char* type, const std::string& data) {
        Put32(out, static_cast<uint32_t>(data.size()));
        // The CRC covers the chunk type and data but not the length.
        const std::string body = type + data;
        uint32_t crc = 0xFFFFFFFFu;
        for (unsigned char c : body) {
            crc ^= c;
            for (int k = 0; k < 8; ++k)
                crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
        }
        out += body;
        // The final XOR completes the CRC-32 started at all ones.
        Put32(out, crc ^ 0xFFFFFFFFu);
    }
};

// Shows a fresh window with the default settings and saves what the screen shows of it.
// size: "WxH", the frame the window is given once shown (as a user would drag it); empty
// keeps the size of a first start.
int Screenshot(const std::string& file, const std::string& size) {
    using namespace velmora;
    test::TScopedTempDir dir;
    TSystemDialogs dialogs;
    // The real system dialogs are used, though nothing here opens one.
    TWinForm form(GetModuleHandleW(nullptr), TAppPaths::FromProgramFile(dir.File("velmora.exe")),
                  {}, dialogs);
    HWND hwnd = form.Handle();
    // Moves the window to (20, 20) and keeps its size.
    SetWindowPos(hwnd, HWND_TOP, 20, 20, 0, 0, SWP_NOSIZE);
    ShowWindow(hwnd, SW_SHOW);
    // Twenty rounds of pumping, painting and 50 ms waits give the window about a second to draw.
    for (int i = 0; i < 20; ++i) {
        form.PumpMessages();
        UpdateWindow(hwnd);
        Sleep(50);
        // The resize comes halfway, so the window has ten more rounds to lay out and repaint at
        // the new size.
        if (i == 10 && size.find('x') != std::string::npos) {
            // atoi stops at the x, so "800x600" gives 800 here and, from just past the x, 600 for
            // the height.
            SetWindowPos(hwnd, nullptr, 0, 0, std::atoi(size.c_str()),
                         std::atoi(size.c_str() + size.find('x') + 1), SWP_NOMOVE | SWP_NOZORDER);
        }
    }
    RECT r{};
    GetWindowRect(hwnd, &r);
    const int w = r.right - r.left;
    const int h = r.bottom - r.top;
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = w;
    // A negative height makes the DIB top-down, so its rows match the order the PNG writer
    // expects.
    info.bmiHeader.biHeight = -h;  // top-down
    info.bmiHeader.biPlanes = 1;
    // 32 bits per pixel keeps each row a whole number of four-byte pixels, with no padding to
    // skip.
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    const HGDIOBJ old = SelectObject(memory, bitmap);
    // Copies what the screen shows at the window's frame, so anything covering the window is in
    // the picture.
    BitBlt(memory, 0, 0, w, h, screen, r.left, r.top, SRCCOPY);
    // Makes sure the copy has reached the DIB bits before they are read.
    GdiFlush();
    std::vector<unsigned char> rgb(static_cast<size_t>(w) * h * 3);
    const auto* bgra = static_cast<const unsigned char*>(bits);
    for (size_t i = 0; i < static_cast<size_t>(w) * h; ++i) {
        // The DIB stores blue, green, red and an unused byte; the PNG wants red, green, blue.
        rgb[i * 3] = bgra[i * 4 + 2];
        rgb[i * 3 + 1] = bgra[i * 4 + 1];
        rgb[i * 3 + 2] = bgra[i * 4];
    }
    SelectObject(memory, old);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    // Closed before the PNG is written, since only the copied pixels are needed.
    SendMessageW(hwnd, WM_CLOSE, 0, 0);
    return TPngWriter::Write(file, w, h, rgb) ? 0 : 1;
}

}  // namespace

// With --screenshot=FILE the program only shows a fresh window and saves its picture as PNG
// (--screenshot-size=WxH resizes it first)
// (run it on a display: tools/windows-screenshot.sh).
int main(int argc, char** argv) {
    // Read in a first pass, so --screenshot-size counts whether it comes before or after
    // --screenshot.
    std::string size;
    for (int i = 1; i < argc; ++i) {
        // 18 is the length of "--screenshot-size=", so size is what follows the equals sign.
        if (std::strncmp(argv[i], "--screenshot-size=", 18) == 0) size = argv[i] + 18;
    }
    for (int i = 1; i < argc; ++i) {
        // 13 is the length of "--screenshot="; the first such argument takes the picture and no
        // test runs.
        if (std::strncmp(argv[i], "--screenshot=", 13) == 0) return Screenshot(argv[i] + 13, size);
    }
    // Without a screenshot argument the program runs the tests, and gtest reads its own flags from
    // the arguments.
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
