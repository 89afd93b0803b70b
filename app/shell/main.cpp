#include "MainWindow.h"
#include "SignalQuit.h"

#include <KorvexResources.h>

#include <QApplication>
#include <QScreen>
#if QT_VERSION < QT_VERSION_CHECK(6, 0, 0)
#include <QTextCodec>
#endif

int main(int argc, char* argv[])
{
    initKorvexResources();
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Korvex"));
#if QT_VERSION < QT_VERSION_CHECK(6, 0, 0)
    // Qt 6 always takes file names and the environment as UTF-8; Qt 5 follows the C locale.
    QTextCodec::setCodecForLocale(QTextCodec::codecForName("UTF8"));
#endif
    quitEventLoopOnTerminationSignals();

    int result = 0;
    {
        MainWindow window;
        window.setWindowTitle(QStringLiteral("Korvex"));
        // On a laptop's screen the window must not reach past the bottom edge, where the
        // status bar and the results table below the picture would be out of sight.
        window.resize(window.size().boundedTo(window.screen()->availableGeometry().size()));
        window.show();
        result = app.exec();
    }
    return result;
}
