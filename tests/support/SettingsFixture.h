#pragma once

#include "TempHome.h"

#include <gtest/gtest.h>

#include <QSettings>

#include <memory>

// Gives each test its own home with fresh settings, opened as the program opens them
// and before any member of a derived fixture is made, so every part can be handed them;
// restart() flushes them and opens them again, as the next start of the program would.
class SettingsFixture : public ::testing::Test {
protected:
    SettingsFixture();
    void SetUp() override {}
    void TearDown() override;
    void restart();
    QString settingsFile() const;
    QSettings& settings() { return *m_settings; }

    std::unique_ptr<TempHome> m_home;
    std::unique_ptr<QSettings> m_settings;
};
