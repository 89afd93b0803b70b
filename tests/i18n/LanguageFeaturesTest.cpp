// The language and the preferences stand alone: wired as the window wires them, over a
// plain widget and no window at all.
#include "LanguageControl.h"
#include "LanguageTexts.h"
#include "Languages.h"
#include "ModalDriver.h"
#include "PreferencesControl.h"
#include "SaveTargets.h"
#include "SettingDialog.h"
#include "SettingsFixture.h"
#include "SettingsStore.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSettings>
#include <QSignalSpy>
#include <QWidget>

#include <memory>

namespace {

// Owns the two controls and the objects they work on, so a test can look at the targets, the texts
// and the dialog directly after start().
class LanguageFeaturesTest : public SettingsFixture {
protected:
    // The preferences are built first because the feature list handed to the language control has
    // to hold them. Both connections are made before loadStartupLanguage(), so whatever it signals
    // already reaches the dialog.
    void start()
    {
        m_preferences = std::make_unique<PreferencesControl>(m_window, settings(), m_targets);
        m_features << m_preferences.get();
        m_languages = std::make_unique<LanguageControl>(m_window, settings(), m_texts, m_features);
        QObject::connect(m_languages.get(), &LanguageControl::languageInUseChanged, m_preferences.get(),
                         &PreferencesControl::showLanguageInUse);
        QObject::connect(m_preferences.get(), &PreferencesControl::languageChosen, m_languages.get(),
                         &LanguageControl::useChosenLanguage);
        m_languages->loadStartupLanguage();
    }
    bool ticked(const char* button) const
    {
        return m_preferences->dialog()->findChild<QRadioButton*>(button)->isChecked();
    }
    // Builds a new button box at each call, so the text comes from the translations installed now,
    // not from a button made before a switch.
    static QString qtCancelText()
    {
        QDialogButtonBox buttons(QDialogButtonBox::Cancel);
        return buttons.button(QDialogButtonBox::Cancel)->text();
    }

    // Declared ahead of the two controls and so destroyed after them: the window, targets, texts
    // and feature list they were given outlive both.
    QWidget m_window;
    SaveTargets m_targets;
    LanguageTexts m_texts;
    QList<WindowFeature*> m_features;
    std::unique_ptr<PreferencesControl> m_preferences;
    std::unique_ptr<LanguageControl> m_languages;
};

} // namespace

TEST_F(LanguageFeaturesTest, StoredChoicesAreInUseAndAChosenLanguageReplacesEveryText)
{
    // The choices are stored before start(), which builds the controls that read them.
    settings().setValue("Language", "Italian");
    settings().setValue("snapFormat", 3);
    start();
    EXPECT_EQ(m_targets.snapFormat, 3);
    EXPECT_EQ(m_preferences->dialog()->windowTitle(), QStringLiteral("Preferenze"));
    EXPECT_TRUE(ticked("radioButton_Italian"));
    EXPECT_EQ(qtCancelText(), QStringLiteral("Annulla"));

    // The spy is attached after start(), so the startup language is not counted and the one choice
    // below gives exactly 1.
    QSignalSpy applied(m_languages.get(), &LanguageControl::languageApplied);
    // The answer is registered before the preferences open, because the call that opens them
    // returns only once the dialog is closed.
    onNextModal<SettingDialog>([](SettingDialog* dialog) {
        dialog->findChild<QRadioButton*>("radioButton_Spanish")->setChecked(true);
        dialog->findChild<QPushButton*>("pushButton_Confirm")->click();
    });
    m_preferences->on_action_Setting_triggered();
    EXPECT_EQ(applied.count(), 1);
    EXPECT_EQ(m_texts.text("ids_setting"), QStringLiteral("Preferencias"));
    EXPECT_EQ(m_preferences->dialog()->windowTitle(), QStringLiteral("Preferencias"));
    EXPECT_TRUE(ticked("radioButton_Spanish"));
    EXPECT_EQ(qtCancelText(), QStringLiteral("Cancelar"));
    EXPECT_EQ(settings().value("Language").toString(), QStringLiteral("Spanish"));
    // Only the language was changed in the dialog; confirming it must leave the stored format as
    // it was.
    EXPECT_EQ(settings().value("snapFormat").toInt(), 3);
}

// Taller script or longer texts than the form was drawn for: the dialog grows to show the
// whole form instead of a scroll bar.
TEST(SettingDialogSize, TheWholeFormShowsWithoutScrolling)
{
    SettingDialog dialog;
    // Doubling the point size, say from 9 to 18, makes every text of the form need far more room
    // than it was drawn for.
    QFont large = dialog.font();
    large.setPointSize(large.pointSize() * 2);
    dialog.setFont(large);
    dialog.show();
    // Handles the pending show and layout events, so the scroll bars are in their final state when
    // they are checked.
    QCoreApplication::processEvents();
    const auto* area = dialog.findChild<QScrollArea*>(QStringLiteral("scrollArea"));
    ASSERT_NE(area, nullptr);
    EXPECT_FALSE(area->verticalScrollBar()->isVisible());
    EXPECT_FALSE(area->horizontalScrollBar()->isVisible());
}
