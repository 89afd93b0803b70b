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
    g_pSettings->setValue("/UI_Type", 2);
    EXPECT_EQ(g_pSettings->value("UI_Type").toInt(), 2);
    g_pSettings->setValue("UI_Type", 1);
    EXPECT_EQ(g_pSettings->value("/UI_Type").toInt(), 1);
}

TEST_F(SettingsStoreTest, FirstRunWritesFileWithGeneralSection)
{
    ASSERT_FALSE(QFile::exists(settingsFile()));
    EXPECT_TRUE(g_pSettings->value("/UI_Type").isNull());
    g_pSettings->setValue("/UI_Type", 0);
    SettingsStore::close();
    QFile file(settingsFile());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    EXPECT_TRUE(text.contains("[General]"));
    EXPECT_TRUE(text.contains("UI_Type=0"));
}

TEST_F(SettingsStoreTest, ValuesSurviveRestart)
{
    g_pSettings->setValue("ZEL_CAM_500-5a43/Hue", 12);
    g_pSettings->setValue("snapDir", QStringLiteral("/tmp/snaps/"));
    restart();
    EXPECT_EQ(g_pSettings->value("ZEL_CAM_500-5a43/Hue").toInt(), 12);
    EXPECT_EQ(g_pSettings->value("snapDir").toString(), QStringLiteral("/tmp/snaps/"));
}

TEST_F(SettingsStoreTest, UnreadableFileGivesEmptyStore)
{
    g_pSettings->setValue("/UI_Type", 1);
    SettingsStore::close();
    QFile file(settingsFile());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write("\x01\x02 not an ini file \xff\xfe");
    file.close();
    SettingsStore::open();
    EXPECT_TRUE(g_pSettings->value("/UI_Type").isNull());
}
