/*
 * Brackets the store's life with the temporary home's: the home exists before opening and goes
 * after closing.
 */
#include "SettingsFixture.h"

#include "SettingsStore.h"

void SettingsFixture::SetUp()
{
    m_home = std::make_unique<TempHome>();
    SettingsStore::open();
}

void SettingsFixture::TearDown()
{
    SettingsStore::close();
    m_home.reset();
}

void SettingsFixture::restart()
{
    SettingsStore::close();
    SettingsStore::open();
}

QString SettingsFixture::settingsFile() const
{
    return SettingsStore::filePath();
}
