#include "LanguageWindowFixture.h"
#include "ModalDriver.h"

#include "SettingDialog.h"
#include "SettingsStore.h"

#include <QAction>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>

// With no language stored, a French system starts in French; the preferences tick the
// language in use, so applying a change of folder leaves the interface French.
TEST_F(LanguageWindowFixture, PreferencesTickTheSystemLanguageInUseAndApplyingKeepsIt)
{
    ASSERT_EQ(QLocale::system().language(), QLocale::French);
    ASSERT_FALSE(settings().contains("Language"));
    start();
    auto* preferences = find<QAction>("action_Setting");
    ASSERT_EQ(preferences->toolTip(), QStringLiteral("Préférences"));

    const QString folder = m_files.path() + QStringLiteral("/snaps/");
    bool frenchTicked = false;
    onNextModal<SettingDialog>([&](SettingDialog* dialog) {
        frenchTicked = dialog->findChild<QRadioButton*>("radioButton_French")->isChecked();
        dialog->setSnapFolder(folder);
        dialog->findChild<QPushButton*>("pushButton_Confirm")->click();
    });
    preferences->trigger();

    EXPECT_TRUE(frenchTicked);
    EXPECT_EQ(m_window->saveTargets().snapDir, folder);
    EXPECT_EQ(preferences->toolTip(), QStringLiteral("Préférences"));
    EXPECT_EQ(settings().value("Language").toString(), QStringLiteral("French"));
}
