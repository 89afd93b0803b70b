/*
 * Reads settings from the INI file and hands on only values that pass their checks. The typed
 * readers share one path: storedValue() fetches the raw value and drops overlong text, the reader
 * parses and checks it, and a failure goes to replaced(), which returns the fallback and repairs
 * the file. The caller keeps the QSettings and passes it to each call.
 */
#include "SettingsStore.h"

#include <QSettings>
#include <QStandardPaths>

#include <cmath>

namespace SettingsStore {

QString filePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)
           + QStringLiteral("/Korvex/Setting.ini");
}

std::unique_ptr<QSettings> openFile()
{
    auto settings = std::make_unique<QSettings>(filePath(), QSettings::IniFormat);
    useFileEncoding(*settings);
    return settings;
}

void useFileEncoding([[maybe_unused]] QSettings& settings)
{
#if QT_VERSION < QT_VERSION_CHECK(6, 0, 0)
    // Qt 6 keeps the file in UTF-8; Qt 5 must be told, so that both builds share one file.
    settings.setIniCodec("UTF-8");
#endif
}

QVariant storedValue(const QSettings& settings, const QString& key)
{
    const QVariant value = settings.value(key);
    if (value.isNull() || value.toString().size() > kMaxTextLength)
        return {};
    return value;
}

std::optional<int> storedInt(const QSettings& settings, const QString& key, int minimum, int maximum)
{
    const QVariant stored = storedValue(settings, key);
    bool ok = false;
    // Parsed as 64 bits so that a number too big for int, such as 3000000000, is turned away by
    // the range check, which also makes the narrowing below lossless.
    const qlonglong number = stored.toString().trimmed().toLongLong(&ok);
    if (stored.isNull() || !ok || number < minimum || number > maximum)
        return std::nullopt;
    return int(number);
}

namespace {
// Replaces an invalid stored value by the fallback; an absent key stays absent.
template <typename T>
T replaced(QSettings& settings, const QString& key, const T& fallback)
{
    // Writing only over a present key keeps defaults out of the file, so a setting nobody stored
    // follows a later change of its default.
    if (settings.contains(key))
        settings.setValue(key, fallback);
    return fallback;
}
} // namespace

int readInt(QSettings& settings, const QString& key, int fallback, int minimum, int maximum)
{
    if (const std::optional<int> stored = storedInt(settings, key, minimum, maximum))
        return *stored;
    return replaced(settings, key, fallback);
}

double readDouble(QSettings& settings, const QString& key, double fallback, double minimum, double maximum)
{
    bool ok = false;
    // An absent key gives an empty string here, which does not parse, so absent and malformed
    // values both end at the fallback.
    const double number = storedValue(settings, key).toString().trimmed().toDouble(&ok);
    if (ok && std::isfinite(number) && number >= minimum && number <= maximum)
        return number;
    return replaced(settings, key, fallback);
}

bool readBool(QSettings& settings, const QString& key, bool fallback)
{
    const QString text = storedValue(settings, key).toString().trimmed().toLower();
    if (text == QLatin1String("true") || text == QLatin1String("1"))
        return true;
    if (text == QLatin1String("false") || text == QLatin1String("0"))
        return false;
    return replaced(settings, key, fallback);
}

QString readText(QSettings& settings, const QString& key, const QString& fallback,
                 const std::function<bool(const QString&)>& valid)
{
    const QVariant stored = storedValue(settings, key);
    // An empty valid is tested for first because calling an empty std::function throws.
    if (!stored.isNull() && (!valid || valid(stored.toString())))
        return stored.toString();
    return replaced(settings, key, fallback);
}

} // namespace SettingsStore
