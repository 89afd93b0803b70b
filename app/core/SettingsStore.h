#pragma once

#include <QString>

class QSettings;

// The one INI settings object of the process, created before main() runs and
// flushed when the main window is destroyed.
extern QSettings* g_pSettings;

namespace SettingsStore {

// Documents/Korvex/Setting.ini of the current user.
QString filePath();

// Creates g_pSettings over filePath() (replacing and flushing an existing one).
void open();

// Flushes and deletes g_pSettings; it is null afterwards.
void close();

} // namespace SettingsStore
