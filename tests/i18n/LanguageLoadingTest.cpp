/*
 * Loads language files into a running main window and checks which texts change and which stay.
 * The files are either the shipped ones or small ones a test writes into its temporary folder. A
 * load that is refused may open a modal error box, which would hold up the test, so the answer to
 * it is registered before the load starts. Tests of refused files first load a known language, so
 * that an unwanted change shows in the tooltip of the preferences action.
 */
#include "LanguageWindowFixture.h"
#include "ModalDriver.h"

#include "Cameralist.h"
#include "Capture_Resolution.h"
#include "Exposure_Gain.h"
#include "Overturn.h"
#include "ROIDlg.h"
#include "GVLWidget.h"
#include "ResourceDir.h"
#include "SetScaleDialog.h"
#include "SettingDialog.h"
#include "LanguageControl.h"
#include "LanguageMap.h"
#include "Languages.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTest>

namespace {

class LanguageLoadingTest : public LanguageWindowFixture {
protected:
    bool loadShipped(const char* file)
    {
        // Returns the result of the load, so a test can stop at once when a shipped file is
        // refused.
        return m_window->loadLanguageFile(korvexResourceDir() + QStringLiteral("/g11n/") + QLatin1String(file));
    }
    // Loads path while answering the expected error box; returns its title and text.
    QStringList loadAnsweringErrorBox(const QString& path, bool* loaded)
    {
        // Filled by the handler while the load is still running. It stays empty if no box appears,
        // so callers that compare it or check its size notice a missing message.
        QStringList box;
        onNextModal<QMessageBox>([&box](QMessageBox* message) {
            box << message->windowTitle() << message->text();
            message->button(QMessageBox::Ok)->click();
        });
        *loaded = m_window->loadLanguageFile(path);
        return box;
    }
    QString settingTooltip() const { return find<QAction>("action_Setting")->toolTip(); }
    LanguageControl* languages() const { return m_window->findChild<LanguageControl*>(); }
};

} // namespace

TEST_F(LanguageLoadingTest, SwitchesEveryGroupOfTextsBetweenLanguages)
{
    start(1);
    auto* calibration = m_window->findChild<SetScaleDialog*>();
    // Chinese goes first because the window starts in English: the English texts below must then
    // come from the second load and cannot be left over from the start.
    ASSERT_TRUE(loadShipped("zh.xml"));
    ASSERT_TRUE(loadShipped("en.xml"));

    EXPECT_EQ(find<QAction>("action_Line")->toolTip(), QStringLiteral("Line (L)")) << "with its key";
    EXPECT_EQ(find<QAction>("actLineColor")->text(), QStringLiteral("Line color"));
    EXPECT_EQ(find<QAction>("actDelALL")->text(), QStringLiteral("Remove all from the strip"));
    EXPECT_EQ(find<QPushButton>("pushButton_Exposure_Gain")->text(), QStringLiteral("Exposure and gain"));
    EXPECT_EQ(find<QAction>("action_Overturn")->toolTip(), QStringLiteral("Flip"));
    EXPECT_EQ(m_window->findChild<Cameralist*>()->findChild<QLabel*>("label_title")->text(), QStringLiteral("Cameras"));
    EXPECT_EQ(m_window->settingDialog()->windowTitle(), QStringLiteral("Preferences"));
    EXPECT_EQ(m_window->settingDialog()->findChild<QGroupBox*>("groupBoxLanguage")->title(), QStringLiteral("Language"));
    EXPECT_EQ(calibration->windowTitle(), QStringLiteral("Calibration"));
    // The units are addressed by position: 3 is the inch here, and 0 is the micrometre in the
    // Chinese check at the end.
    EXPECT_EQ(calibration->unitBox()->itemText(3), QStringLiteral("inch"));
    EXPECT_EQ(calibration->m_strPixelText, QStringLiteral("/pixel"));
    for (GVLWidget* overlay : find<QTabWidget>("tabWidget_View")->findChildren<GVLWidget*>())
        EXPECT_EQ(overlay->m_strCaption, QStringLiteral("Edit text"));
    auto* exposure = m_window->findChild<Exposure_Gain*>();
    EXPECT_EQ(exposure->findChild<QLabel*>("label_title")->text(), QStringLiteral("Exposure and gain"));
    EXPECT_EQ(exposure->contentWidget()->findChild<QLabel*>("label_ExposureTime1")->text(), QStringLiteral("Exposure time"));
    auto* capture = m_window->findChild<Capture_Resolution*>();
    EXPECT_EQ(capture->contentWidget()->findChild<QPushButton*>("pushButton_Capture")->text(), QStringLiteral("Snapshot"));
    EXPECT_EQ(capture->roiDialog()->windowTitle(), QStringLiteral("ROI settings"));
    EXPECT_EQ(m_window->findChild<Overturn*>()->contentWidget()->findChild<QCheckBox*>("checkBox_VOverturn")->text(),
              QStringLiteral("Vertical"));

    // Switching back shows that texts can be replaced repeatedly, and that the key hint "(L)" is
    // still there exactly once.
    ASSERT_TRUE(loadShipped("zh.xml"));
    EXPECT_EQ(find<QAction>("action_Line")->toolTip(), QStringLiteral("直线 (L)"));
    EXPECT_EQ(calibration->unitBox()->itemText(0), QStringLiteral("微米"));
    EXPECT_EQ(m_window->langText("ids_setting"), QStringLiteral("设置"));
}

TEST_F(LanguageLoadingTest, NoCameraRowTakesTheLanguageText)
{
    // With no demo camera the list holds a single row that only carries a message, and that row
    // has to follow the language too.
    start(0);
    ASSERT_TRUE(loadShipped("fr.xml"));
    auto* rows = find<QListWidget>("listWidget_Camera");
    ASSERT_EQ(rows->count(), 1);
    EXPECT_EQ(rows->item(0)->text(), QStringLiteral("Aucune caméra trouvée"));
    // An update sets the rows anew, so the translated message must have been stored and not just
    // written into the row once.
    m_window->findChild<Cameralist*>()->updateCameraList();
    EXPECT_EQ(rows->item(0)->text(), QStringLiteral("Aucune caméra trouvée")) << "kept for the next update";
}

TEST_F(LanguageLoadingTest, RootNamedLanguageWithCapitalIsRefused)
{
    start();
    ASSERT_TRUE(loadShipped("en.xml"));
    // Starts as true, so that the false expected below can only come from the load itself.
    bool loaded = true;
    // XML names are case sensitive, so "Language" is a different root from "language" although the
    // file is well formed and holds a valid entry.
    const QString path =
        writeLanguageFile("capital.xml", "<Language><s><t id=\"ids_setting\" val=\"X\"/></s></Language>");
    const QStringList box = loadAnsweringErrorBox(path, &loaded);
    EXPECT_FALSE(loaded);
    EXPECT_EQ(box, QStringList({"Error", path + " is not a language file: its root element is \"Language\", not \"language\"."}));
    EXPECT_EQ(settingTooltip(), QStringLiteral("Preferences"));
    EXPECT_EQ(m_window->langText("ids_setting"), QStringLiteral("Preferences"));
}

TEST_F(LanguageLoadingTest, ParseErrorShowsLineAndColumn)
{
    start();
    ASSERT_TRUE(loadShipped("en.xml"));
    bool loaded = true;
    const QString path =
        writeLanguageFile("broken.xml", "<language>\n<s>\n<t id=\"ids_setting\" val=\"X\">\n</s>\n</language>\n");
    const QStringList box = loadAnsweringErrorBox(path, &loaded);
    EXPECT_FALSE(loaded);
    ASSERT_EQ(box.size(), 2);
    EXPECT_EQ(box[0], QStringLiteral("Error"));
    EXPECT_TRUE(box[1].startsWith("Parse error in " + path + " at line 4, column ")) << box[1].toStdString();
    EXPECT_EQ(settingTooltip(), QStringLiteral("Preferences"));
}

TEST_F(LanguageLoadingTest, IdsDirectlyUnderTheRootEmptyEveryTarget)
{
    start(0);
    ASSERT_TRUE(loadShipped("en.xml"));
    // Entries count only inside a section. Here the two elements stand where sections belong and
    // have no children, so the file yields no texts at all. The root is correct, so the load still
    // succeeds, and every target takes the empty text of an id that is not there.
    ASSERT_TRUE(m_window->loadLanguageFile(writeLanguageFile(
        "flat.xml", "<language><t id=\"ids_setting\" val=\"Setup\"/><t id=\"ids_nocamera\" val=\"None\"/></language>")));

    EXPECT_EQ(find<QAction>("actLineColor")->text(), QString());
    EXPECT_EQ(find<QPushButton>("pushButton_Camera_List")->text(), QString());
    EXPECT_EQ(find<QListWidget>("listWidget_Camera")->item(0)->text(), QString());
    EXPECT_EQ(m_window->settingDialog()->windowTitle(), QString());
    EXPECT_EQ(m_window->langText("ids_setting"), QString());
}

TEST_F(LanguageLoadingTest, LaterDuplicateIdWins)
{
    start();
    // The same id stands in two sections; the sections are read in file order, so the second text
    // replaces the first.
    ASSERT_TRUE(m_window->loadLanguageFile(writeLanguageFile(
        "twice.xml", "<language><a><t id=\"ids_setting\" val=\"First\"/></a>"
                     "<b><t id=\"ids_setting\" val=\"Second\"/></b></language>")));
    EXPECT_EQ(settingTooltip(), QStringLiteral("Second"));
    EXPECT_EQ(m_window->settingDialog()->windowTitle(), QStringLiteral("Second"));
}

TEST_F(LanguageLoadingTest, MissingFileChangesNothingSilently)
{
    start();
    // Spanish is loaded first, so a fall back to the English of the start would show up as a
    // change.
    ASSERT_TRUE(loadShipped("es.xml"));
    EXPECT_FALSE(m_window->loadLanguageFile(m_files.filePath("absent.xml")));
    // Unlike a file that cannot be parsed, one that is absent opens no error box.
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_EQ(settingTooltip(), QStringLiteral("Preferencias"));
}

TEST_F(LanguageLoadingTest, CalibrationUnitKeepsItsIndexWhenItsTextsChange)
{
    start();
    auto* calibration = m_window->findChild<SetScaleDialog*>();
    // Index 2 is neither the first entry nor the default of a refilled box, so a switch that
    // rebuilt the entries without restoring the choice would be noticed.
    calibration->unitBox()->setCurrentIndex(2);
    ASSERT_TRUE(loadShipped("de.xml"));
    EXPECT_EQ(calibration->unitBox()->currentIndex(), 2);
    EXPECT_EQ(calibration->unitBox()->currentText(), QStringLiteral("cm"));
    // The label joins the chosen unit with the translated word for pixel, so it has to be renewed
    // with the texts: "cm" and "/Pixel" give "cm/Pixel".
    EXPECT_EQ(calibration->factorUnitLabel()->text(), QStringLiteral("cm/Pixel"));
}

TEST_F(LanguageLoadingTest, VersionDialogShowsTheVersionOfTheLanguage)
{
    start();
    ASSERT_TRUE(loadShipped("it.xml"));
    QString shown;
    onNextModal<QDialog>([&shown](QDialog* version) {
        // Title and text are joined by a bar, so one comparison covers both; the string stays
        // empty if the dialog never opens.
        shown = version->windowTitle() + '|' + version->findChild<QLabel*>("labelVersion")->text();
        version->findChild<QPushButton*>("okButton")->click();
    });
    find<QAction>("action_version_number")->trigger();
    EXPECT_EQ(shown, QStringLiteral("Versione|Versione 1.0.0"));
}

TEST_F(LanguageLoadingTest, MissingSnapshotFolderMessageSpeaksTheLanguage)
{
    start(1);
    ASSERT_TRUE(loadShipped("en.xml"));
    // The folder is named but never created, which is what makes the snapshot fail with a message.
    m_window->saveTargets().snapDir = m_files.filePath("gone/");
    // Snapshot is offered once there is a picture to save.
    ASSERT_TRUE(QTest::qWaitFor([this] { return find<QPushButton>("pushButton_Capture")->isEnabled(); }, 10000));
    QStringList shown;
    onNextModal<QMessageBox>([&shown](QMessageBox* message) {
        shown << message->windowTitle() << message->text();
        // Only visible buttons are listed, so the comparison shows exactly what the user is
        // offered.
        for (QAbstractButton* button : message->buttons())
            if (button->isVisible())
                shown << button->text();
        // The box has to be closed here, or the click that opened it would not return.
        message->buttons().first()->click();
    });
    find<QPushButton>("pushButton_Capture")->click();
    EXPECT_EQ(shown, QStringList({"Notice", "This folder does not exist.", "OK"}));
}

TEST_F(LanguageLoadingTest, HostileFilesAreRefusedNamingTheFileAndChangeNothing)
{
    start();
    ASSERT_TRUE(loadShipped("en.xml"));
    // 30000 elements are opened and none is closed. The file is expected to be refused for its
    // depth, so that limit must act before the parser reaches the end and complains about the
    // missing closing tags.
    QByteArray nested = "<language>";
    for (int i = 0; i < 30000; ++i)
        nested += "<a>";
    QByteArray manyEntries = "<language><s>";
    // One entry above the limit, so the smallest number that must be refused. They all share one
    // id: the limit is on entries read, not on different ids.
    for (int i = 0; i < LanguageFileRead::kMaxEntries + 1; ++i)
        manyEntries += "<t id=\"ids_setting\" val=\"X\"/>";
    manyEntries += "</s></language>";
    // The blanks alone fill the size limit, and the tags around them push the file over it. It is
    // otherwise a valid file with one entry, so size is the only reason to refuse it.
    const QByteArray padding(LanguageFileRead::kMaxBytes, ' ');
    const struct {
        const char* name;
        QByteArray content;
        const char* problem;
    } files[] = {
        {"nested.xml", nested, "is nested too deeply"},
        {"many.xml", manyEntries, "holds more than 10000 entries"},
        {"large.xml", "<language><s><t id=\"ids_setting\" val=\"X\"/></s>" + padding + "</language>", "is too large"},
        {"empty.xml", "", "Parse error in"},
    };
    for (const auto& file : files) {
        const QString path = writeLanguageFile(file.name, file.content);
        bool loaded = true;
        const QStringList box = loadAnsweringErrorBox(path, &loaded);
        EXPECT_FALSE(loaded) << file.name;
        ASSERT_EQ(box.size(), 2) << file.name;
        EXPECT_TRUE(box[1].contains(path)) << box[1].toStdString();
        EXPECT_TRUE(box[1].contains(QLatin1String(file.problem))) << box[1].toStdString();
        // Checked after each file, as "many.xml" and "large.xml" hold a valid text for this very
        // id, which must not be applied in part.
        EXPECT_EQ(settingTooltip(), QStringLiteral("Preferences")) << file.name;
    }
}

TEST_F(LanguageLoadingTest, UnreadableLanguageFallsBackToEnglishThenLeavesTheTexts)
{
    start();
    // Chinese is neither the language asked for nor the fall back, so the tooltip tells all three
    // outcomes apart.
    ASSERT_TRUE(loadShipped("zh.xml"));
    const QString folder = m_files.path() + "/g11n";
    ASSERT_TRUE(QDir().mkpath(folder));
    const LanguageChoice& french = languageNamed("French");

    // With French and English both absent the call reports false, and the Chinese texts stay.
    EXPECT_FALSE(languages()->loadLanguageOrEnglish(m_files.path(), french)) << "neither file there";
    EXPECT_EQ(settingTooltip(), QStringLiteral("设置"));

    ASSERT_TRUE(QFile::copy(korvexResourceDir() + "/g11n/en.xml", folder + "/en.xml"));
    EXPECT_TRUE(languages()->loadLanguageOrEnglish(m_files.path(), french)) << "French missing";
    EXPECT_EQ(settingTooltip(), QStringLiteral("Preferences"));

    // Back to Chinese, since the step before left English and a second fall back to it would not
    // be visible.
    ASSERT_TRUE(loadShipped("zh.xml"));
    // The file is there but breaks off inside a section, so unlike the missing one it opens an
    // error box, which has to be answered before the fall back to English goes on.
    writeLanguageFile("g11n/fr.xml", "<language><s>");
    onNextModal<QMessageBox>([](QMessageBox* message) { message->button(QMessageBox::Ok)->click(); });
    EXPECT_TRUE(languages()->loadLanguageOrEnglish(m_files.path(), french)) << "French corrupt";
    EXPECT_EQ(settingTooltip(), QStringLiteral("Preferences"));
}
