#pragma once

#include "MainWindow.h"
#include "SettingsFixture.h"

#include <QTemporaryDir>

#include <memory>

// A main window over a fresh settings store, and language files of a test's own.
class LanguageWindowFixture : public SettingsFixture {
protected:
    void TearDown() override;
    void start(int demoCameras = 0);
    // Writes a language file into a temporary folder and returns its path.
    QString writeLanguageFile(const QString& name, const QByteArray& content);
    template <typename T>
    T* find(const char* name) const
    {
        return m_window->findChild<T*>(QString::fromLatin1(name));
    }

    std::unique_ptr<MainWindow> m_window;
    QTemporaryDir m_files;
};
