#pragma once

#ifdef _WIN32

#include <windows.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/AppPaths.h"
#include "app/FormController.h"
#include "app/FormState.h"
#include "app/FormTable.h"
#include "win/WinDialogs.h"
#include "win/WinSupport.h"

namespace velmora {

// The control ids of the window; tests find the controls by them.
enum TControlId : int {
    IdGroupBoxFold = 100,
    IdRadioButtonFl1,  // .. IdRadioButtonFl1 + 4 = RadioButtonFl5
    IdRadioButtonFl2,
    IdRadioButtonFl3,
    IdRadioButtonFl4,
    IdRadioButtonFl5,
    IdEditFl1,
    IdButtonFl1,
    IdLabelPreFolder,
    IdLabel2,
    IdLabel3,
    IdLabel1,
    IdPageControl1,
    IdLabel7,
    IdComboBoxSc1,
    IdLabel8,
    IdGroupBox2,
    IdCheckBox1,  // .. IdCheckBox1 + 6 = CheckBox7
    IdCheckBox2,
    IdCheckBox3,
    IdCheckBox4,
    IdCheckBox5,
    IdCheckBox6,
    IdCheckBox7,
    IdLabel15,
    IdComboBox4,
    IdLabel4,
    IdComboBox1,
    IdLabel5,
    IdComboBox2,
    IdLabel6,
    IdEdit2,
    IdLabel14,
    IdComboBox3,
    IdGroupBox3,
    IdRadioButton5,  // .. IdRadioButton5 + 2 = RadioButton7
    IdRadioButton6,
    IdRadioButton7,
    IdEdit3,
    IdLabel9,
    IdLabel11,
    IdEdit4,
    IdLabel10,
    IdEdit5,
    IdLabel12,
    IdEdit6,
    IdLabel13,
    IdEdit7,
    IdListBox1,
    IdStatusBar1,
    IdCheckBox8,
    IdCheckBox9,
    IdComboBox5,
    IdEdit8,
    IdLabel16,
    IdLabel17,
    IdComboBox6,
};

// The styles the window offers: the system's own look, and the look without themes.
inline constexpr const char* kClassicStyle = "Classic";
std::vector<std::string> WinStyles();

// The main window on plain Win32. Like the Qt window it draws the controls of FormTable.h and
// forwards its events to TFormController, which makes every decision: drops, the open dialog
// and the command line all end in its intake. The log is ListBox1, the log page is page 1 of
// PageControl1, and the modal dialogs go through IWinDialogs.
class TWinForm final : private IFormView {
  public:
    // Creating the window creates the working folder, reads the settings file, applies the
    // saved style and places the window (hidden). arguments are converted when it is first
    // shown. dialogs must outlive the window.
    TWinForm(HINSTANCE instance, TAppPaths paths, std::vector<std::string> arguments,
             IWinDialogs& dialogs);
    ~TWinForm() override;
    TWinForm(const TWinForm&) = delete;
    TWinForm& operator=(const TWinForm&) = delete;

    HWND Handle() const { return hwnd_; }
    HWND Control(int id) const { return GetDlgItem(hwnd_, id); }
    // The control of that name in FormControls(); nullptr when the window has none.
    HWND Control(std::string_view name) const { return Control(IdOf(name)); }
    // Whether a run is going on; drops and clicks on Label3 are refused meanwhile.
    bool Running() const { return controller_.Running(); }
    // The program ends its message loop when the window is gone.
    void QuitWhenDestroyed() { quitOnDestroy_ = true; }

    // Handles every message waiting for this thread, as the message loop would.
    void PumpMessages();
    // What the message loop does with one message: keyboard interface, Escape, then dispatch.
    void TranslateAndDispatch(MSG& msg);

  private:
    static LRESULT CALLBACK WndProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
    LRESULT HandleMessage(UINT msg, WPARAM wp, LPARAM lp);

    // Message handlers.
    void OnCreate(HWND hwnd);
    void OnShowWindow(bool shown);
    void OnCommand(int id, int code);
    void OnNotify(const NMHDR& header);
    void OnDropFiles(HDROP drop);
    void OnClose();
    void OnSize();
    void OnGetMinMaxInfo(MINMAXINFO& info) const;
    // Whether text fits in one line of the control id with the window's font.
    bool TextFits(int id, const std::wstring& text) const;
    // Shows status_ in the status bar, fitted to its width.
    void DrawStatus();
    void OnDpiChanged(UINT dpi, const RECT& suggested);
    void OnTimer(UINT_PTR timer);
    // Alt with a letter of a caption: true when the window took it.
    bool OnMnemonic(wchar_t key);
    LRESULT OnCtlColorStatic(HDC dc, HWND control);
    bool OnSetCursor(HWND control);

    void CreateControls();
    void ApplyFonts();
    void ShowPage(int page);
    int Scale(int pixels) const;
    // The id of the control of that name; 0 when there is none.
    static int IdOf(std::string_view name);

    std::string Text(int id) const;
    void SetText(int id, const std::string& text);
    std::string StatusText() const;
    bool Checked(int id) const;
    void SetChecked(int id, bool checked);
    // The control id of a setting's row: its value as SettingValue writes it, nullopt for a row
    // that holds no setting (or a list of names with nothing chosen); and setting it.
    std::optional<std::string> ControlValue(int id, const TFormControl& row) const;
    void SetControlValue(int id, const TFormControl& row, const std::string& value);

    // IFormView
    void ControlsToState(TFormState& st) const override;
    void StateToControls(const TFormState& st) override;
    std::string Text(std::string_view name) const override;
    void SetText(std::string_view name, const std::string& text) override;
    void SetEnabled(std::string_view name, bool enabled) override;
    void SetItems(std::string_view name, const std::vector<std::string>& items) override;
    void ShowStatus(const std::string& text) override;
    void ShowMessage(const std::string& text) override;
    std::optional<TOpenDialogResult> OpenFiles(const TOpenDialogRequest& request) override;
    std::optional<std::string> BrowseForFolder(const std::string& startFolder,
                                               const std::string& caption) override;
    std::string DesktopFolder() override;
    std::string DocumentsFolder() override;
    void ProcessEvents() override;
    void ClearLog() override;
    void AddLog(const std::string& line) override;
    void ShowLogPage() override;
    std::vector<std::string> Styles() override;
    bool ApplyStyle(const std::string& style) override;
    void PlaceWindow(const TFormState& st) override;
    void AcceptDrops() override;
    void CloseLater() override;

    HINSTANCE instance_;
    IWinDialogs& dialogs_;
    TFormController controller_;

    HWND hwnd_ = nullptr;
    UINT dpi_ = USER_DEFAULT_SCREEN_DPI;
    TFont font_;
    std::string status_;  // the status text asked for; empty for the usual one
    TFont linkFont_;
    TFont logFont_;
    bool shown_ = false;
    bool quitOnDestroy_ = false;
};

}  // namespace velmora

#endif
