#include "SettingsFixture.h"

#include "SettingsStore.h"

SettingsFixture::SettingsFixture() : m_home(std::make_unique<TempHome>()), m_settings(SettingsStore::openFile()) {}

void SettingsFixture::TearDown()
{
    m_settings.reset();
    m_home.reset();
}

void SettingsFixture::restart()
{
    m_settings.reset();
    m_settings = SettingsStore::openFile();
}

QString SettingsFixture::settingsFile() const
{
    return SettingsStore::filePath();
}
