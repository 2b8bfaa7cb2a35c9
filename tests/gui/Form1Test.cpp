/*
 * Drives the main window through its widgets' object names, with fake dialogs and a program path
 * inside a temporary folder. A test may write a settings file first, since the window reads it
 * when it is built; it then opens the window, clicks, types, drops files or presses keys, and
 * reads the outcome from the log list, the widgets or the saved settings. The checks cover the
 * controls against the form table and default settings, folder browsing and the open dialog, runs
 * from drops and the command line, window placement and saving on close. main supplies the
 * QApplication, on the offscreen platform unless told otherwise.
 */
#include "gui/Form1.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDropEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStatusBar>
#include <QStyle>
#include <QStyleFactory>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>

#include "app/FormTable.h"
#include "app/Settings.h"
#include "support/TestFiles.h"
#include "util/Func2.h"

namespace velmora {
namespace {

// Records what the window asks of its dialogs and hands back answers set by the test beforehand;
// left unset, browsing and opening return no answer.
class TFakeDialogs final : public IFormDialogs {
  public:
    std::vector<std::string> Messages;
    std::optional<std::string> BrowseAnswer;
    std::string BrowseStart;
    std::string BrowseCaption;

    void ShowMessage(QWidget*, const std::string& text) override { Messages.push_back(text); }
    // Keeps the start folder and caption so a test can check what the window offered.
    std::optional<std::string> BrowseForFolder(QWidget*, const std::string& startFolder,
                                               const std::string& caption) override {
        BrowseStart = startFolder;
        BrowseCaption = caption;
        return BrowseAnswer;
    }
    // Every request is appended, so a test can count how often the open dialog was shown.
    std::optional<TOpenDialogResult> OpenFiles(QWidget*,
                                               const TOpenDialogRequest& request) override {
        OpenRequests.push_back(request);
        return OpenAnswer;
    }

    std::vector<TOpenDialogRequest> OpenRequests;
    std::optional<TOpenDialogResult> OpenAnswer;
};

class Form1Test : public ::testing::Test {
  protected:
    // Closes the window a test left open; form_ then destroys it along with the fixture.
    void TearDown() override {
        if (form_) form_->close();
    }

    // The settings the next window starts with; output beside the sources, so that a run
    // needs no dialog.
    void WriteSettings(TFormState st) { ASSERT_TRUE(SaveDatFile(paths_.DatFileName, st)); }
    // Output choice 3, the one that leaves the folder edit disabled in the tests below.
    void WriteBesideSettings() {
        TFormState st;
        st.SetRadioButtonFl(3, true);
        WriteSettings(st);
    }

    // The arguments act as the command line; a second Open destroys the earlier window, and every
    // window shares dialogs_, so answers may be set before or after opening.
    TForm1& Open(std::vector<std::string> arguments = {}) {
        form_ = std::make_unique<TForm1>(paths_, std::move(arguments), dialogs_);
        return *form_;
    }

    // A missing name fails the test but still returns null, so a caller that dereferences it goes
    // no further.
    template <typename T>
    T* Find(const char* name) {
        T* w = form_->findChild<T*>(QString::fromUtf8(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }

    // Writes the one byte "x": the file exists but is no drawing, so a run of it ends in a failure
    // line.
    std::string MakeFile(const char* name) {
        test::WriteBytes(dir_.Path() / name, "x");
        return dir_.File(name);
    }

    // The rows of ListBox1, which holds the log of each run.
    std::vector<std::string> Log() {
        std::vector<std::string> lines;
        auto* list = Find<QListWidget>("ListBox1");
        for (int i = 0; i < list->count(); ++i)
            lines.push_back(list->item(i)->text().toStdString());
        return lines;
    }

    // A drop as the window receives it: enter, then drop. Returns whether the window took the
    // drop.
    bool Drop(const std::vector<std::string>& files) {
        // The events keep a pointer to mime, so it must outlive both of them.
        QMimeData mime;
        QList<QUrl> urls;
        for (const std::string& f : files)
            urls << QUrl::fromLocalFile(QString::fromStdString(f));
        mime.setUrls(urls);
        const QPointF pos(10, 10);
        QDragEnterEvent enter(pos.toPoint(), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QObject* target = form_.get();
        // Sent straight to the window, not posted, so isAccepted holds the window's answer once
        // the call returns.
        target->event(&enter);
        QDropEvent drop(pos, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        target->event(&drop);
        return enter.isAccepted() && drop.isAccepted();
    }

    test::TScopedTempDir dir_;
    // Built from dir_, which is why dir_ is declared first.
    TAppPaths paths_ = TAppPaths::FromProgramFile(dir_.File("velmora"));
    TFakeDialogs dialogs_;
    std::unique_ptr<TForm1> form_;
};

// Only the minimize button is offered, not maximize.
TEST_F(Form1Test, ControlsShowTheTableAndTheDefaults) {
    TForm1& form = Open();
    EXPECT_EQ(form.windowTitle().toStdString(), "Velmora Ver.1.10");
    EXPECT_FALSE(form.windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(form.windowFlags() & Qt::WindowMinimizeButtonHint);

    const TFormState defaults;
    for (const TFormControl& c : FormControls()) {
        SCOPED_TRACE(c.Name);
        if (c.Kind == TControlKind::None) continue;  // kept, never shown
        // Status rows are found under the status bar panel's name, not their own.
        const std::string name = c.Kind == TControlKind::Status ? "StatusBar1Panel" : c.Name;
        auto* widget = Find<QWidget>(name.c_str());
        if (auto* label = qobject_cast<QLabel*>(widget)) {
            // The folder label shows the program's own folder instead of a caption.
            EXPECT_EQ(label->text().toStdString(), c.Name == std::string("LabelPreFolder")
                                                       ? paths_.ExeFolder
                                                       : std::string(c.Caption));
        } else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
            EXPECT_EQ(button->text().toStdString(), c.Caption);
            if (c.Type != TSettingType::None) {
                // A button is checked exactly when its setting's default text is "1".
                EXPECT_EQ(button->isChecked(), SettingValue(c, defaults) == "1");
            }
        } else if (auto* group = qobject_cast<QGroupBox*>(widget)) {
            EXPECT_EQ(group->title().toStdString(), c.Caption);
        } else if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
            EXPECT_EQ(edit->text().toStdString(), SettingValue(c, defaults));
            if (c.MaxLength > 0) {
                EXPECT_EQ(edit->maxLength(), c.MaxLength);
            }
        } else if (auto* combo = qobject_cast<QComboBox*>(widget)) {
            if (c.Items.empty()) continue;  // the styles
            ASSERT_EQ(combo->count(), static_cast<int>(c.Items.size()));
            for (int i = 0; i < combo->count(); ++i)
                EXPECT_EQ(combo->itemText(i).toStdString(), c.Items[i]);
            // The default is compared as the index written in decimal, e.g. "0" for the first
            // item.
            EXPECT_EQ(std::to_string(combo->currentIndex()), SettingValue(c, defaults));
        } else if (auto* pages = qobject_cast<QTabWidget*>(widget)) {
            ASSERT_EQ(pages->count(), static_cast<int>(c.Items.size()));
            for (int i = 0; i < pages->count(); ++i)
                EXPECT_EQ(pages->tabText(i).toStdString(), c.Items[i]);
            EXPECT_EQ(pages->tabPosition(), QTabWidget::South);
            EXPECT_EQ(pages->currentIndex(), 0);
        } else {
            // A widget of any other kind must be a list.
            EXPECT_NE(qobject_cast<QListWidget*>(widget), nullptr);
        }
    }
    EXPECT_FALSE(Find<QLineEdit>("EditFl1")->isEnabled());
    EXPECT_FALSE(Find<QPushButton>("ButtonFl1")->isEnabled());
    EXPECT_TRUE(Find<QLabel>("Label1")->isHidden());
    auto* link = Find<QLabel>("Label3");
    EXPECT_TRUE(link->font().underline());
    EXPECT_EQ(link->palette().color(QPalette::WindowText), QColor(Qt::blue));
    auto* styles = Find<QComboBox>("ComboBoxSc1");
    // The style box lists every style Qt knows, with "Windows" chosen by default.
    EXPECT_EQ(styles->count(), QStyleFactory::keys().size());
    EXPECT_EQ(styles->currentText().toStdString(), "Windows");
}

TEST_F(Form1Test, ClicksReachTheFolderChoiceTheBrowserAndTheOpenDialog) {
    WriteBesideSettings();
    const std::string a = MakeFile("a.jwc");
    Open().show();
    auto* edit = Find<QLineEdit>("EditFl1");
    QTest::mouseClick(Find<QRadioButton>("RadioButtonFl4"), Qt::LeftButton);
    EXPECT_TRUE(edit->isEnabled());
    dialogs_.BrowseAnswer = "/chosen/folder";
    QTest::mouseClick(Find<QPushButton>("ButtonFl1"), Qt::LeftButton);
    // The chosen folder comes back with a slash appended.
    EXPECT_EQ(edit->text().toStdString(), "/chosen/folder/");
    // Going back to output beside the sources disables the folder edit again.
    QTest::mouseClick(Find<QRadioButton>("RadioButtonFl3"), Qt::LeftButton);
    EXPECT_FALSE(edit->isEnabled());

    dialogs_.OpenAnswer = TOpenDialogResult{{a}, 2};
    QTest::mouseClick(Find<QLabel>("Label3"), Qt::LeftButton);
    ASSERT_EQ(dialogs_.OpenRequests.size(), 1u);
    // The opened file gives two log lines, its path and its outcome.
    EXPECT_EQ(Log().size(), 2u);
    // Running switches the window to its second page.
    EXPECT_EQ(Find<QTabWidget>("PageControl1")->currentIndex(), 1);
}

TEST_F(Form1Test, DropsAndTheCommandLineRunAndEscapeStopsBetweenFiles) {
    WriteBesideSettings();
    const std::string a = MakeFile("a.jww");
    const std::string b = MakeFile("b.jww");
    const std::string late = MakeFile("late.jww");
    TForm1& form = Open({a});
    // The command-line file waits until the window is shown.
    EXPECT_TRUE(Log().empty());
    form.show();
    // Not a drawing: no output name, and the reason on the outcome line.
    EXPECT_EQ(Log(), (std::vector<std::string>{a, "　…… 変換失敗（.jww ファイルではありません）"}));

    // Runs while the window processes its events after the first file.
    bool lateTaken = true;
    // Set inside the timer callback, which fires while the window handles events during the run.
    bool runningThen = false;
    ASSERT_TRUE(Drop({a, b}));
    QTimer::singleShot(0, &form, [&] {
        runningThen = form.Running();
        // A drop during a run is refused.
        lateTaken = Drop({late});
        QTest::keyPress(&form, Qt::Key_Escape);
    });
    // Gives the run and the timer time to happen; the key is released afterwards.
    QTest::qWait(50);
    QTest::keyRelease(&form, Qt::Key_Escape);

    EXPECT_TRUE(runningThen);
    EXPECT_FALSE(lateTaken);
    const std::vector<std::string> log = Log();
    // The first file, its outcome, and the stop message: the escape lands between files, so b
    // never starts.
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log[0], a);
    EXPECT_EQ(log[2], "[ESC]を押しましたので中断します。");
}

// A saved position on the primary screen is kept; one far past it or to its left is moved onto it.
TEST_F(Form1Test, WindowOffEveryScreenMovesToThePrimaryOne) {
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    struct {
        int x, y;
        bool kept;
    } const cases[] = {
        {screen.left() + 60, screen.top() + 70, true}, {100000, 100000, false}, {-5000, 40, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.x);
        TFormState st;
        st.Fm1x = c.x;
        st.Fm1y = c.y;
        WriteSettings(st);
        TForm1& form = Open();
        if (c.kept) {
            EXPECT_EQ(form.pos(), QPoint(c.x, c.y));
        } else {
            EXPECT_TRUE(screen.contains(form.pos()));
        }
        // Closed before the next Open replaces the window.
        form.close();
    }
}

// A style name Qt does not know leaves the application on "windows".
TEST_F(Form1Test, ClosingWritesWhatTheControlsShow) {
    TFormState st;
    st.gstyle = "Amethyst Kamri";
    WriteSettings(st);
    Open().show();
    EXPECT_EQ(QApplication::style()->name().toLower(), QStringLiteral("windows"));
    QTest::mouseClick(Find<QRadioButton>("RadioButtonFl4"), Qt::LeftButton);
    Find<QLineEdit>("EditFl1")->setText(QStringLiteral("/データ/出力/"));
    Find<QCheckBox>("CheckBox6")->setChecked(true);
    Find<QCheckBox>("CheckBox7")->setChecked(true);
    Find<QComboBox>("ComboBox4")->setCurrentIndex(1);
    Find<QComboBox>("ComboBox1")->setCurrentIndex(2);
    Find<QComboBox>("ComboBox3")->setCurrentIndex(1);
    Find<QLineEdit>("Edit3")->setText(QStringLiteral("99"));
    Find<QRadioButton>("RadioButton7")->setChecked(true);
    auto* styles = Find<QComboBox>("ComboBoxSc1");
    styles->setCurrentIndex(styles->count() - 1);
    const std::string chosenStyle = styles->currentText().toStdString();
    const QStyle* before = QApplication::style();

    // Closing the window is what writes the settings file.
    form_->close();
    // The style applies at the next start only.
    EXPECT_EQ(QApplication::style(), before);
    TFormState saved;
    ASSERT_TRUE(OpenDatFile(paths_.DatFileName, paths_.ExeFolder, saved));
    EXPECT_TRUE(saved.RadioButtonFl(4));
    EXPECT_EQ(saved.EditFl1, "/データ/出力/");
    EXPECT_TRUE(saved.CheckBox6);
    EXPECT_TRUE(saved.CheckBox7);
    EXPECT_EQ(saved.ComboBox4, 1);
    EXPECT_EQ(saved.ComboBox1, 2);
    EXPECT_EQ(saved.ComboBox3, 1);
    EXPECT_EQ(saved.Edit3, "99");
    EXPECT_TRUE(saved.RadioButton(7));
    EXPECT_EQ(saved.gstyle, chosenStyle);
    // Width and height are saved as the window had them when closed.
    EXPECT_EQ(saved.Fm1w, form_->width());
    EXPECT_EQ(saved.Fm1h, form_->height());
}

}  // namespace
}  // namespace velmora

// The window needs a QApplication around the tests. With --screenshot=FILE the program only
// shows a fresh window and saves its picture (run it under a real display server for the
// system's fonts and style).
int main(int argc, char** argv) {
    const char* shot = nullptr;
    for (int i = 1; i < argc; ++i) {
        // 13 is the length of "--screenshot=", so shot points at the file name after it.
        if (std::strncmp(argv[i], "--screenshot=", 13) == 0) shot = argv[i] + 13;
    }
    // Tests run offscreen by default, but a platform set in the environment or a screenshot run
    // uses the real display.
    if (shot == nullptr && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    if (shot != nullptr) {
        velmora::test::TScopedTempDir dir;
        velmora::TQtDialogs dialogs;
        // A fresh temporary folder holds no settings file, so the picture shows the defaults; the
        // dialogs here are the real ones.
        velmora::TForm1 form(velmora::TAppPaths::FromProgramFile(dir.File("velmora")), {}, dialogs);
        form.resize(473, 457);
        form.show();
        // Exit code 1 when the window never appears or the picture cannot be saved.
        if (!QTest::qWaitForWindowExposed(&form)) return 1;
        // A short wait so the window is fully painted before it is grabbed.
        QTest::qWait(200);
        const bool saved = form.grab().save(QString::fromUtf8(shot));
        form.close();
        return saved ? 0 : 1;
    }
    // Runs after QApplication has taken its own options out of argc and argv.
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
