#include "SettingsStore.h"

#include <QSettings>
#include <QStandardPaths>

QSettings* g_pSettings = nullptr;

namespace SettingsStore {

QString filePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)
           + QStringLiteral("/Korvex/Setting.ini");
}

void open()
{
    close();
    g_pSettings = new QSettings(filePath(), QSettings::IniFormat);
#if QT_VERSION < QT_VERSION_CHECK(6, 0, 0)
    // Qt 6 keeps the file in UTF-8; Qt 5 must be told, so that both builds share one file.
    g_pSettings->setIniCodec("UTF-8");
#endif
}

void close()
{
    delete g_pSettings;
    g_pSettings = nullptr;
}

} // namespace SettingsStore

namespace {
// The store exists before QApplication so that every part can read settings from the start.
const bool settingsCreated = (SettingsStore::open(), true);
} // namespace
