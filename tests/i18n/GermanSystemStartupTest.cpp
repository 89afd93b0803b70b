#include "LanguageWindowFixture.h"

#include "SettingDialog.h"
#include "SettingsStore.h"

#include <QAction>
#include <QLocale>
#include <QRadioButton>
#include <QSettings>

// German has a language file, but only a stored choice selects it: a German system
// starts in English.
TEST_F(LanguageWindowFixture, NoStoredLanguageOnGermanSystemStartsInEnglish)
{
    ASSERT_EQ(QLocale::system().language(), QLocale::German);
    ASSERT_FALSE(settings().contains("Language"));
    start();
    EXPECT_EQ(find<QAction>("action_Setting")->toolTip(), QStringLiteral("Preferences"));
    EXPECT_TRUE(m_window->settingDialog()->findChild<QRadioButton*>("radioButton_English")->isChecked());
    EXPECT_FALSE(settings().contains("Language"));
}
