#pragma once

#include "TempHome.h"

#include <gtest/gtest.h>

#include <QSettings>

#include <memory>
#include <optional>

// Gives each test its own home with fresh settings, opened as the program opens them
// and before any member of a derived fixture is made, so every part can be handed them;
// restart() flushes them and opens them again, as the next start of the program would,
// in the same place, so parts handed them before read the file as it is now.
class SettingsFixture : public ::testing::Test {
protected:
    SettingsFixture();
    void SetUp() override {}
    void TearDown() override;
    void restart();
    QString settingsFile() const;
    QSettings& settings() { return *m_settings; }
    // Flushes the settings and ends them, as the program's end does; reopen() opens them again.
    void closeSettings() { m_settings.reset(); }
    void reopen();

    std::unique_ptr<TempHome> m_home;
    std::optional<QSettings> m_settings;
};
