/*
 * Keeps a temporary home and the settings inside it in step: the home exists before the settings
 * are opened, and they are flushed and closed before it is removed.
 */
#include "SettingsFixture.h"

#include "SettingsStore.h"

SettingsFixture::SettingsFixture() : m_home(std::make_unique<TempHome>())
{
    reopen();
}

void SettingsFixture::reopen()
{
    // Destroying the old store writes its changes out before the new one reads the file.
    m_settings.reset();
    m_settings.emplace(SettingsStore::filePath(), QSettings::IniFormat);
    SettingsStore::useFileEncoding(*m_settings);
}

void SettingsFixture::TearDown()
{
    m_settings.reset();
    m_home.reset();
}

void SettingsFixture::restart()
{
    reopen();
}

QString SettingsFixture::settingsFile() const
{
    return SettingsStore::filePath();
}
