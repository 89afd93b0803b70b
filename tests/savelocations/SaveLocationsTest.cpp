/*
 * Checks which folders snapshots and recordings go to by default, which missing folders are made
 * on demand, and how a chosen folder is stored and recognised again. The tests that touch the disk
 * first build a TempHome, so that files and settings land in a temporary folder. Those about
 * default or stored folders call initSaveLocations before asking for or storing one. Default
 * folders come back as UTF-8 text in a buffer that the caller supplies, and stored ones are read
 * back through a separate QSettings object.
 */
#include "SaveLocations.h"
#include "TempHome.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include <pwd.h>
#include <unistd.h>

namespace {

QSettings defaultsStore()
{
    // QSettings cannot be copied; returning the temporary directly works because C++17 builds it
    // in the caller's variable.
    return QSettings(QSettings::NativeFormat, QSettings::UserScope, "Korvex", "Korvex");
}

} // namespace

TEST(SaveLocations, DefaultFoldersUnderPicturesFolder)
{
    EXPECT_EQ(SaveLocations::defaultFolder("/home/u1/Pictures", "Korvex", "Snap"), "/home/u1/Pictures/Korvex/Snap/");
    // This input ends in a slash and the one above does not; both give a single separator before
    // Korvex.
    EXPECT_EQ(SaveLocations::defaultFolder("/home/u1/Bilder/", "Korvex", "record"), "/home/u1/Bilder/Korvex/record/");
}

TEST(SaveLocations, DefaultsFollowTheUsersPicturesFolder)
{
    TempHome home;
    // QFile makes a missing file but not its parent folder, so .config has to exist before the
    // open.
    QDir().mkpath(home.path() + "/.config");
    QFile dirs(home.path() + "/.config/user-dirs.dirs");
    ASSERT_TRUE(dirs.open(QIODevice::WriteOnly));
    dirs.write("XDG_PICTURES_DIR=\"$HOME/Bilder\"\n");
    // Closing flushes the buffered line to disk, where the folder lookups below can find it.
    dirs.close();
    initSaveLocations("Korvex");
    char folder[SaveLocations::kPathBufferSize] = {};
    defaultSnapDir(folder);
    EXPECT_EQ(QString::fromUtf8(folder), home.path() + "/Bilder/Korvex/Snap/");
    defaultRecordDir(folder);
    EXPECT_EQ(QString::fromUtf8(folder), home.path() + "/Bilder/Korvex/record/");
}

TEST(SaveLocations, DefaultsFallBackToPicturesOfHome)
{
    TempHome home; // no user-dirs.dirs
    initSaveLocations("Korvex");
    char folder[SaveLocations::kPathBufferSize] = {};
    defaultSnapDir(folder);
    EXPECT_EQ(QString::fromUtf8(folder), home.path() + "/Pictures/Korvex/Snap/");

    // Without HOME the user database names the home.
    const QByteArray savedHome = qgetenv("HOME");
    qunsetenv("HOME");
    defaultRecordDir(folder);
    qputenv("HOME", savedHome);
    // cleanPath merges doubled slashes: a home of "/" would otherwise give "//Pictures".
    const QString pictures = QDir::cleanPath(QString::fromLocal8Bit(getpwuid(getuid())->pw_dir) + "/Pictures");
    EXPECT_EQ(QString::fromUtf8(folder), pictures + "/Korvex/record/");
}

// The default folders are made by the first save into them; a chosen folder that has
// gone stays gone, so the user learns of it instead of saving somewhere unexpected.
TEST(SaveLocations, OnlyTheDefaultFoldersAreMadeWhenMissing)
{
    TempHome home;
    initSaveLocations("Korvex");
    const struct {
        QString folder;
        bool ready;
    } cases[] = {
        {home.path() + "/Pictures/Korvex/Snap/", true},
        {home.path() + "/Pictures/Korvex/record", true}, // without the closing slash
        {home.path() + "/chosen/", false},
        {home.path() + "/Pictures/Korvex/Other/", false},
        {home.path() + "/", true}, // there already
    };
    for (const auto& each : cases) {
        // This call has to come before the check on disk, since it is what makes a missing default
        // folder. The second check also shows that a refused folder was not created along the way.
        EXPECT_EQ(readySaveFolder(each.folder), each.ready) << each.folder.toStdString();
        EXPECT_EQ(QFileInfo(each.folder).isDir(), each.ready) << each.folder.toStdString();
    }
}

TEST(SaveLocations, StoringFolderKeepsFileTextAndGrant)
{
    TempHome home;
    initSaveLocations("Korvex");
    const QString folder = home.path() + "/snaps/";
    QDir().mkpath(folder);
    storeSnapDir(folder.toUtf8().constData());
    QSettings store = defaultsStore();
    EXPECT_EQ(store.value("Korvex_ImagePath").toString(), "file://" + folder);
    // An empty result means that the grant resolves; a grant that fails gives a non-empty one.
    EXPECT_TRUE(SaveLocations::resolveFolderGrant(store.value("Korvex_BookMarkImagePath").toByteArray()).isEmpty());
}

TEST(SaveLocations, FolderTextWithSpacesGetsNoGrant)
{
    TempHome home;
    initSaveLocations("Korvex");
    const QString plain = home.path() + "/movies/";
    QDir().mkpath(plain);
    // The plain folder is stored first, so a grant left over from it would be noticed once the
    // folder with a space replaces it.
    storeRecordDir(plain.toUtf8().constData());
    const QString spaced = home.path() + "/My Movies/";
    QDir().mkpath(spaced);
    storeRecordDir(spaced.toUtf8().constData());
    QSettings store = defaultsStore();
    EXPECT_EQ(store.value("Korvex_VideoPath").toString(), "file://" + spaced);
    EXPECT_FALSE(store.contains("Korvex_VideoMarkVideoPath"));
}

TEST(SaveLocations, GrantOfReplacedOrRemovedFolderNoLongerResolves)
{
    TempHome home;
    const QString folder = home.path() + "/pics";
    QDir().mkpath(folder);
    const QByteArray grant = SaveLocations::makeFolderGrant(folder);
    ASSERT_FALSE(grant.isEmpty());
    EXPECT_TRUE(SaveLocations::resolveFolderGrant(grant).isEmpty());
    // The rename keeps the folder itself but takes it away from the path the grant was made for.
    ASSERT_TRUE(QDir().rename(folder, folder + "-old"));
    EXPECT_FALSE(SaveLocations::resolveFolderGrant(grant).isEmpty()) << "moved away";
    QDir().mkpath(folder); // same path, another folder (the old one still holds its inode)
    EXPECT_FALSE(SaveLocations::resolveFolderGrant(grant).isEmpty()) << "replaced";
    EXPECT_FALSE(SaveLocations::resolveFolderGrant(QByteArray("garbage")).isEmpty());
}

TEST(SaveLocations, LongFolderIsCutToBuffer)
{
    // The 16 bytes beyond the official size are filled with x and act as a guard area. With the
    // 400-character name the path has to be cut: the terminator lands at index kPathBufferSize -
    // 1, and the x right after it must survive.
    char buffer[SaveLocations::kPathBufferSize + 16];
    std::memset(buffer, 'x', sizeof buffer);
    initSaveLocations(std::string(400, 'k').c_str());
    defaultRecordDir(buffer);
    EXPECT_EQ(std::strlen(buffer), size_t(SaveLocations::kPathBufferSize - 1));
    EXPECT_EQ(buffer[SaveLocations::kPathBufferSize], 'x');
}
