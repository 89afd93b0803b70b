/*
 * Tests the ini file that holds the program's settings: its place, how keys are matched, what a
 * restart keeps, and the checked reads that put a default in place of an unusable value. The tests
 * work on the fixture's settings() in a temporary home. Calling restart(), or closeSettings()
 * followed by reopen(), sends values through the file, so that what is read afterwards does not
 * come from the old object. The tests of readInt and readText look at the store as well as the
 * result, because a refused value is overwritten there while an absent key stays absent.
 */
#include "SettingsFixture.h"
#include "SettingsStore.h"

#include <QFile>
#include <QSettings>

using SettingsStoreTest = SettingsFixture;

TEST_F(SettingsStoreTest, LivesInKorvexFolderOfDocuments)
{
    EXPECT_EQ(settingsFile(), m_home->path() + "/Documents/Korvex/Setting.ini");
}

TEST_F(SettingsStoreTest, LeadingSlashIsInsignificant)
{
    settings().setValue("/UI_Type", 2);
    EXPECT_EQ(settings().value("UI_Type").toInt(), 2);
    settings().setValue("UI_Type", 1);
    EXPECT_EQ(settings().value("/UI_Type").toInt(), 1);
}

TEST_F(SettingsStoreTest, FirstRunWritesFileWithGeneralSection)
{
    // Opening a QSettings object does not create its file; that happens when changes are first
    // written out.
    ASSERT_FALSE(QFile::exists(settingsFile()));
    EXPECT_TRUE(settings().value("/UI_Type").isNull());
    settings().setValue("/UI_Type", 0);
    closeSettings(); // flushed as the program ends
    QFile file(settingsFile());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    // QSettings files keys that have no group under the General section of an ini file.
    EXPECT_TRUE(text.contains("[General]"));
    EXPECT_TRUE(text.contains("UI_Type=0"));
}

TEST_F(SettingsStoreTest, ValuesSurviveRestart)
{
    settings().setValue("ZEL_CAM_500-5a43/Hue", 12);
    settings().setValue("snapDir", QStringLiteral("/tmp/snaps/"));
    restart();
    EXPECT_EQ(settings().value("ZEL_CAM_500-5a43/Hue").toInt(), 12);
    EXPECT_EQ(settings().value("snapDir").toString(), QStringLiteral("/tmp/snaps/"));
}

TEST_F(SettingsStoreTest, UnreadableFileGivesEmptyStore)
{
    settings().setValue("/UI_Type", 1);
    // The store is closed before its file is overwritten, so no later flush of it can replace the
    // garbage.
    closeSettings();
    QFile file(settingsFile());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write("\x01\x02 not an ini file \xff\xfe");
    file.close();
    reopen();
    EXPECT_TRUE(settings().value("/UI_Type").isNull());
}

TEST_F(SettingsStoreTest, CheckedReadsReplaceInvalidValuesByTheirDefault)
{
    // The reads below accept 0 to 2 and default to 0. The text " 1 " counts as 1 and stays stored
    // with its spaces, while 3 is out of range and is replaced by 0 in the store. A text one
    // character over kMaxTextLength is refused as well.
    const struct {
        QVariant stored; // null: the key is absent
        int expected;
        QVariant afterwards;
    } cases[] = {
        {2, 2, 2},
        {" 1 ", 1, " 1 "},
        {"-2147483648", 0, 0},
        {3, 0, 0},
        {"two", 0, 0},
        {QString(SettingsStore::kMaxTextLength + 1, '1'), 0, 0},
        {QVariant(), 0, QVariant()},
    };
    for (const auto& c : cases) {
        // Clears what the previous case left, which the null case relies on because it stores
        // nothing itself.
        settings().remove("snapFormat");
        if (!c.stored.isNull())
            settings().setValue("snapFormat", c.stored);
        EXPECT_EQ(SettingsStore::readInt(settings(), "snapFormat", 0, 0, 2), c.expected) << c.stored.toString().left(20).toStdString();
        EXPECT_EQ(settings().value("snapFormat"), c.afterwards) << c.stored.toString().left(20).toStdString();
    }
}

TEST_F(SettingsStoreTest, OverlongTextCountsAsAbsentAndIsNotWrittenBack)
{
    settings().setValue("snapDir", QString(20 * 1024 * 1024, 'a'));
    restart();
    EXPECT_TRUE(SettingsStore::storedValue(settings(), "snapDir").isNull());
    // Unlike storedValue above, readText replaces the overlong text in the store by the default;
    // the restart that follows shows that the default reached the file.
    EXPECT_EQ(SettingsStore::readText(settings(), "snapDir", "/home/u/Snap/"), QStringLiteral("/home/u/Snap/"));
    restart();
    EXPECT_EQ(settings().value("snapDir").toString(), QStringLiteral("/home/u/Snap/"));
    EXPECT_EQ(SettingsStore::readText(settings(), "recordDir", "/r/"), QStringLiteral("/r/"));
    EXPECT_FALSE(settings().contains("recordDir")) << "an absent key stays absent";
    // A single space is present but refused by the check passed below, so here the default is
    // stored, in contrast to the absent key above.
    settings().setValue("recordDir", " ");
    EXPECT_EQ(SettingsStore::readText(settings(), "recordDir", "/r/", [](const QString& t) { return !t.trimmed().isEmpty(); }),
              QStringLiteral("/r/"));
    EXPECT_EQ(settings().value("recordDir").toString(), QStringLiteral("/r/"));
}
