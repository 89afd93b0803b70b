#pragma once

#include "TempHome.h"

#include <gtest/gtest.h>

#include <memory>

// Gives each test its own home with a fresh settings store; restart() flushes the
// store and opens it again, as the next start of the program would.
class SettingsFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    void restart();
    QString settingsFile() const;

    std::unique_ptr<TempHome> m_home;
};
