#pragma once

#include <QString>
#include <QVariant>

#include <functional>
#include <memory>
#include <optional>

class QSettings;

namespace SettingsStore {

// Documents/Korvex/Setting.ini of the current user.
QString filePath();

// The settings of filePath(). The program opens them once, before its window, hands
// them to every part that keeps settings, and flushes them when it ends.
std::unique_ptr<QSettings> openFile();
// What openFile() sets on the settings it makes, for settings made elsewhere over filePath().
void useFileEncoding(QSettings& settings);

// Text values longer than this are not settings anyone wrote: they count as absent.
constexpr int kMaxTextLength = 4096;

// The stored value of key, or null when it is absent or longer than kMaxTextLength.
QVariant storedValue(const QSettings& settings, const QString& key);
// The stored integer of key when it is one and lies in [minimum, maximum].
std::optional<int> storedInt(const QSettings& settings, const QString& key, int minimum, int maximum);

// The stored integer of key when valid as above; otherwise fallback, which then
// replaces an invalid stored value (an absent key stays absent).
int readInt(QSettings& settings, const QString& key, int fallback, int minimum, int maximum);
// The same for a finite number in [minimum, maximum] (NaN and infinities never pass).
double readDouble(QSettings& settings, const QString& key, double fallback, double minimum, double maximum);
// The same for "true" or "false" (as QSettings writes them) or 1 or 0.
bool readBool(QSettings& settings, const QString& key, bool fallback);
// The stored text of key when `valid` accepts it (any text when none is given);
// otherwise fallback, which then replaces an invalid stored value.
QString readText(QSettings& settings, const QString& key, const QString& fallback,
                 const std::function<bool(const QString&)>& valid = {});

} // namespace SettingsStore
