#include "SaveLocations.h"

#include "Logging.h"

#include <QDataStream>
#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <QUrl>

#include <cstring>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr quint32 kGrantMagic = 0x4b564731; // "KVG1"

QString g_appName = QStringLiteral("Korvex");

// Created at the first call and shared from then on, so the codec is set before anything is read
// or written.
QSettings& defaultsStore()
{
    static QSettings store(QSettings::NativeFormat, QSettings::UserScope,
                           QStringLiteral("Korvex"), QStringLiteral("Korvex"));
#if QT_VERSION < QT_VERSION_CHECK(6, 0, 0)
    // Folder paths in UTF-8, as Qt 6 writes them, so that both builds share the store.
    store.setIniCodec("UTF-8");
#endif
    return store;
}

QString userDatabaseHome()
{
    // getpwuid hands out storage that a later call may overwrite, so the path is copied into a
    // QString at once.
    const passwd* entry = getpwuid(getuid());
    return entry && entry->pw_dir ? QString::fromLocal8Bit(entry->pw_dir) : QString();
}

// buffer must hold kPathBufferSize bytes. The limit counts UTF-8 bytes, not characters: at most
// 255 are copied and the last place is left for the terminator.
void copyToBuffer(const QString& text, char* buffer)
{
    const QByteArray utf8 = text.toUtf8();
    const int n = qMin(utf8.size(), SaveLocations::kPathBufferSize - 1);
    std::memcpy(buffer, utf8.constData(), size_t(n));
    buffer[n] = '\0';
}

void storeFolder(const char* folder, const char* grantSuffix, const char* textSuffix)
{
    const QString text = QStringLiteral("file://") + QString::fromUtf8(folder);
    const QString grantKey = g_appName + QLatin1String(grantSuffix);
    // A folder text that is not a valid URL gets no grant, as on the platforms with real bookmarks.
    const QUrl url(text, QUrl::StrictMode);
    const QByteArray grant = url.isValid() ? SaveLocations::makeFolderGrant(url.toLocalFile()) : QByteArray();
    // Without a new grant the old one has to go, or the next start would check the former folder.
    if (grant.isEmpty())
        defaultsStore().remove(grantKey);
    else
        defaultsStore().setValue(grantKey, grant);
    defaultsStore().setValue(g_appName + QLatin1String(textSuffix), text);
    defaultsStore().sync();
}

} // namespace

namespace SaveLocations {

QString defaultFolder(const QString& picturesFolder, const QString& applicationName, const QString& leaf)
{
    // cleanPath drops a trailing slash, so "/home/u/Pictures/" with "Korvex" and "Snap" gives
    // "/home/u/Pictures/Korvex/Snap/".
    return QDir::cleanPath(picturesFolder) + '/' + applicationName + '/' + leaf + '/';
}

QString picturesFolder()
{
    // Qt reads the XDG user dirs (~/Images on a French desktop, ~/Bilder on a German one)
    // and falls back to ~/Pictures itself. Without HOME it would answer "/Pictures", so
    // then the home comes from the user database.
    const QString pictures = qEnvironmentVariableIsEmpty("HOME")
        ? QString() : QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    return pictures.isEmpty() ? QDir(userDatabaseHome()).filePath(QStringLiteral("Pictures")) : pictures;
}

QByteArray makeFolderGrant(const QString& folder)
{
    struct stat info {};
    if (folder.isEmpty() || ::stat(QFile::encodeName(folder).constData(), &info) != 0)
        return {};
    QByteArray grant;
    QDataStream out(&grant, QIODevice::WriteOnly);
    // resolveFolderGrant reads these fields back in the same order and widths; the casts fix the
    // width whatever types the platform uses.
    out << kGrantMagic << quint64(info.st_dev) << quint64(info.st_ino) << folder;
    return grant;
}

QString resolveFolderGrant(const QByteArray& grant)
{
    QDataStream in(grant);
    quint32 magic = 0;
    quint64 device = 0, inode = 0;
    QString folder;
    in >> magic >> device >> inode >> folder;
    // A record that is too short leaves the stream in an error state; other data fails on the
    // magic number.
    if (in.status() != QDataStream::Ok || magic != kGrantMagic)
        return QStringLiteral("The folder grant is damaged.");
    struct stat info {};
    if (::stat(QFile::encodeName(folder).constData(), &info) != 0)
        return QStringLiteral("The folder \"%1\" does not exist any more.").arg(folder);
    if (quint64(info.st_dev) != device || quint64(info.st_ino) != inode)
        return QStringLiteral("The folder \"%1\" was replaced by another one.").arg(folder);
    return {};
}

} // namespace SaveLocations

void initSaveLocations(const char* applicationName)
{
    g_appName = QString::fromUtf8(applicationName);
    // These have to match the grant suffixes in storeSnapDir and storeRecordDir. A failed check is
    // only logged; the stored grant and text stay.
    for (const char* suffix : {"_BookMarkImagePath", "_VideoMarkVideoPath"}) {
        const QVariant grant = defaultsStore().value(g_appName + QLatin1String(suffix));
        if (grant.isNull())
            continue;
        const QString error = SaveLocations::resolveFolderGrant(grant.toByteArray());
        if (!error.isEmpty())
            qCWarning(lcRecord).noquote() << error;
    }
}

void defaultSnapDir(char* buffer)
{
    copyToBuffer(SaveLocations::defaultFolder(SaveLocations::picturesFolder(), g_appName, QStringLiteral("Snap")), buffer);
}

void defaultRecordDir(char* buffer)
{
    copyToBuffer(SaveLocations::defaultFolder(SaveLocations::picturesFolder(), g_appName, QStringLiteral("record")), buffer);
}

bool readySaveFolder(const QString& folder)
{
    if (QFileInfo(folder).isDir())
        return true;
    char snapDir[SaveLocations::kPathBufferSize] = {};
    char recordDir[SaveLocations::kPathBufferSize] = {};
    defaultSnapDir(snapDir);
    defaultRecordDir(recordDir);
    // Both sides are cleaned before comparing, so a trailing slash makes no difference.
    const QString wanted = QDir::cleanPath(folder);
    if (wanted != QDir::cleanPath(QString::fromUtf8(snapDir)) && wanted != QDir::cleanPath(QString::fromUtf8(recordDir)))
        return false;
    qCDebug(lcRecord) << "making the default folder" << wanted;
    return QDir().mkpath(wanted);
}

void storeSnapDir(const char* folder)
{
    storeFolder(folder, "_BookMarkImagePath", "_ImagePath");
}

void storeRecordDir(const char* folder)
{
    storeFolder(folder, "_VideoMarkVideoPath", "_VideoPath");
}
