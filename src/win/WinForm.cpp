/*
 * The desktop program's window on Windows. It builds every control from kControls, a table that
 * gives each row of the shared form table (FormControls) a place in pixels at 96 dots per inch,
 * and it scales, anchors and shows those controls page by page. WndProc links the HWND to its
 * TWinForm through GWLP_USERDATA at WM_NCCREATE and passes messages to HandleMessage, which routes
 * user actions to controller_. The controller reads and writes the controls through
 * ControlsToState, StateToControls and the name-based setters. The controls exist before
 * controller_.FormCreate runs, the command-line run waits for the posted first-show message, and
 * ProcessEvents keeps messages flowing while a run is busy.
 */
#ifdef _WIN32

#include "win/WinForm.h"

// After windows.h, which they build on.
#include <commctrl.h>
#include <imm.h>
#include <shellapi.h>
#include <uxtheme.h>

#include <algorithm>
#include <initializer_list>
#include <stdexcept>
#include <utility>

#include "app/FormRules.h"
#include "app/FormTable.h"
#include "app/Settings.h"
#include "util/Func2.h"
#include "util/platform/Os.h"

namespace velmora {

namespace {

// Registered once per process; a later TWinForm reuses the class, because a second
// RegisterClassExW fails harmlessly.
constexpr const wchar_t* kClassName = L"VelmoraForm1";
// Posted at the first showing: the command-line run starts once the window is on screen.
constexpr UINT kMsgFormShow = WM_APP + 1;
// The only timer the window sets; OnTimer ignores every other id.
constexpr UINT_PTR kNoteTimer = 1;

// Which page of PageControl1 shows a control.
constexpr int kEveryPage = -1;
// Created hidden with a zero size: OnSize skips it and ShowPage never shows it.
constexpr int kNever = -2;
// Tab indices of PageControl1. They equal the order of its Items, because CreateControls inserts
// each caption at its own index and TCM_SETCURSEL and TCN_SELCHANGE use that index directly.
constexpr int kSettingsPage = 0;
constexpr int kLogPage = 1;

// How a control follows the window when it is resized.
constexpr int kFixed = 0;
// Anchor bits, combined with |, as in kWiden | kLengthen for the log list and the page control.
constexpr int kWiden = 1;      // the right edge follows
constexpr int kLengthen = 2;   // the bottom edge follows
constexpr int kKeepRight = 4;  // the whole control follows the right edge

// Where the window puts a control of the shared table.
struct TControlDef {
    // The child window id. WM_COMMAND reports it, and Control(id) and the name lookups go through
    // it.
    int Id;
    // Shared dereferences the lookup without a check, so every name here must exist in
    // FormControls.
    const char* Name;  // in FormControls(), which gives its kind and caption
    // Each value is scaled by Scale. At 120 dpi, for example, X = 124 becomes 155. A combo box's H
    // of 200 includes its dropped-down list.
    int X, Y, W, H;    // pixels at 96 dots per inch in a client area of 473 × 501
    // kEveryPage, kNever or a tab index. ShowPage toggles only the rows with a tab index.
    int Page;
    // Read by OnSize, which adds the growth of the client area to the width, the left edge or the
    // height.
    int Anchor;
    // ORed with WS_CHILD, the visibility bit and the style that ClassOf gives the control's kind.
    DWORD Style;  // beyond what the kind gives
};

// Every control of the window, in tab order. The group boxes and the page control come last:
// they lie beneath the controls they frame.
constexpr TControlDef kControls[] = {
    {IdRadioButtonFl1, "RadioButtonFl1", 14, 22, 104, 18, kEveryPage, kFixed,
     WS_GROUP | WS_TABSTOP},
    {IdRadioButtonFl2, "RadioButtonFl2", 124, 22, 128, 18, kEveryPage, kFixed, 0},
    {IdRadioButtonFl3, "RadioButtonFl3", 258, 22, 160, 18, kEveryPage, kFixed, 0},
    {IdRadioButtonFl4, "RadioButtonFl4", 14, 44, 104, 18, kEveryPage, kFixed, 0},
    {IdRadioButtonFl5, "RadioButtonFl5", 14, 66, 104, 18, kEveryPage, kFixed, 0},
    {IdEditFl1, "EditFl1", 124, 42, 284, 21, kEveryPage, kWiden, WS_GROUP | WS_TABSTOP},
    {IdButtonFl1, "ButtonFl1", 412, 41, 52, 23, kEveryPage, kKeepRight, WS_TABSTOP},
    {IdLabelPreFolder, "LabelPreFolder", 124, 67, 340, 16, kEveryPage, kWiden, SS_PATHELLIPSIS},
    {IdLabel2, "Label2", 8, 98, 457, 16, kEveryPage, kWiden, 0},
    {IdLabel3, "Label3", 8, 116, 457, 16, kEveryPage, kWiden, SS_CENTER | SS_NOTIFY},
    {IdLabel1, "Label1", 0, 0, 0, 0, kNever, kFixed, 0},
    {IdLabel7, "Label7", 14, 150, 106, 16, kSettingsPage, kFixed, 0},
    {IdComboBoxSc1, "ComboBoxSc1", 122, 146, 130, 200, kSettingsPage, kFixed, WS_TABSTOP},
    {IdLabel8, "Label8", 260, 150, 200, 16, kSettingsPage, kFixed, 0},
    {IdCheckBox1, "CheckBox1", 20, 190, 136, 18, kSettingsPage, kFixed, WS_GROUP | WS_TABSTOP},
    {IdCheckBox2, "CheckBox2", 158, 190, 150, 18, kSettingsPage, kFixed, WS_TABSTOP},
    {IdCheckBox3, "CheckBox3", 310, 190, 150, 18, kSettingsPage, kFixed, WS_TABSTOP},
    {IdCheckBox4, "CheckBox4", 20, 210, 136, 18, kSettingsPage, kFixed, WS_TABSTOP},
    {IdCheckBox5, "CheckBox5", 158, 210, 150, 18, kSettingsPage, kFixed, WS_TABSTOP},
    {IdCheckBox6, "CheckBox6", 310, 210, 150, 18, kSettingsPage, kFixed, WS_TABSTOP},
    {IdCheckBox7, "CheckBox7", 20, 232, 136, 18, kSettingsPage, kFixed, WS_TABSTOP},
    {IdLabel15, "Label15", 158, 233, 116, 16, kSettingsPage, kFixed, 0},
    {IdComboBox4, "ComboBox4", 276, 229, 100, 200, kSettingsPage, kFixed, WS_TABSTOP},
    {IdCheckBox8, "CheckBox8", 20, 254, 136, 18, kSettingsPage, kFixed, WS_TABSTOP},
    {IdLabel17, "Label17", 158, 255, 36, 16, kSettingsPage, kFixed, 0},
    {IdComboBox6, "ComboBox6", 196, 251, 130, 200, kSettingsPage, kFixed, WS_TABSTOP},
    {IdCheckBox9, "CheckBox9", 20, 276, 136, 18, kSettingsPage, kFixed, WS_TABSTOP},
    {IdComboBox5, "ComboBox5", 158, 273, 80, 200, kSettingsPage, kFixed, WS_TABSTOP},
    {IdEdit8, "Edit8", 242, 274, 48, 21, kSettingsPage, kFixed, WS_TABSTOP},
    {IdLabel16, "Label16", 294, 277, 80, 16, kSettingsPage, kFixed, 0},
    {IdLabel4, "Label4", 14, 310, 130, 16, kSettingsPage, kFixed, 0},
    {IdComboBox1, "ComboBox1", 146, 306, 80, 200, kSettingsPage, kFixed, WS_TABSTOP},
    {IdLabel5, "Label5", 234, 310, 116, 16, kSettingsPage, kFixed, 0},
    {IdComboBox2, "ComboBox2", 352, 306, 60, 200, kSettingsPage, kFixed, WS_TABSTOP},
    {IdLabel6, "Label6", 14, 336, 130, 16, kSettingsPage, kFixed, 0},
    {IdEdit2, "Edit2", 146, 333, 80, 21, kSettingsPage, kFixed, WS_TABSTOP},
    {IdLabel14, "Label14", 234, 336, 62, 16, kSettingsPage, kFixed, 0},
    {IdComboBox3, "ComboBox3", 298, 332, 162, 200, kSettingsPage, kFixed, WS_TABSTOP},
    {IdRadioButton5, "RadioButton5", 20, 378, 238, 18, kSettingsPage, kFixed,
     WS_GROUP | WS_TABSTOP},
    {IdRadioButton6, "RadioButton6", 20, 400, 238, 18, kSettingsPage, kFixed, 0},
    {IdRadioButton7, "RadioButton7", 20, 422, 238, 18, kSettingsPage, kFixed, 0},
    {IdEdit3, "Edit3", 278, 376, 40, 21, kSettingsPage, kFixed, WS_GROUP | WS_TABSTOP},
    {IdLabel9, "Label9", 322, 379, 88, 16, kSettingsPage, kFixed, 0},
    {IdLabel11, "Label11", 260, 401, 16, 16, kSettingsPage, kFixed, 0},
    {IdEdit4, "Edit4", 278, 398, 40, 21, kSettingsPage, kFixed, WS_TABSTOP},
    {IdLabel10, "Label10", 322, 401, 88, 16, kSettingsPage, kFixed, 0},
    {IdEdit5, "Edit5", 414, 398, 40, 21, kSettingsPage, kFixed, WS_TABSTOP},
    {IdLabel12, "Label12", 260, 423, 16, 16, kSettingsPage, kFixed, 0},
    {IdEdit6, "Edit6", 278, 420, 40, 21, kSettingsPage, kFixed, WS_TABSTOP},
    {IdLabel13, "Label13", 322, 423, 88, 16, kSettingsPage, kFixed, 0},
    {IdEdit7, "Edit7", 414, 420, 40, 21, kSettingsPage, kFixed, WS_TABSTOP},
    {IdListBox1, "ListBox1", 8, 142, 457, 310, kLogPage, kWiden | kLengthen, WS_TABSTOP},
    {IdStatusBar1, "StatusBar1", 0, 0, 0, 0, kEveryPage, kFixed, 0},
    {IdGroupBoxFold, "GroupBoxFold", 4, 4, 465, 86, kEveryPage, kWiden, 0},
    {IdGroupBox2, "GroupBox2", 10, 172, 452, 128, kSettingsPage, kFixed, 0},
    {IdGroupBox3, "GroupBox3", 10, 360, 452, 86, kSettingsPage, kFixed, 0},
    {IdPageControl1, "PageControl1", 4, 136, 465, 342, kEveryPage, kWiden | kLengthen,
     TCS_BOTTOM | WS_TABSTOP},
};

// Looks the row up by name on every call; the result is used for the kind, caption, items and
// setting type.
const TFormControl& Shared(const TControlDef& d) {
    return *FindFormControl(d.Name);
}

// The Win32 class and the base styles that one kind of control is created with.
struct TWindowClass {
    const wchar_t* Name;
    DWORD Style;
    DWORD ExStyle;
};

// Maps each shared kind to a system class. A Link is a plain static; Label3 becomes clickable only
// through the SS_NOTIFY in its own row.
TWindowClass ClassOf(TControlKind kind) {
    switch (kind) {
        case TControlKind::Group:
            return {L"BUTTON", BS_GROUPBOX, 0};
        case TControlKind::Radio:
            return {L"BUTTON", BS_AUTORADIOBUTTON, 0};
        case TControlKind::Check:
            return {L"BUTTON", BS_AUTOCHECKBOX, 0};
        case TControlKind::Edit:
            return {L"EDIT", ES_AUTOHSCROLL, WS_EX_CLIENTEDGE};
        case TControlKind::Button:
            return {L"BUTTON", BS_PUSHBUTTON, 0};
        case TControlKind::Label:
        case TControlKind::Link:
            return {L"STATIC", SS_LEFT | SS_NOPREFIX, 0};
        case TControlKind::Combo:
            // A drop-down list: the user can only pick an item, so ControlValue reads an index or
            // an item's text and never free typing.
            return {L"COMBOBOX", CBS_DROPDOWNLIST | WS_VSCROLL, 0};
        case TControlKind::Pages:
            return {WC_TABCONTROLW, 0, 0};
        case TControlKind::List:
            return {L"LISTBOX", WS_VSCROLL | WS_HSCROLL | LBS_NOINTEGRALHEIGHT | LBS_NOTIFY,
                    WS_EX_CLIENTEDGE};
        case TControlKind::Status:
            return {STATUSCLASSNAMEW, SBARS_SIZEGRIP, 0};
        case TControlKind::None:  // the window lays out no such row
            break;
    }
    // The None kind, or any kind without a case, ends up as a styleless static.
    return {L"STATIC", 0, 0};
}

// EnumDisplayMonitors callback. It converts each monitor's rectangle into x, y, width and height,
// and returns TRUE so that the enumeration goes on to the next monitor.
BOOL CALLBACK CollectMonitor(HMONITOR, HDC, LPRECT rect, LPARAM data) {
    auto* screens = reinterpret_cast<std::vector<TScreenRect>*>(data);
    screens->push_back({rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top});
    return TRUE;
}

// Empty theme names turn visual styles off for the child; used by the classic style.
BOOL CALLBACK UnthemeChild(HWND child, LPARAM) {
    SetWindowTheme(child, L"", L"");
    return TRUE;
}

// A negative height asks for the character height rather than the cell height, scaled to the
// window's dpi. For example, 12 pixels at 120 dpi gives -MulDiv(12, 120, 96) = -15.
TFont MakeFont(int pixels, UINT dpi, bool underline) {
    return TFont(CreateFontW(-MulDiv(pixels, static_cast<int>(dpi), USER_DEFAULT_SCREEN_DPI), 0, 0,
                             0, FW_NORMAL, FALSE, underline ? TRUE : FALSE, FALSE, SHIFTJIS_CHARSET,
                             OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                             FIXED_PITCH | FF_MODERN, Wide(kFontFace).c_str()));
}

}  // namespace

// The default look comes first; ApplyStyle acts only on the classic one.
std::vector<std::string> WinStyles() {
    return {kDefaultStyle, kClassicStyle};
}

// controller_ receives *this before the window exists, so it must not touch controls until
// FormCreate at the end of this constructor.
TWinForm::TWinForm(HINSTANCE instance, TAppPaths paths, std::vector<std::string> arguments,
                   IWinDialogs& dialogs)
    : instance_(instance),
      dialogs_(dialogs),
      controller_(*this, std::move(paths), std::move(arguments)) {
    // The tab control and the status bar classes must be registered before CreateControls makes
    // them.
    INITCOMMONCONTROLSEX icc{sizeof(icc), ICC_STANDARD_CLASSES | ICC_TAB_CLASSES | ICC_BAR_CLASSES};
    InitCommonControlsEx(&icc);
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof(wc);
    // Controls anchored to the right and bottom move on every size: the whole window repaints,
    // or their old places stay drawn.
    wc.style = CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = WndProc;
    wc.hInstance = instance_;
    // The application icon, resource 1 of this module.
    wc.hIcon = LoadIconW(instance_, MAKEINTRESOURCEW(1));
    wc.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));  // IDC_ARROW
    // A system colour index plus one is the documented way to name a system brush as a class
    // background.
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    wc.lpszClassName = kClassName;
    RegisterClassExW(&wc);  // already registered by an earlier window: fine

    constexpr DWORD style =
        WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_THICKFRAME;
    // `this` travels as the creation parameter. WndProc stores it at WM_NCCREATE, and WM_CREATE
    // builds every control inside this call, so hwnd_ and the controls exist once it returns.
    CreateWindowExW(WS_EX_CONTROLPARENT, kClassName,
                    Wide("Velmora Ver." VELMORA_VERSION_LINE).c_str(), style, CW_USEDEFAULT,
                    CW_USEDEFAULT, kClientWidth, kClientHeight, nullptr, nullptr, instance_, this);
    // hwnd_ is set only by WndProc, so it is still null when the window never reached WM_NCCREATE.
    if (hwnd_ == nullptr) throw std::runtime_error("the window could not be created");
    // The client area the form was designed for, before the settings move and size it.
    RECT frame{0, 0, Scale(kClientWidth), Scale(kClientHeight)};
    // Turns the designed client size into a frame size at the window's dpi, with its caption and
    // borders; the window was created with the unscaled size.
    AdjustWindowRectExForDpi(&frame, style, FALSE, WS_EX_CONTROLPARENT, dpi_);
    SetWindowPos(hwnd_, nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    // Runs once the window and all its controls exist, so the controller can load its settings
    // into them.
    controller_.FormCreate();
}

// WM_NCDESTROY clears hwnd_, so a window already destroyed by OnClose is not destroyed twice.
TWinForm::~TWinForm() {
    if (hwnd_ != nullptr) DestroyWindow(hwnd_);
}

LRESULT CALLBACK TWinForm::WndProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_NCCREATE) {
        auto* form = static_cast<TWinForm*>(reinterpret_cast<CREATESTRUCTW*>(lp)->lpCreateParams);
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(form));
        form->hwnd_ = hwnd;
    }
    // Messages that arrive before WM_NCCREATE, and after WM_NCDESTROY, find no form and get
    // default handling.
    auto* form = reinterpret_cast<TWinForm*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (form == nullptr) return DefWindowProcW(hwnd, msg, wp, lp);
    // Unlinks the form so that no later message reaches it; the cleared hwnd_ tells the destructor
    // and TranslateAndDispatch that the window is gone.
    if (msg == WM_NCDESTROY) {
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
        form->hwnd_ = nullptr;
        return DefWindowProcW(hwnd, msg, wp, lp);
    }
    return form->HandleMessage(msg, wp, lp);
}

// A case that returns 0 handles the message fully; a case that breaks still lets DefWindowProcW do
// its default work.
LRESULT TWinForm::HandleMessage(UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
        case WM_CREATE:
            OnCreate(hwnd_);
            return 0;
        case WM_SHOWWINDOW:
            OnShowWindow(wp != FALSE);
            break;
        case kMsgFormShow:
            // shown_ makes the controller's FormShow run only once, even if several show messages
            // were posted.
            if (!shown_) {
                shown_ = true;
                controller_.FormShow();
            }
            return 0;
        case WM_COMMAND:
            OnCommand(LOWORD(wp), HIWORD(wp));
            return 0;
        case WM_NOTIFY:
            OnNotify(*reinterpret_cast<const NMHDR*>(lp));
            return 0;
        case WM_DROPFILES:
            OnDropFiles(reinterpret_cast<HDROP>(wp));
            return 0;
        case WM_KEYDOWN:
        case WM_KEYUP:
            // Catches Escape only while the window itself has the focus; TranslateAndDispatch
            // catches it in the children too.
            if (wp == VK_ESCAPE) controller_.EscapeKey(msg == WM_KEYDOWN);
            return 0;
        case WM_ACTIVATEAPP:
            // The release of a key held while another program took the focus never arrives.
            if (wp == FALSE) controller_.EscapeKey(false);
            return 0;
        case WM_CLOSE:
            OnClose();
            return 0;
        case WM_DESTROY:
            // Only a form told to end the program posts WM_QUIT; otherwise the message loop goes
            // on.
            if (quitOnDestroy_) PostQuitMessage(0);
            return 0;
        case WM_SIZE:
            OnSize();
            return 0;
        case WM_GETMINMAXINFO:
            OnGetMinMaxInfo(*reinterpret_cast<MINMAXINFO*>(lp));
            return 0;
        case WM_DPICHANGED:
            OnDpiChanged(HIWORD(wp), *reinterpret_cast<const RECT*>(lp));
            return 0;
        case WM_TIMER:
            OnTimer(wp);
            return 0;
        case WM_CTLCOLORSTATIC:
            return OnCtlColorStatic(reinterpret_cast<HDC>(wp), reinterpret_cast<HWND>(lp));
        case WM_SETCURSOR:
            // TRUE stops the default handling from putting the arrow back over the link.
            if (OnSetCursor(reinterpret_cast<HWND>(wp))) return TRUE;
            break;
        default:
            break;
    }
    return DefWindowProcW(hwnd_, msg, wp, lp);
}

// Called during CreateWindowExW. dpi_ is read first because the fonts and every Scale depend on
// it.
void TWinForm::OnCreate(HWND hwnd) {
    hwnd_ = hwnd;
    dpi_ = GetDpiForWindow(hwnd_);
    CreateControls();
}

void TWinForm::CreateControls() {
    // Table order is creation order and therefore tab order. Every control starts at size zero
    // until OnSize places it.
    for (const TControlDef& d : kControls) {
        const TWindowClass wc = ClassOf(Shared(d).Kind);
        const DWORD visible = d.Page == kNever ? 0 : WS_VISIBLE;
        // The control id is passed in the menu argument, as the system expects for child windows.
        CreateWindowExW(wc.ExStyle, wc.Name, Wide(Shared(d).Caption).c_str(),
                        WS_CHILD | WS_CLIPSIBLINGS | visible | wc.Style | d.Style, 0, 0, 0, 0,
                        hwnd_, reinterpret_cast<HMENU>(static_cast<INT_PTR>(d.Id)), instance_,
                        nullptr);
    }
    // Beneath everything, in this order: the frames, then the pages they sit on.
    for (int id : {IdGroupBoxFold, IdGroupBox2, IdGroupBox3, IdPageControl1})
        SetWindowPos(Control(id), HWND_BOTTOM, 0, 0, 0, 0,
                     SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    // Label1 is never shown; disabling it also keeps it out of keyboard navigation.
    EnableWindow(Control(IdLabel1), FALSE);

    // A freshly made state holds the first-start defaults, which fill the number edits before any
    // settings are loaded.
    const TFormState defaults;
    for (const TControlDef& d : kControls) {
        const TFormControl& shared = Shared(d);
        if (shared.Kind == TControlKind::Combo) {
            // Added in table order, so the index of an item is the index stored for its setting.
            for (const char* item : shared.Items)
                SendMessageW(Control(d.Id), CB_ADDSTRING, 0,
                             reinterpret_cast<LPARAM>(Wide(item).c_str()));
        } else if (shared.Kind == TControlKind::Pages) {
            for (size_t page = 0; page < shared.Items.size(); ++page) {
                std::wstring caption = Wide(shared.Items[page]);
                TCITEMW item{};
                item.mask = TCIF_TEXT;
                item.pszText = caption.data();
                // The tab's index is the page number that ShowPage and kSettingsPage and kLogPage
                // use.
                SendMessageW(Control(d.Id), TCM_INSERTITEMW, page, reinterpret_cast<LPARAM>(&item));
            }
        } else if (shared.Kind == TControlKind::Edit && shared.MaxLength > 0) {
            // Numbers only: no input method, and short.
            SendMessageW(Control(d.Id), EM_SETLIMITTEXT, shared.MaxLength, 0);
            // A null input context turns the input method off for this edit, so only plain digits
            // are typed.
            ImmAssociateContext(Control(d.Id), nullptr);
            SetText(d.Id, SettingValue(shared, defaults));
        }
    }
    // ApplyFonts ends with OnSize, which places every control; ShowPage then hides the log page's
    // controls.
    ShowStatus("");
    ApplyFonts();
    ShowPage(kSettingsPage);
}

// The stored position is used in physical pixels as it is. The stored size is in 96-dpi pixels and
// is scaled to the current dpi before StoredFrameUsable tests it against the monitors.
void TWinForm::PlaceWindow(const TFormState& st) {
    std::vector<TScreenRect> screens;
    EnumDisplayMonitors(nullptr, nullptr, CollectMonitor, reinterpret_cast<LPARAM>(&screens));
    // The size is kept in pixels at 96 dots per inch, so it means the same on every monitor.
    const TFormState defaults;
    if (StoredFrameUsable({st.Fm1x, st.Fm1y, Scale(st.Fm1w), Scale(st.Fm1h)}, screens,
                          Scale(defaults.Fm1w), Scale(defaults.Fm1h))) {
        // The stored frame passed the test, so it is applied whole.
        SetWindowPos(hwnd_, nullptr, st.Fm1x, st.Fm1y, Scale(st.Fm1w), Scale(st.Fm1h),
                     SWP_NOZORDER | SWP_NOACTIVATE);
        return;
    }
    // Where the system puts a new window, with the size of a first start.
    SetWindowPos(hwnd_, nullptr, 0, 0, Scale(defaults.Fm1w), Scale(defaults.Fm1h),
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void TWinForm::OnGetMinMaxInfo(MINMAXINFO& info) const {
    // The size of a first start holds the whole settings tab; smaller, its controls would
    // leave the window.
    const TFormState defaults;
    // Scaled, so the minimum follows the dpi of the monitor the window is on.
    info.ptMinTrackSize.x = Scale(defaults.Fm1w);
    info.ptMinTrackSize.y = Scale(defaults.Fm1h);
}

std::vector<std::string> TWinForm::Styles() {
    return WinStyles();
}

// Always reports success; only the classic style changes anything.
bool TWinForm::ApplyStyle(const std::string& style) {
    if (style != kClassicStyle) return true;  // the system's own look is what the window has
    SetWindowTheme(hwnd_, L"", L"");
    EnumChildWindows(hwnd_, UnthemeChild, 0);
    return true;
}

// Builds three fonts at the current dpi: underlined for the Label3 link, a separate size for the
// log list, and the plain font for every other control.
void TWinForm::ApplyFonts() {
    font_ = MakeFont(kFontPixels, dpi_, false);
    linkFont_ = MakeFont(kFontPixels, dpi_, true);
    logFont_ = MakeFont(kLogFontPixels, dpi_, false);
    for (const TControlDef& d : kControls) {
        HFONT font = d.Id == IdLabel3 ? linkFont_.Get() : font_.Get();
        if (d.Id == IdListBox1) font = logFont_.Get();
        SendMessageW(Control(d.Id), WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    }
    // New fonts change nothing in the layout by themselves, but OnSize also redraws the status
    // bar, whose long or short text depends on the font.
    OnSize();
    InvalidateRect(hwnd_, nullptr, TRUE);
}

// MulDiv rounds to the nearest pixel; for example, 473 at 120 dpi gives 591.25, which becomes 591.
int TWinForm::Scale(int pixels) const {
    return MulDiv(pixels, static_cast<int>(dpi_), USER_DEFAULT_SCREEN_DPI);
}

// dw and dh are how far the client area exceeds the design size at this dpi. For example, at 96
// dpi with a client 573 pixels wide, dw is 100, so EditFl1 grows from 284 to 384 and ButtonFl1
// moves from x 412 to 512.
void TWinForm::OnSize() {
    HWND status = Control(IdStatusBar1);
    // A status bar sizes and places itself along the bottom edge when it is sent WM_SIZE.
    SendMessageW(status, WM_SIZE, 0, 0);
    RECT client{};
    GetClientRect(hwnd_, &client);
    const int dw = client.right - Scale(kClientWidth);
    const int dh = client.bottom - Scale(kClientHeight);
    for (const TControlDef& d : kControls) {
        // The status bar already placed itself; kNever rows stay at size zero.
        if (Shared(d).Kind == TControlKind::Status || d.Page == kNever) continue;
        int x = Scale(d.X);
        int w = Scale(d.W);
        int h = Scale(d.H);
        if (d.Anchor & kWiden) w += dw;
        if (d.Anchor & kKeepRight) x += dw;
        if (d.Anchor & kLengthen) h += dh;
        // Clamped at zero for a client area smaller than the design, as when the window is
        // minimized.
        SetWindowPos(Control(d.Id), nullptr, x, Scale(d.Y), std::max(w, 0), std::max(h, 0),
                     SWP_NOZORDER | SWP_NOACTIVATE);
    }
    // Group boxes paint only their edges: without a full repaint their old ones would stay.
    RedrawWindow(hwnd_, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
    // The long or the short status text depends on the new width of the bar.
    DrawStatus();
}

// dpi_ must change before ApplyFonts so that the fonts and the layout use it; the rectangle the
// system suggests is then applied as given.
void TWinForm::OnDpiChanged(UINT dpi, const RECT& suggested) {
    dpi_ = dpi;
    ApplyFonts();
    SetWindowPos(hwnd_, nullptr, suggested.left, suggested.top, suggested.right - suggested.left,
                 suggested.bottom - suggested.top, SWP_NOZORDER | SWP_NOACTIVATE);
}

void TWinForm::OnShowWindow(bool shown) {
    // Posted rather than handled here, so the run begins after the window has actually appeared.
    if (shown && !shown_) PostMessageW(hwnd_, kMsgFormShow, 0, 0);
}

void TWinForm::OnClose() {
    // The controller may refuse, for example during a run, and the window then stays open.
    if (controller_.FormClose()) DestroyWindow(hwnd_);
}

void TWinForm::OnCommand(int id, int code) {
    // The range test relies on the five folder-choice ids lying next to each other.
    if (id >= IdRadioButtonFl1 && id <= IdRadioButtonFl5 && code == BN_CLICKED) {
        controller_.FolderChoiceChanged();
    } else if (id == IdButtonFl1 && code == BN_CLICKED) {
        controller_.BrowseClick();
    } else if (id == IdLabel3 && code == STN_CLICKED) {
        controller_.OpenClick();
    }
}

void TWinForm::OnNotify(const NMHDR& header) {
    if (header.idFrom == IdPageControl1 && header.code == TCN_SELCHANGE) {
        // The tab newly chosen by the user decides which controls are shown.
        ShowPage(static_cast<int>(SendMessageW(header.hwndFrom, TCM_GETCURSEL, 0, 0)));
    }
}

// Files dropped while the controller is not accepting are still released, and nothing is run.
void TWinForm::OnDropFiles(HDROP drop) {
    std::vector<std::string> names;
    if (controller_.Accepting()) {
        // The index 0xFFFFFFFF makes the call return the number of dropped files.
        const UINT count = DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
        for (UINT i = 0; i < count; ++i) {
            // The first call gives the length without the terminator; size + 1 lets the second
            // call write its terminator into the string's own trailing null.
            std::wstring name(DragQueryFileW(drop, i, nullptr, 0), L'\0');
            DragQueryFileW(drop, i, name.data(), static_cast<UINT>(name.size() + 1));
            names.push_back(Narrow(name));
        }
    }
    // Released first, so the file manager never waits for the run.
    DragFinish(drop);
    if (!names.empty()) controller_.Intake(names);
}

// A one-shot timer. It clears the status only if the note is still shown, so a newer status stays.
void TWinForm::OnTimer(UINT_PTR timer) {
    if (timer != kNoteTimer) return;
    KillTimer(hwnd_, kNoteTimer);
    if (StatusText() == kUnsupportedNote) ShowStatus("");
}

LRESULT TWinForm::OnCtlColorStatic(HDC dc, HWND control) {
    // The default handling supplies the usual background brush and text setup; only Label3's text
    // colour is changed after it.
    const LRESULT brush = DefWindowProcW(hwnd_, WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc),
                                         reinterpret_cast<LPARAM>(control));
    if (control == Control(IdLabel3)) SetTextColor(dc, RGB(0, 0, 255));
    return brush;
}

bool TWinForm::OnSetCursor(HWND control) {
    if (control != Control(IdLabel3)) return false;
    SetCursor(LoadCursorW(nullptr, MAKEINTRESOURCEW(32649)));  // IDC_HAND
    return true;
}

// GetWindowRect on a minimized window gives its icon place, so the normal placement is stored
// instead. The size is stored at 96 dpi: for example, 591 pixels at 120 dpi gives MulDiv(591, 96,
// 120) = 473.
void TWinForm::ControlsToState(TFormState& st) const {
    WINDOWPLACEMENT placement{};
    placement.length = sizeof(placement);
    RECT frame{};
    GetWindowRect(hwnd_, &frame);
    if (IsIconic(hwnd_) && GetWindowPlacement(hwnd_, &placement))
        frame = placement.rcNormalPosition;
    st.Fm1x = frame.left;
    st.Fm1y = frame.top;
    st.Fm1w = MulDiv(frame.right - frame.left, USER_DEFAULT_SCREEN_DPI, static_cast<int>(dpi_));
    st.Fm1h = MulDiv(frame.bottom - frame.top, USER_DEFAULT_SCREEN_DPI, static_cast<int>(dpi_));
    for (const TControlDef& d : kControls) {
        // Rows with no setting give no value and leave the state as it was.
        if (const std::optional<std::string> value = ControlValue(d.Id, Shared(d)))
            SetSettingValue(Shared(d), st, *value);
    }
}

void TWinForm::StateToControls(const TFormState& st) {
    for (const TControlDef& d : kControls)
        SetControlValue(d.Id, Shared(d), SettingValue(Shared(d), st));
}

// Radio buttons and check boxes give "1" or "0". A combo box with fixed items gives its selected
// index, which is "-1" when nothing is selected. Every other kind gives the control's text.
std::optional<std::string> TWinForm::ControlValue(int id, const TFormControl& row) const {
    if (row.Type == TSettingType::None) return std::nullopt;
    switch (row.Kind) {
        case TControlKind::Radio:
        case TControlKind::Check:
            return Checked(id) ? "1" : "0";
        case TControlKind::Combo: {
            const auto selected = static_cast<int>(SendMessageW(Control(id), CB_GETCURSEL, 0, 0));
            // CB_GETCURSEL returns CB_ERR, -1, when nothing is selected, and that number is
            // returned as it is.
            if (!row.Items.empty()) return std::to_string(selected);
            // A list of names (the styles) keeps its setting while nothing is chosen.
            if (selected >= 0) return Text(id);
            return std::nullopt;
        }
        default:
            return Text(id);
    }
}

// The reverse of ControlValue, taking the same text forms.
void TWinForm::SetControlValue(int id, const TFormControl& row, const std::string& value) {
    if (row.Type == TSettingType::None) return;
    switch (row.Kind) {
        case TControlKind::Radio:
        case TControlKind::Check:
            SetChecked(id, value == "1");
            break;
        case TControlKind::Combo:
            // An index outside the items leaves no item selected.
            if (row.Items.empty()) {
                // With -1 the search covers the whole list and selects the first item that begins
                // with the value, ignoring case.
                SendMessageW(Control(id), CB_SELECTSTRING, static_cast<WPARAM>(-1),
                             reinterpret_cast<LPARAM>(Wide(value).c_str()));
            } else {
                SendMessageW(Control(id), CB_SETCURSEL, TextToInt(value), 0);
            }
            break;
        default:
            SetText(id, value);
            break;
    }
}

// SW_SHOWNA shows a control without activating it; controls with a negative page are left
// untouched.
void TWinForm::ShowPage(int page) {
    SendMessageW(Control(IdPageControl1), TCM_SETCURSEL, page, 0);
    for (const TControlDef& d : kControls) {
        if (d.Page < 0) continue;
        ShowWindow(Control(d.Id), d.Page == page ? SW_SHOWNA : SW_HIDE);
    }
}

// An empty status_ means the usual text. A status set by ShowStatus is always shown in full.
void TWinForm::DrawStatus() {
    std::wstring shown = Wide(status_.empty() ? kStatusText : status_);
    // The usual status in its short words when the bar is too narrow for the long ones.
    if (status_.empty() && !TextFits(IdStatusBar1, shown)) shown = Wide(kStatusTextShort);
    SendMessageW(Control(IdStatusBar1), SB_SETTEXTW, 0, reinterpret_cast<LPARAM>(shown.c_str()));
}

void TWinForm::ShowStatus(const std::string& text) {
    status_ = text;
    DrawStatus();
    // SetTimer with the same id restarts the running timer, so a repeated note stays for the full
    // time again.
    if (text == kUnsupportedNote) SetTimer(hwnd_, kNoteTimer, kNoteMilliseconds, nullptr);
}

// Measures the text in the status bar's own font. If no device context or measurement can be had,
// the text counts as fitting, and the long words are kept.
bool TWinForm::TextFits(int id, const std::wstring& text) const {
    HWND control = Control(id);
    RECT client{};
    GetClientRect(control, &client);
    HDC dc = GetDC(control);
    if (dc == nullptr) return true;
    const HGDIOBJ old = SelectObject(dc, font_.Get());
    SIZE size{};
    const bool measured =
        GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size) != 0;
    SelectObject(dc, old);
    ReleaseDC(control, dc);
    // The bar's own margins and its size grip.
    const int room = client.right - client.left - Scale(24);
    return !measured || size.cx <= room;
}

std::string TWinForm::StatusText() const {
    HWND status = Control(IdStatusBar1);
    // The text length is in the low word of the result.
    const size_t length = LOWORD(SendMessageW(status, SB_GETTEXTLENGTHW, 0, 0));
    std::vector<wchar_t> buffer(length + 1, L'\0');
    SendMessageW(status, SB_GETTEXTW, 0, reinterpret_cast<LPARAM>(buffer.data()));
    return Narrow(buffer.data());
}

// GetWindowTextW writes at most buffer.size() characters, including the terminator.
std::string TWinForm::Text(int id) const {
    HWND control = Control(id);
    std::vector<wchar_t> buffer(static_cast<size_t>(GetWindowTextLengthW(control)) + 1, L'\0');
    GetWindowTextW(control, buffer.data(), static_cast<int>(buffer.size()));
    return Narrow(buffer.data());
}

void TWinForm::SetText(int id, const std::string& text) {
    SetWindowTextW(Control(id), Wide(text).c_str());
}

bool TWinForm::Checked(int id) const {
    return SendMessageW(Control(id), BM_GETCHECK, 0, 0) == BST_CHECKED;
}

void TWinForm::SetChecked(int id, bool checked) {
    SendMessageW(Control(id), BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
}

// A nested message loop, run while the controller is busy. It keeps painting and input alive and
// lets Escape be seen between files.
void TWinForm::PumpMessages() {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) {
            // For the message loop that waits outside.
            PostQuitMessage(static_cast<int>(msg.wParam));
            return;
        }
        TranslateAndDispatch(msg);
    }
}

void TWinForm::TranslateAndDispatch(MSG& msg) {
    // Escape is a key state polled between files, whichever control has the focus.
    if ((msg.message == WM_KEYDOWN || msg.message == WM_KEYUP) && msg.wParam == VK_ESCAPE) {
        // Recorded before dispatch, so the key state changes whichever control the message is
        // meant for.
        controller_.EscapeKey(msg.message == WM_KEYDOWN);
    }
    // Alt plus a letter is handled before IsDialogMessageW, which would otherwise look for a
    // mnemonic among the controls only.
    if (msg.message == WM_SYSCHAR && hwnd_ != nullptr &&
        OnMnemonic(static_cast<wchar_t>(msg.wParam)))
        return;
    // IsDialogMessageW gives Tab and arrow-key movement through the WS_TABSTOP and WS_GROUP
    // controls; a message it consumes is not dispatched again.
    if (hwnd_ != nullptr && IsDialogMessageW(hwnd_, &msg)) return;
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
}

// Moves the focus for the Alt keys of the frames and pages. Returns false for any other key, so
// the message goes on to the usual handling.
bool TWinForm::OnMnemonic(wchar_t key) {
    // The frames and pages lie beneath their controls, where the dialog keys do not look.
    auto focusChecked = [this](std::initializer_list<int> ids) {
        for (int id : ids) {
            if (Checked(id)) {
                SetFocus(Control(id));
                return;
            }
        }
        // No button in the group is checked, so the focus goes to the first one.
        SetFocus(Control(*ids.begin()));
    };
    // CharUpperW, given a character in the low word of its pointer argument, returns that
    // character in upper case, so Alt+f and Alt+F act alike.
    switch (static_cast<wchar_t>(reinterpret_cast<UINT_PTR>(
        CharUpperW(reinterpret_cast<LPWSTR>(static_cast<UINT_PTR>(key)))))) {
        case L'F':
            focusChecked({IdRadioButtonFl1, IdRadioButtonFl2, IdRadioButtonFl3, IdRadioButtonFl4,
                          IdRadioButtonFl5});
            return true;
        case L'S':
            ShowPage(kSettingsPage);
            return true;
        case L'L':
            ShowPage(kLogPage);
            SetFocus(Control(IdListBox1));
            return true;
        case L'O':
            ShowPage(kSettingsPage);
            SetFocus(Control(IdCheckBox1));
            return true;
        case L'C':
            ShowPage(kSettingsPage);
            focusChecked({IdRadioButton5, IdRadioButton6, IdRadioButton7});
            return true;
        default:
            return false;
    }
}

// A linear search of the table; 0 when no row has the name.
int TWinForm::IdOf(std::string_view name) {
    for (const TControlDef& d : kControls) {
        if (d.Name == name) return d.Id;
    }
    return 0;
}

std::string TWinForm::Text(std::string_view name) const {
    return Text(IdOf(name));
}

void TWinForm::SetText(std::string_view name, const std::string& text) {
    SetText(IdOf(name), text);
}

void TWinForm::SetEnabled(std::string_view name, bool enabled) {
    EnableWindow(Control(IdOf(name)), enabled ? TRUE : FALSE);
}

// CB_RESETCONTENT also clears the selection, so a setting must be selected again afterwards, as
// SetControlValue does by the item's text.
void TWinForm::SetItems(std::string_view name, const std::vector<std::string>& items) {
    HWND combo = Control(IdOf(name));
    SendMessageW(combo, CB_RESETCONTENT, 0, 0);
    for (const std::string& item : items)
        SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(Wide(item).c_str()));
}

std::string TWinForm::DesktopFolder() {
    return UserDesktopFolder();
}

std::string TWinForm::DocumentsFolder() {
    return UserDocumentsFolder();
}

void TWinForm::ShowMessage(const std::string& text) {
    dialogs_.ShowMessage(hwnd_, text);
}

std::optional<TOpenDialogResult> TWinForm::OpenFiles(const TOpenDialogRequest& request) {
    return dialogs_.OpenFiles(hwnd_, request);
}

std::optional<std::string> TWinForm::BrowseForFolder(const std::string& startFolder,
                                                     const std::string& caption) {
    return dialogs_.BrowseForFolder(hwnd_, startFolder, caption);
}

void TWinForm::ProcessEvents() {
    PumpMessages();
}

// The horizontal extent is reset too, since AddLog only ever widens it.
void TWinForm::ClearLog() {
    SendMessageW(Control(IdListBox1), LB_RESETCONTENT, 0, 0);
    SendMessageW(Control(IdListBox1), LB_SETHORIZONTALEXTENT, 0, 0);
}

void TWinForm::AddLog(const std::string& line) {
    HWND list = Control(IdListBox1);
    const std::wstring text = Wide(line);
    const LRESULT index =
        SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
    // Scrolls so that the newest line is the top line shown.
    SendMessageW(list, LB_SETTOPINDEX, index, 0);
    // Long paths scroll sideways instead of being cut.
    HDC dc = GetDC(list);
    const HGDIOBJ old = SelectObject(dc, logFont_.Get());
    SIZE size{};
    GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
    SelectObject(dc, old);
    ReleaseDC(list, dc);
    // Adds a small scaled margin after the text. The extent only grows, so the widest line so far
    // sets the scroll range.
    const int width = size.cx + Scale(8);
    if (width > SendMessageW(list, LB_GETHORIZONTALEXTENT, 0, 0))
        SendMessageW(list, LB_SETHORIZONTALEXTENT, width, 0);
}

void TWinForm::ShowLogPage() {
    ShowPage(kLogPage);
}

void TWinForm::AcceptDrops() {
    // WM_DROPFILES arrives only after this call.
    DragAcceptFiles(hwnd_, TRUE);
}

void TWinForm::CloseLater() {
    // Posted rather than sent, so the close runs after the current work returns and still passes
    // through OnClose and the controller's consent.
    PostMessageW(hwnd_, WM_CLOSE, 0, 0);
}

}  // namespace velmora

#endif
