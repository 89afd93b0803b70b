#include "MainWindow.h"
#include "SettingsStore.h"
#include "SignalQuit.h"

#include <KorvexResources.h>

#include <QApplication>
#include <QCommandLineParser>
#include <QIcon>
#include <QLoggingCategory>
#include <QScreen>
#include <QSettings>
#include <QTimer>
#if QT_VERSION < QT_VERSION_CHECK(6, 0, 0)
#include <QTextCodec>
#endif

#include <cstdio>
#include <memory>

namespace {

Q_LOGGING_CATEGORY(lcShell, "korvex.shell", QtWarningMsg)

// The options Korvex answers itself. Qt's own (-platform, -style, -session, ...) are
// taken by QApplication, so single-dash words must stay whole words here: read as
// letters, "-platformpluginpath" would ask for help.
void describeCommandLine(QCommandLineParser& parser)
{
    parser.setApplicationDescription(QStringLiteral(
        "Viewer for digital microscope cameras: live view, snapshots, movies and calibrated measurements."));
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.addHelpOption();
    parser.addVersionOption();
}

// --help and --version answer on standard output even without a display, so they are
// read before the GUI application, which needs one, exists. True when one was answered.
bool answerInformationOptions(int argc, char* argv[])
{
    int count = argc;
    QCoreApplication app(count, argv);
    QCommandLineParser parser;
    describeCommandLine(parser);
    parser.parse(QCoreApplication::arguments()); // Qt's own options are unknown here; QApplication takes them
    QString text;
    if (parser.isSet(QStringLiteral("help")) || parser.isSet(QStringLiteral("help-all")))
        text = parser.helpText();
    else if (parser.isSet(QStringLiteral("version")))
        text = QCoreApplication::applicationName() + ' ' + QCoreApplication::applicationVersion() + '\n';
    else
        return false;
    std::fputs(text.toLocal8Bit().constData(), stdout);
    return true;
}

// What is left once QApplication has taken its own options must be ours.
bool commandLineIsValid()
{
    QCommandLineParser parser;
    describeCommandLine(parser);
    if (!parser.parse(QCoreApplication::arguments())) {
        qCCritical(lcShell).noquote() << parser.errorText() << "(see korvex --help)";
        return false;
    }
    if (!parser.positionalArguments().isEmpty()) {
        qCCritical(lcShell).noquote() << "Unexpected argument" << parser.positionalArguments().constFirst()
                                      << "(see korvex --help)";
        return false;
    }
    return true;
}

// The installed theme icon follows the desktop's icon theme; the same picture baked
// into the program serves a build run from its tree.
QIcon applicationIcon()
{
    QIcon fallback;
    for (int size : {32, 64, 128, 256})
        fallback.addFile(QStringLiteral(":/shell/korvex-%1.png").arg(size), QSize(size, size));
    return QIcon::fromTheme(QStringLiteral("korvex"), fallback);
}

// The window manager frames the window some time after it is shown; once it has, the
// frame (title bar, borders) must fit on the screen too, or on a 768-pixel-high laptop
// screen the status bar with the rates and saved paths hangs below the edge.
void fitFrameOnScreenOnceFramed(QWidget& window)
{
    constexpr int kTries = 40;
    constexpr int kPeriodMs = 50;
    auto* poll = new QTimer(&window);
    auto tries = std::make_shared<int>(0);
    QObject::connect(poll, &QTimer::timeout, &window, [&window, poll, tries] {
        const bool framed = window.frameGeometry().size() != window.geometry().size();
        if (!framed && ++*tries < kTries)
            return;
        poll->deleteLater();
        const QRect available = window.screen()->availableGeometry();
        if (available.contains(window.frameGeometry()))
            return;
        const QSize frame = window.frameGeometry().size() - window.geometry().size();
        window.resize((available.size() - frame).boundedTo(window.size()));
        window.move(available.topLeft()); // move() places the frame
    });
    poll->start(kPeriodMs);
}

} // namespace

int main(int argc, char* argv[])
{
    // The name users see and the one the settings are filed under.
    QCoreApplication::setApplicationName(QStringLiteral("Korvex"));
    QCoreApplication::setApplicationVersion(QStringLiteral(KORVEX_VERSION));
    if (answerInformationOptions(argc, argv))
        return 0;

    initKorvexResources();
    QApplication app(argc, argv);
    if (!commandLineIsValid())
        return 1;
    // Ties the windows to the menu entry (Wayland's app id, the taskbar's grouping).
    QGuiApplication::setDesktopFileName(QStringLiteral("org.korvex.Korvex"));
    QApplication::setWindowIcon(applicationIcon());
#if QT_VERSION < QT_VERSION_CHECK(6, 0, 0)
    // Qt 6 always takes file names and the environment as UTF-8; Qt 5 follows the C locale.
    QTextCodec::setCodecForLocale(QTextCodec::codecForName("UTF8"));
#endif
    quitEventLoopOnTerminationSignals();

    int result = 0;
    {
        // Opened before the window and flushed when the program ends, after the window.
        const std::unique_ptr<QSettings> settings = SettingsStore::openFile();
        MainWindow window(*settings);
        if (terminationRequested())
            return 0;
        window.setWindowTitle(QStringLiteral("Korvex"));
        // On a laptop's screen the window must not reach past the bottom edge, where the
        // status bar and the results table below the picture would be out of sight.
        window.resize(window.size().boundedTo(window.screen()->availableGeometry().size()));
        window.show();
        fitFrameOnScreenOnceFramed(window);
        result = app.exec();
    }
    return result;
}
