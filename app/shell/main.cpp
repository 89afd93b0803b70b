#include "MainWindow.h"
#include "SignalQuit.h"

#include <KorvexResources.h>

#include <QApplication>
#include <QTextCodec>

int main(int argc, char* argv[])
{
    initKorvexResources();
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Korvex"));
    QTextCodec::setCodecForLocale(QTextCodec::codecForName("UTF8"));
    quitEventLoopOnTerminationSignals();

    int result = 0;
    {
        MainWindow window;
        window.setWindowTitle(QStringLiteral("Korvex"));
        window.show();
        result = app.exec();
    }
    return result;
}
