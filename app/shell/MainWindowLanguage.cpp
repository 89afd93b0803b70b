// The texts the window still sets itself, after the language control handed every feature its own.
#include "MainWindow.h"
#include "ui_MainWindow.h"

#include "LanguageControl.h"
#include "LanguageMap.h"
#include "TextTargets.h"

bool MainWindow::loadLanguageFile(const QString& path)
{
    return m_pLanguages->loadLanguageFile(path);
}

// Each group sets every text it owns, so an id missing from the file empties its
// targets instead of leaving the previous language behind.
void MainWindow::applyWindowTexts()
{
    applyMainWindowTexts();
    showShortcutHints();
}

void MainWindow::applyMainWindowTexts()
{
    applyTextTargets({this}, {
        {"action_Setting", "toolTip", "ids_setting"},
        {"action_version_number", "toolTip", "ids_version"},
    }, m_texts.map());
}
