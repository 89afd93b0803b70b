/*
 * Runs the preferences dialog inside a main window and checks what ends up in use, in the settings
 * and in the next session. A test stores values, starts the window, answers the dialog through a
 * handler registered beforehand, and then compares the save targets, the dialog and the store. A
 * new session is played by destroying the window, calling restart() and then start(), in that
 * order. Folders are compared as strings, so the trailing slash that makeFolder() adds matters
 * throughout.
 */
#include "LanguageWindowFixture.h"
#include "ModalDriver.h"

#include "Capture_Resolution.h"
#include "LanguageControl.h"
#include "SanitizerSlowdown.h"
#include "SaveLocations.h"
#include "SaveTargets.h"
#include "SettingDialog.h"
#include "SettingsStore.h"

#include <QAction>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QImageReader>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QTest>

#include <functional>
#include <ostream>
#include <string>

namespace {

class PreferencesTest : public LanguageWindowFixture {
protected:
    void SetUp() override
    {
        // The line below uses m_home, which belongs to the base fixtures, so their set-up comes
        // first.
        LanguageWindowFixture::SetUp();
        // The folder chooser opens in the pictures folder, which a user's home has.
        QDir().mkpath(m_home->path() + QStringLiteral("/Pictures"));
    }
    // Runs the preferences with the user's answer given by answer.
    void runPreferences(std::function<void(SettingDialog*)> answer)
    {
        // Registered before the trigger, because the action returns only when the dialog has been
        // closed. An answer must therefore end by clicking Confirm or Cancel.
        onNextModal<SettingDialog>(answer);
        find<QAction>("action_Setting")->trigger();
    }
    static void click(SettingDialog* dialog, const char* button)
    {
        dialog->findChild<QPushButton*>(button)->click();
    }
    // Clicks a folder button and picks folder in the chooser it opens.
    static void chooseFolder(SettingDialog* dialog, const char* button, const QString& folder)
    {
        // Called from inside the answer to the preferences, so a second modal dialog opens above
        // the first. The folder is captured by value, so the handler does not depend on the
        // caller's argument.
        onNextModal<QFileDialog>([folder](QFileDialog* chooser) {
            chooser->setDirectory(folder);
            chooser->setDirectory(folder);
            // accept() is protected in QFileDialog but public in QDialog. The cast only gets past
            // the access check; the call is virtual, so the file dialog's own version still runs.
            static_cast<QDialog*>(chooser)->accept(); // as the Choose button does
        });
        click(dialog, button);
    }
    QString makeFolder(const QString& name)
    {
        // Creates the folder, because the chooser needs one that exists, and returns it with a
        // slash at the end: "snaps" gives a path ending in "snaps/". File names can be appended to
        // it directly.
        const QString folder = m_files.filePath(name);
        QDir().mkpath(folder);
        return folder + '/';
    }
    // Takes a snapshot of the demo camera's first frame; the snapshots in folder after it.
    QStringList snapshotsAfterOneInto(const QString& folder)
    {
        auto* capture = m_window->findChild<Capture_Resolution*>();
        // There is nothing to save until a frame has arrived. The ten seconds are multiplied by a
        // factor for slower sanitizer builds, and a timeout is recorded as a failure without
        // ending the test.
        if (!QTest::qWaitFor([capture] { return !capture->lastFrame().isNull(); }, 10000 * kSanitizerSlowdown))
            ADD_FAILURE() << "no frame came";
        find<QPushButton>("pushButton_Capture")->click();
        // Listed right after the click, so the file must be written by the time the click returns.
        // Only names beginning with IMG count.
        return QDir(folder).entryList({"IMG*"}, QDir::Files);
    }
    static QString qtCancelText()
    {
        QDialogButtonBox buttons(QDialogButtonBox::Cancel);
        return buttons.button(QDialogButtonBox::Cancel)->text();
    }
    static QVariant remembered(const char* key)
    {
        // Opens the user's native settings for Korvex, a store apart from settings(). A key that
        // was never written gives a null value, which the tests use to tell absent from present.
        QSettings defaults(QSettings::NativeFormat, QSettings::UserScope, "Korvex", "Korvex");
        return defaults.value(QLatin1String(key));
    }
};

} // namespace

TEST_F(PreferencesTest, LowerCaseEnglishChecksEnglishAndApplyingStoresEnglish)
{
    // The spelling differs from "English" only in case: it must select the language all the same,
    // and confirming must replace it with the usual spelling.
    settings().setValue("Language", "english");
    start();
    EXPECT_EQ(find<QAction>("action_Setting")->toolTip(), QStringLiteral("Preferences"));
    // Read inside the answer, because the dialog is open only then, and checked once it has
    // closed.
    bool englishChecked = false;
    runPreferences([&englishChecked](SettingDialog* dialog) {
        englishChecked = dialog->findChild<QRadioButton*>("radioButton_English")->isChecked();
        click(dialog, "pushButton_Confirm");
    });
    EXPECT_TRUE(englishChecked);
    EXPECT_EQ(settings().value("Language").toString(), QStringLiteral("English"));
}

TEST_F(PreferencesTest, ApplyingAnotherLanguageSwitchesAtOnceAndIsKept)
{
    settings().setValue("Language", "English");
    start();
    runPreferences([](SettingDialog* dialog) {
        dialog->findChild<QRadioButton*>("radioButton_Simplified_Chinese")->setChecked(true);
        click(dialog, "pushButton_Confirm");
    });
    EXPECT_EQ(find<QAction>("action_Setting")->toolTip(), QStringLiteral("设置"));
    // The stored name is "Chinese", although the button is named for Simplified Chinese.
    EXPECT_EQ(settings().value("Language").toString(), QStringLiteral("Chinese"));

    // The window was built on settings(), so it is destroyed before restart().
    m_window.reset();
    restart();
    start();
    EXPECT_EQ(find<QAction>("action_Setting")->toolTip(), QStringLiteral("设置"));
    EXPECT_TRUE(m_window->settingDialog()->findChild<QRadioButton*>("radioButton_Simplified_Chinese")->isChecked());
}

TEST_F(PreferencesTest, InvalidStoredValuesGiveTheirDefaultsWhichAreWrittenBack)
{
    // Each value is wrong in its own way. The format is the smallest 32-bit integer, so it parses
    // as a number but names no format. The snapshot folder is 20971520 characters long, far beyond
    // a path. The record folder is empty, the interface type is 7, and the language is unknown.
    settings().setValue("snapFormat", "-2147483648");
    settings().setValue("snapDir", QString(20 * 1024 * 1024, 'a'));
    settings().setValue("recordDir", "");
    settings().setValue("/UI_Type", 7);
    settings().setValue("Language", "Klingon");
    restart();
    start();
    // One buffer serves both defaults: the second call overwrites the first folder, so each is
    // compared before the next is fetched.
    char folder[SaveLocations::kPathBufferSize] = {};
    defaultSnapDir(folder);
    EXPECT_EQ(m_window->saveTargets().snapFormat, 0);
    EXPECT_EQ(m_window->saveTargets().snapDir, QString::fromUtf8(folder));
    defaultRecordDir(folder);
    EXPECT_EQ(m_window->saveTargets().recordDir, QString::fromUtf8(folder));
    EXPECT_EQ(find<QAction>("action_Setting")->toolTip(), QStringLiteral("Preferences"));

    // A copy, because the targets are needed for comparison after the window that holds them is
    // gone.
    const SaveTargets inUse = m_window->saveTargets();
    m_window.reset(); // writes the settings file
    restart();
    EXPECT_EQ(settings().value("snapFormat").toInt(), 0);
    EXPECT_EQ(settings().value("snapDir").toString(), inUse.snapDir);
    EXPECT_EQ(settings().value("recordDir").toString(), inUse.recordDir);
    EXPECT_EQ(settings().value("/UI_Type").toInt(), 0);
    // The unknown language is removed and not replaced by "English", so the store again looks like
    // one where no language was ever chosen.
    EXPECT_FALSE(settings().contains("Language"));
}

TEST_F(PreferencesTest, MissingGermanFileKeepsTheCurrentLanguageSilently)
{
    settings().setValue("Language", "English");
    start();
    // Changed only after start(), so the startup language still loads from the usual folder and
    // just the later switch finds nothing. English is missing there as well, so there is no file
    // to fall back to.
    m_window->findChild<LanguageControl*>()->setResourceDir(m_files.path()); // holds no language files
    runPreferences([](SettingDialog* dialog) {
        dialog->findChild<QRadioButton*>("radioButton_German")->setChecked(true);
        click(dialog, "pushButton_Confirm");
    });
    EXPECT_EQ(find<QAction>("action_Setting")->toolTip(), QStringLiteral("Preferences"));
    // The choice is stored even though its file could not be loaded.
    EXPECT_EQ(settings().value("Language").toString(), QStringLiteral("German")) << "takes effect at the next start";
}

TEST_F(PreferencesTest, QtsOwnTextsSwitchWithTheLanguage)
{
    settings().setValue("Language", "German");
    start();
    EXPECT_EQ(qtCancelText(), QStringLiteral("Abbrechen"));
    // Neither language is the German of the start, and the second is English, so going back to
    // Qt's built-in words is tested too.
    for (const auto& [button, cancel] : {std::pair{"radioButton_Simplified_Chinese", "取消"}, {"radioButton_English", "Cancel"}}) {
        // The name is copied into a capture of its own, because a structured binding cannot be
        // captured directly in C++17.
        runPreferences([button = button](SettingDialog* dialog) {
            dialog->findChild<QRadioButton*>(button)->setChecked(true);
            click(dialog, "pushButton_Confirm");
        });
        EXPECT_EQ(qtCancelText(), QString::fromUtf8(cancel)) << button;
    }
    EXPECT_EQ(find<QPushButton>("pushButton_Capture")->toolTip(), QStringLiteral("Snapshot (Space)"));
    // Every switch sets the tooltips again. If the key hint were added to the old tooltip, it
    // would pile up as "Snapshot (Space) (Space)" and the count would be 2.
    for (QAction* action : m_window->actions())
        if (!action->shortcut().isEmpty())
            EXPECT_EQ(action->toolTip().count(QStringLiteral(" (")), 1) << action->toolTip().toStdString() << ": one hint";
}

TEST_F(PreferencesTest, CancellingAfterChoosingAFolderKeepsTheOldFolder)
{
    const QString stored = makeFolder("stored");
    const QString chosen = makeFolder("chosen");
    settings().setValue("snapDir", stored);
    start();
    EXPECT_EQ(m_window->saveTargets().snapDir, stored);
    QString shownBeforeCancel;
    // The answer captures by reference, which works because runPreferences() returns only after
    // the dialog has closed.
    runPreferences([&](SettingDialog* dialog) {
        chooseFolder(dialog, "pushButtonSelectSnapPath", chosen);
        shownBeforeCancel = dialog->snapFolder();
        click(dialog, "pushButton_Cancel");
    });
    // Proves that the dialog really held the new folder, as otherwise the checks below would pass
    // without anything having been cancelled.
    EXPECT_EQ(shownBeforeCancel, chosen);
    EXPECT_EQ(m_window->saveTargets().snapDir, stored);
    // The dialog object lives on between openings, so its own field has to go back as well, or the
    // cancelled folder would be offered next time.
    EXPECT_EQ(m_window->settingDialog()->snapFolder(), stored);
    EXPECT_EQ(settings().value("snapDir").toString(), stored);
}

TEST_F(PreferencesTest, CancellingWithNoStoredFoldersRemembersTheFoldersInUse)
{
    start();
    const QString snapDefault = m_window->saveTargets().snapDir;
    runPreferences([](SettingDialog* dialog) { click(dialog, "pushButton_Cancel"); });
    EXPECT_EQ(remembered("Korvex_ImagePath").toString(), "file://" + snapDefault);
    EXPECT_EQ(remembered("Korvex_VideoPath").toString(), "file://" + m_window->saveTargets().recordDir);
    EXPECT_FALSE(settings().contains("snapDir")) << "defaults are not written to the settings";
}

TEST_F(PreferencesTest, ApplyingStoresFormatAndFoldersEverywhere)
{
    start(1);
    const QString snaps = makeFolder("snaps");
    const QString movies = makeFolder("movies");
    runPreferences([&](SettingDialog* dialog) {
        // Index 1 of the box is format 1, which the snapshot below shows to be PNG.
        dialog->findChild<QComboBox*>("comboBoxSnapFormat")->setCurrentIndex(1);
        chooseFolder(dialog, "pushButtonSelectSnapPath", snaps);
        chooseFolder(dialog, "pushButtonSelectRecordPath", movies);
        click(dialog, "pushButton_Confirm");
    });
    EXPECT_EQ(m_window->saveTargets().snapFormat, 1);
    EXPECT_EQ(m_window->saveTargets().snapDir, snaps);
    EXPECT_EQ(m_window->saveTargets().recordDir, movies);
    EXPECT_EQ(settings().value("snapFormat").toInt(), 1);
    EXPECT_EQ(settings().value("snapDir").toString(), snaps);
    EXPECT_EQ(settings().value("recordDir").toString(), movies);
    EXPECT_EQ(remembered("Korvex_ImagePath").toString(), "file://" + snaps);
    // Only its presence is checked, not its content.
    EXPECT_FALSE(remembered("Korvex_BookMarkImagePath").isNull());
    EXPECT_EQ(remembered("Korvex_VideoPath").toString(), "file://" + movies);

    const QStringList snapshots = snapshotsAfterOneInto(snaps);
    ASSERT_EQ(snapshots.size(), 1);
    EXPECT_TRUE(snapshots[0].endsWith(".png"));
    // The reader looks at the file itself, so a picture of another type under a .png name would
    // not pass.
    EXPECT_EQ(QImageReader(snaps + snapshots[0]).format(), QByteArray("png"));

    // A second session on the same store: the values must come back from the settings, as the
    // window that knew them is gone.
    m_window.reset();
    restart();
    start();
    EXPECT_EQ(m_window->saveTargets().snapFormat, 1);
    EXPECT_EQ(m_window->settingDialog()->snapFormat(), 1);
    EXPECT_EQ(m_window->settingDialog()->snapFolder(), snaps);
    EXPECT_EQ(m_window->settingDialog()->recordFolder(), movies);
}

namespace {

// One row of the table below: the choices to store, and the texts and file extension they must
// lead to. The texts are UTF-8, so they are compared through fromUtf8().
struct StoredChoices {
    int snapFormat;
    const char* extension;
    const char* language;
    const char* settingTooltip; // the preferences action in that language
    const char* folderChooserTitle;
    const char* qtCancel; // Qt's own text of a standard Cancel button
};

// GoogleTest finds this function by the type of its argument and prints a row as "German, format
// 0" instead of as raw bytes. It has to stay in the same namespace as StoredChoices for that.
void PrintTo(const StoredChoices& choices, std::ostream* out)
{
    *out << choices.language << ", format " << choices.snapFormat;
}

// The fixture already brings the test base class, so only the parameter interface is added;
// TestWithParam would bring that base in a second time.
class ChoicesAcrossRestartTest : public PreferencesTest, public ::testing::WithParamInterface<StoredChoices> {
protected:
    // Compares what is in use, what the dialog shows and what is stored, since any one of them
    // could drift from the others. The test calls it after the first start, after the cancelled
    // dialog and after the second start.
    void expectChoicesInUse(const StoredChoices& choices)
    {
        EXPECT_EQ(m_window->saveTargets().snapFormat, choices.snapFormat);
        EXPECT_EQ(m_window->settingDialog()->snapFormat(), choices.snapFormat);
        EXPECT_EQ(settings().value("snapFormat").toInt(), choices.snapFormat);
        EXPECT_EQ(find<QAction>("action_Setting")->toolTip(), QString::fromUtf8(choices.settingTooltip));
        EXPECT_EQ(settings().value("Language").toString(), QLatin1String(choices.language));
        EXPECT_EQ(qtCancelText(), QString::fromUtf8(choices.qtCancel));
    }
};

} // namespace

// Every stored format and language is in use after a start, stays through a cancelled
// preferences, is still stored after the next start, and names the next snapshot.
TEST_P(ChoicesAcrossRestartTest, StoredChoicesSurviveStartsAndCancelledPreferences)
{
    const StoredChoices choices = GetParam();
    const QString snaps = makeFolder("snaps");
    settings().setValue("snapFormat", choices.snapFormat);
    settings().setValue("snapDir", snaps);
    settings().setValue("Language", choices.language);
    // Called before the first window as well, so that the choices are already those of an earlier
    // session when it starts.
    restart();
    start(1);
    expectChoicesInUse(choices);
    QString chooserTitle;
    runPreferences([&chooserTitle](SettingDialog* dialog) {
        // Registered before the click on the folder button, which returns only when the chooser
        // has closed. The chooser is rejected, so only its title is of interest and the folder
        // stays as stored.
        onNextModal<QFileDialog>([&chooserTitle](QFileDialog* chooser) {
            chooserTitle = chooser->windowTitle();
            chooser->reject();
        });
        click(dialog, "pushButtonSelectSnapPath");
        // Cancels the preferences too: neither dialog may leave a trace in the choices.
        click(dialog, "pushButton_Cancel");
    });
    EXPECT_EQ(chooserTitle, QString::fromUtf8(choices.folderChooserTitle));
    expectChoicesInUse(choices);

    m_window.reset();
    restart();
    start(1);
    expectChoicesInUse(choices);
    // The snapshot is taken in the second session, so its extension depends on the format that was
    // read back. The folder starts empty, so exactly one file is expected.
    const QStringList snapshots = snapshotsAfterOneInto(snaps);
    ASSERT_EQ(snapshots.size(), 1);
    EXPECT_TRUE(snapshots[0].endsWith(QLatin1String(choices.extension))) << snapshots[0].toStdString();
}

// Six rows cover four formats and six languages. Format 3 appears three times so that each
// language still gets a row; rows are not meant to cover every combination.
INSTANTIATE_TEST_SUITE_P(
    FormatsAndLanguages, ChoicesAcrossRestartTest,
    ::testing::Values(StoredChoices{0, ".bmp", "German", "Einstellungen", "Ordner wählen", "Abbrechen"},
                      StoredChoices{1, ".png", "Chinese", "设置", "选择路径", "取消"},
                      StoredChoices{2, ".jpg", "Spanish", "Preferencias", "Elegir una carpeta", "Cancelar"},
                      StoredChoices{3, ".tif", "French", "Préférences", "Choisir un dossier", "Annuler"},
                      StoredChoices{3, ".tif", "Italian", "Preferenze", "Scegli una cartella", "Annulla"},
                      StoredChoices{3, ".tif", "English", "Preferences", "Choose a folder", "Cancel"}),
                         [](const ::testing::TestParamInfo<StoredChoices>& info) {
                             // Test names may hold only letters, digits and underscores, so the +
                             // 1 skips the dot: ".bmp" gives "German_bmp". The names must also
                             // differ, which the language ensures for the three rows that share
                             // ".tif".
                             return std::string(info.param.language) + '_' + (info.param.extension + 1);
                         });
