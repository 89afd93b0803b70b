#pragma once

#include <QByteArray>
#include <QString>

// Default folders for snapshots and movies, and the remembered folder grants kept in the
// per-user defaults store (a native QSettings "Korvex"/"Korvex", separate from Setting.ini).

// Forms the defaults-store keys for the application and checks the stored folder grants.
void initSaveLocations(const char* applicationName);

// "<pictures>/<name>/Snap/" and ".../record/", cut to 256 bytes: <pictures> is the user's
// pictures folder (XDG_PICTURES_DIR of the XDG user dirs), else ~/Pictures.
void defaultSnapDir(char* buffer);
void defaultRecordDir(char* buffer);

// True when folder is there to save into. The default snapshot and movie folders are
// made when something is first saved into them, not at start-up; a folder the user
// chose that has gone is not made again, the user is told instead.
bool readySaveFolder(const QString& folder);

// Remember a chosen folder: its grant record and its "file://" text.
void storeSnapDir(const char* folder);
void storeRecordDir(const char* folder);

namespace SaveLocations {

constexpr int kPathBufferSize = 256;

QString defaultFolder(const QString& picturesFolder, const QString& applicationName, const QString& leaf);

// The user's pictures folder as the desktop names it, else Pictures in the home folder.
QString picturesFolder();

// A folder grant: the folder's device and inode plus its path, so a folder that was
// replaced or moved away no longer resolves.
QByteArray makeFolderGrant(const QString& folder);
// Empty error text when the grant still names the same folder.
QString resolveFolderGrant(const QByteArray& grant);

} // namespace SaveLocations
