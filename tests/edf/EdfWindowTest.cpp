// Extended depth of field in the main window over the demo camera: the demo stage's
// knob sweeps the focus while the picture builds in its own tab; Stop keeps it as a
// picture that is in the strip and saves with its scale.
#include "DemoStage.h"
#include "DepthOfField.h"
#include "EdfSession.h"
#include "GVLWidget.h"
#include "MainWindow.h"
#include "ZoomControl.h"
#include "SanitizerSlowdown.h"
#include "ViewZoom.h"
#include "PictureScale.h"
#include "SetScaleDialog.h"
#include "SettingsFixture.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QDockWidget>
#include <QDoubleSpinBox>
#include <QImageReader>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QSlider>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Runs the main window over the demo camera, with snapshots going to a temporary folder. A test
// body starts only once the live view has a frame and stands at the 100 % zoom entry.
class EdfWindow : public SettingsFixture {
protected:
    void SetUp() override
    {
        SettingsFixture::SetUp();
        // Set before the window is made, so that it is already there whenever the window looks for
        // cameras.
        qputenv("KORVEX_DEMO_CAMERAS", "1");
        m_window = std::make_unique<MainWindow>(settings());
        m_window->resize(1400, 900);
        m_window->show();
        // The slash belongs to the value: file names are put straight behind snapDir, as the strip
        // check does below.
        m_window->saveTargets().snapDir = m_folder.path() + QLatin1Char('/');
        m_window->saveTargets().snapFormat = 1;
        // There may be no live overlay yet, so it is looked up anew at each try and tested before
        // its flag is read.
        ASSERT_TRUE(QTest::qWaitFor([&] { return liveOverlay() && liveOverlay()->m_bHasFrame; },
                                    10000 * kSanitizerSlowdown));
        // These tests point at picture pixels.
        m_window->findChild<ZoomControl*>()->setZoomEntry(ViewZoom::kEntry100, std::nullopt);
    }
    void TearDown() override
    {
        // The window works on the fixture's settings, so it goes before the base class tears them
        // down.
        m_window.reset();
        SettingsFixture::TearDown();
    }

    QTabWidget* tabs() const { return m_window->findChild<QTabWidget*>("tabWidget_View"); }
    QAction* action(const char* name) const { return m_window->findChild<QAction*>(name); }
    // Null while no picture is being built; the tests take that as the sign that the session has
    // ended.
    EdfSession* edfSession() const { return m_window->findChild<DepthOfField*>()->session(); }
    GVLWidget* currentOverlay() const { return tabs()->currentWidget()->findChild<GVLWidget*>(); }
    // Searches all tabs, so it finds the live view even when another tab is in front; null once
    // that view is closed.
    GVLWidget* liveOverlay() const
    {
        for (GVLWidget* overlay : tabs()->findChildren<GVLWidget*>())
            if (overlay->m_bLive)
                return overlay;
        return nullptr;
    }

    // A ruler of 100 um at X10.
    void calibrateX10()
    {
        // The ruler is drawn from x 100 to x 500, 400 picture pixels at this zoom, and declared to
        // be 100 um long: 100 / 400 = 0.25 um per pixel.
        action("action_CalibrationRuler")->trigger();
        GVLWidget* overlay = liveOverlay();
        QTest::mousePress(overlay, Qt::LeftButton, Qt::NoModifier, {100, 250});
        // The move names the left button as held, as in a real drag, and sendEvent handles it
        // before the release follows.
        QMouseEvent move(QEvent::MouseMove, QPointF(500, 250), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(overlay, &move);
        QTest::mouseRelease(overlay, Qt::LeftButton, Qt::NoModifier, {500, 250});
        SetScaleDialog* dialog = m_window->findChild<SetScaleDialog*>();
        // Entry 1 is the X10 and unit entry 0 the um that the saved files are checked for later.
        dialog->rateBox()->setCurrentIndex(1);
        dialog->unitBox()->setCurrentIndex(0);
        dialog->realLengthBox()->setValue(100.0);
        dialog->saveButton()->click();
        dialog->hide();
    }

    // Turns the knob through the specimen's depth, waiting at each step until a frame
    // taken at that focus was fused.
    void sweepFocus()
    {
        QSlider* knob = m_window->findChild<DemoStage*>()->focusSlider();
        // 17 positions, both ends included.
        for (int focus = -80; focus <= 80; focus += 10) {
            knob->setValue(focus);
            // Counted after the knob was turned. Three more frames must come out of the session,
            // because the first may have been taken at the old focus. Dropped frames count too, so
            // one that cannot be aligned does not stall the sweep; skipped ones never reached
            // fusion and do not count.
            const EdfSession::Counts before = edfSession()->counts();
            ASSERT_TRUE(QTest::qWaitFor([&] {
                const EdfSession::Counts now = edfSession()->counts();
                return now.fused + now.dropped >= before.fused + before.dropped + 3;
            }, 20000 * kSanitizerSlowdown)) << "focus " << focus;
        }
    }

    // Pictures for a person to look at: written when KORVEX_EDF_PICTURES names a folder.
    void keepForInspection(const QString& name) const
    {
        const QString folder = qEnvironmentVariable("KORVEX_EDF_PICTURES");
        if (!folder.isEmpty())
            m_window->grab().save(QDir(folder).filePath(name));
    }

    void answerSaveDialog(const QString& answer)
    {
        // Only the question for a file to save is replaced; the other dialogs stay Qt's. The
        // answer is captured by value because the function is called after this method has
        // returned.
        PictureFileDialogs dialogs = qtFileDialogs();
        dialogs.chooseFileToSave = [answer](QWidget*, const QString&, const QString&, const QString&, QString*) {
            return answer;
        };
        m_window->setFileDialogs(dialogs);
    }

    // Declared before the window and so destroyed after it: the folder is there as long as the
    // window may write to it.
    QTemporaryDir m_folder;
    std::unique_ptr<MainWindow> m_window;
};

// Follows one picture through its whole life: calibrated, swept, shown as a depth map, stopped,
// saved again and left alone by a later change of magnification.
TEST_F(EdfWindow, SweepBuildsAPictureThatStopKeepsMeasurableAndScaled)
{
    // Calibrated before the session starts, so that there is an X10 scale for the fused picture to
    // take on.
    calibrateX10();
    ASSERT_TRUE(m_window->findChild<QDockWidget*>("dockWidget_DemoStage")->isVisible());
    QAction* edf = action("action_Edf");
    ASSERT_TRUE(edf->isEnabled());
    edf->trigger();
    ASSERT_NE(edfSession(), nullptr);
    // Starting brings the new tab to the front, so the current overlay is the one being built. The
    // pointer stays good after Stop, which keeps the same widget.
    GVLWidget* building = currentOverlay();
    EXPECT_FALSE(building->m_bLive);
    sweepFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return building->pixmap(Qt::ReturnByValue).width() == 1280; },
                                5000 * kSanitizerSlowdown));
    EXPECT_TRUE(liveOverlay()->m_bHasFrame) << "the live view goes on";
    keepForInspection("window-building.png");

    // Kept for comparison: the depth map is shown in the same overlay, so a changed image is the
    // sign that it has arrived.
    const QImage picture = building->pixmap(Qt::ReturnByValue).toImage();
    action("action_EdfDepthMap")->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return building->pixmap(Qt::ReturnByValue).toImage() != picture; },
                                5000 * kSanitizerSlowdown));
    keepForInspection("window-depth-map.png");
    action("action_EdfDepthMap")->trigger();

    // The same action starts and stops: a second trigger ends the session and keeps the picture.
    edf->trigger();
    EXPECT_EQ(edfSession(), nullptr);
    EXPECT_FALSE(action("action_EdfDepthMap")->isEnabled());
    // A picture tab of the file now in the strip, showing the fused picture.
    ASSERT_EQ(tabs()->currentWidget()->findChild<GVLWidget*>(), building);
    // The key of a kept picture's tab is the full path of its file, and the newest tab comes last.
    const QString kept = m_window->openTabKeys().last();
    EXPECT_TRUE(kept.startsWith(m_window->saveTargets().snapDir + QStringLiteral("EDF"))) << kept.toStdString();
    EXPECT_TRUE(kept.endsWith(QStringLiteral(".png")));
    auto* strip = m_window->findChild<QListWidget*>("listWidget_PictureBrowsing");
    ASSERT_EQ(strip->count(), 1);
    // The strip shows bare file names, so the folder is put in front before comparing.
    EXPECT_EQ(m_window->saveTargets().snapDir + strip->item(0)->text(), kept);
    // PNG loses nothing, so the pixels must match exactly; both sides are brought to RGB32 because
    // QImage also compares the formats.
    EXPECT_EQ(QImage(kept).convertToFormat(QImage::Format_RGB32),
              building->pixmap(Qt::ReturnByValue).toImage().convertToFormat(QImage::Format_RGB32));
    keepForInspection("window-kept.png");

    const QString saved = m_folder.filePath(QStringLiteral("saved.png"));
    // The answer must be in place before Save is triggered, or a real dialog would wait for a
    // user.
    answerSaveDialog(saved);
    action("actionSave")->trigger();
    // The file holds the scale as text, so the expected value is written as text too, with the six
    // significant digits QString::number gives by default.
    const QString unitsPerPixel = QString::number(liveOverlay()->GetElemMgr()->m_dUnitPerPixelX);
    // The scale must be in the copy the user saves and equally in the file Stop wrote by itself.
    for (const QString& path : {saved, kept}) {
        const QImage file = QImageReader(path).read();
        ASSERT_FALSE(file.isNull()) << path.toStdString();
        EXPECT_EQ(file.size(), QSize(1280, 960));
        EXPECT_GT(file.dotsPerMeterX(), 0);
        EXPECT_EQ(file.text(QString::fromLatin1(kScaleUnitsPerPixelKey)), unitsPerPixel);
        EXPECT_EQ(file.text(QString::fromLatin1(kScaleUnitKey)), QStringLiteral("um"));
        EXPECT_EQ(file.text(QString::fromLatin1(kScaleMagnificationKey)), QStringLiteral("X10"));
    }

    // The fused picture was taken at X10 and stays there when the toolbar moves on to a
    // magnification never calibrated, without a notice over it.
    const double fusedUnitsPerPixel = building->GetElemMgr()->m_dUnitPerPixelX;
    int notices = 0;
    QTimer answerer;
    // A modal notice would hold up setCurrentIndex in an event loop of its own. The timer fires
    // inside that loop as well, so it counts the notice and closes it, and the test fails on the
    // count instead of hanging.
    QObject::connect(&answerer, &QTimer::timeout, [&notices] {
        if (auto* modal = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            ++notices;
            modal->done(QDialog::Rejected);
        }
    });
    answerer.start(10);
    // Only X10 was calibrated, at entry 1, so entry 0 has no scale.
    m_window->findChild<QComboBox*>(QStringLiteral("comboBox_Magnification"))->setCurrentIndex(0);
    EXPECT_EQ(notices, 0);
    EXPECT_DOUBLE_EQ(building->GetElemMgr()->m_dUnitPerPixelX, fusedUnitsPerPixel);
    EXPECT_EQ(building->PictureScaleOfFile().magnification, QStringLiteral("X10"));
}

// The user is told to turn the focus and how to stop, and sees the whole field build,
// whatever zoom the live view has.
TEST_F(EdfWindow, OpensFittedAndTellsHowToSweepAndStop)
{
    QAction* edf = action("action_Edf");
    edf->trigger();
    GVLWidget* building = currentOverlay();
    const QString hint = m_window->langText(QStringLiteral("ids_edf_hint"));
    auto* message = m_window->findChild<QLabel*>(QStringLiteral("label_Message"));
    EXPECT_TRUE(message->text().contains(hint)) << message->text().toStdString();
    // The overlay has no pixmap until the first frame is fused, and only then is there a size to
    // fit.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !building->pixmap(Qt::ReturnByValue).isNull(); },
                                20000 * kSanitizerSlowdown));
    EXPECT_TRUE(building->m_bFitted);
    EXPECT_EQ(m_window->findChild<ZoomControl*>()->zoomSelector()->currentIndex(), ViewZoom::kFitEntry);
    const QSize room = qobject_cast<QScrollArea*>(tabs()->currentWidget())->contentsRect().size();
    EXPECT_LE(building->width(), room.width());
    EXPECT_LE(building->height(), room.height());
    // Fitting keeps the aspect, so only one side needs to fill the room: 1280 x 960 in a room of
    // 1000 x 600 becomes 800 x 600, and the height decides. Two pixels are left for rounding.
    EXPECT_TRUE(building->width() >= room.width() - 2 || building->height() >= room.height() - 2)
        << building->width() << "x" << building->height() << " in " << room.width() << "x" << room.height();
    // Checked again because the arrival of pictures must not push the hint out of the message.
    EXPECT_TRUE(message->text().contains(hint)) << "while it builds";
    QTest::qWait(300);
    keepForInspection("window-opened-fitted.png");
    edf->trigger();
    EXPECT_EQ(edfSession(), nullptr);
}

TEST_F(EdfWindow, ClosingTheLiveViewStopsAndKeepsThePicture)
{
    action("action_Edf")->trigger();
    // Waits for fused frames, so that there is a picture to keep when the live view closes.
    ASSERT_TRUE(QTest::qWaitFor([&] { return edfSession()->counts().fused >= 2; },
                                20000 * kSanitizerSlowdown));
    QWidget* building = tabs()->currentWidget();
    // tabCloseSlot works on the tab in front, so the live one is brought there first.
    // setCurrentWidget wants the page itself, which is three parents above the overlay.
    tabs()->setCurrentWidget(liveOverlay()->parentWidget()->parentWidget()->parentWidget());
    m_window->tabCloseSlot();
    EXPECT_EQ(edfSession(), nullptr);
    EXPECT_FALSE(action("action_Edf")->isEnabled());
    EXPECT_FALSE(m_window->findChild<QDockWidget*>("dockWidget_DemoStage")->isVisible());
    // The live tab is gone, and the picture's tab is the same widget as before, not a new one
    // opened from the file.
    ASSERT_EQ(tabs()->count(), 1);
    EXPECT_EQ(tabs()->currentWidget(), building);
    EXPECT_TRUE(QFileInfo::exists(m_window->openTabKeys().last()));
}

} // namespace
