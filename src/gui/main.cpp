/*
 * Sets the application's name, desktop entry and window icon, then derives the shared paths from
 * the program's own folder. It turns the command line into absolute file names and runs the main
 * window until the event loop ends. A std::exception thrown while building the window or running
 * the loop is logged, and the program exits with status 1.
 */
#include <QApplication>
#include <QFileInfo>
#include <QIcon>
#include <QStringList>
#include <exception>
#include <string>
#include <vector>

#include "app/AppPaths.h"
#include "gui/Form1.h"
#include "gui/FormDialogs.h"
#include "util/Func2.h"

int main(int argc, char** argv) {
    using namespace velmora;
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Velmora"));
    // The desktop entry's name lets a Wayland shell show its icon too.
    QGuiApplication::setDesktopFileName(QStringLiteral("velmora"));
    QIcon icon;
    for (const char* size : {"16", "32", "48", "256"})
        icon.addFile(QStringLiteral(":/icons/velmora-%1.png").arg(QLatin1String(size)));
    QApplication::setWindowIcon(icon);

    // Shares velmora.dat and the working folder with velmora-cli beside it.
    const std::string exeFolder =
        AddPathDelimiter(ExtractFilePath(ProgramFilePath(argc > 0 ? argv[0] : nullptr)));
    // exeFolder ends with a path delimiter, so "velmora" is joined straight onto the program's
    // folder.
    const TAppPaths paths = TAppPaths::ForProgram(exeFolder + "velmora");

    std::vector<std::string> files;
    const QStringList args = QCoreApplication::arguments();
    // Index 0 is the program itself. Each argument is resolved against the current folder at
    // start, and an empty argument stays empty rather than becoming that folder.
    for (qsizetype i = 1; i < args.size(); ++i) {
        files.push_back(args[i].isEmpty() ? std::string()
                                          : QFileInfo(args[i]).absoluteFilePath().toStdString());
    }

    // The dialogs are declared before the form, so they are destroyed after it, as TForm1
    // requires.
    try {
        TQtDialogs dialogs;
        TForm1 form(paths, files, dialogs);
        form.show();
        return QApplication::exec();
    } catch (const std::exception& e) {
        qCritical("velmora: %s", e.what());
        return 1;
    }
}
