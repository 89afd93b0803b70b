/*
 * Builds the main window for a test and takes it down again before the settings it was given.
 */
#include "LanguageWindowFixture.h"

#include <QFile>

void LanguageWindowFixture::TearDown()
{
    // The window works on settings(), so it goes before the base class cleans up.
    m_window.reset();
    SettingsFixture::TearDown();
}

void LanguageWindowFixture::start(int demoCameras)
{
    // Set before the window is built, so it applies from its start.
    qputenv("KORVEX_DEMO_CAMERAS", QByteArray::number(demoCameras));
    m_window = std::make_unique<MainWindow>(settings());
    m_window->show();
}

QString LanguageWindowFixture::writeLanguageFile(const QString& name, const QByteArray& content)
{
    const QString path = m_files.filePath(name);
    QFile file(path);
    // A short write counts as a failure too.
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
        ADD_FAILURE() << "cannot write " << path.toStdString();
    return path;
}
