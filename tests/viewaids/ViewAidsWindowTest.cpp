// The scale bar, the histogram dock and TIFF pictures in the main window over the demo camera.
#include "FrameAnalysisPanel.h"
#include "GVLElemMgr.h"
#include "GVLWidget.h"
#include "LiveView.h"
#include "MainWindow.h"
#include "ZoomControl.h"
#include "SanitizerSlowdown.h"
#include "ViewZoom.h"
#include "ModalDriver.h"
#include "PictureScale.h"
#include "SetScaleDialog.h"
#include "SettingDialog.h"
#include "SettingsFixture.h"
#include "SnapshotFiles.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDockWidget>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Index of X10 in the dialog's box of magnifications.
constexpr int kX10 = 1;
// Compared pixel by pixel without tolerance, so the bar must be painted in exactly this colour.
const QColor kMagenta(255, 0, 255);
// The names of the snapshots are built from this moment: 2024-03-05 14:07:09 becomes
// IMG240305140709, followed by a 0.
const QDateTime kSnapTime(QDate(2024, 3, 5), QTime(14, 7, 9, 0));

class ViewAidsWindow : public SettingsFixture {
protected:
    void SetUp() override
    {
        SettingsFixture::SetUp();
        // Set before the main window is created, so that the demo camera is there when it starts.
        qputenv("KORVEX_DEMO_CAMERAS", "1");
        setSnapshotClock([] { return kSnapTime; });
        m_window = std::make_unique<MainWindow>(settings());
        m_window->show();
        // The file name is appended directly to this folder, hence the slash at the end.
        m_window->saveTargets().snapDir = m_folder.path() + QLatin1Char('/');
        // The tests draw on and grab the live view, so they must not start before its first frame.
        // The time limit grows with the slowdown of sanitizer builds.
        ASSERT_TRUE(QTest::qWaitFor([&] { return liveOverlay() && liveOverlay()->m_bHasFrame; },
                                    10000 * kSanitizerSlowdown));
        // These tests point at picture pixels.
        m_window->findChild<ZoomControl*>()->setZoomEntry(ViewZoom::kEntry100, std::nullopt);
    }
    void TearDown() override
    {
        // The window goes first, as it was given the fixture's settings and may use them until it
        // is destroyed.
        m_window.reset();
        // The clock is set for the whole process, so the fixed time is taken out again before
        // other tests run.
        setSnapshotClock({});
        SettingsFixture::TearDown();
    }

    QTabWidget* tabs() const { return m_window->findChild<QTabWidget*>("tabWidget_View"); }
    QAction* action(const char* name) const { return m_window->findChild<QAction*>(name); }
    // Returns the first live view found in the tabs, or null while there is none; SetUp waits on
    // exactly that.
    GVLWidget* liveOverlay() const
    {
        for (GVLWidget* overlay : tabs()->findChildren<GVLWidget*>())
            if (overlay->m_bLive)
                return overlay;
        return nullptr;
    }
    GVLWidget* currentOverlay() const { return tabs()->currentWidget()->findChild<GVLWidget*>(); }

    // The ruler from (100, 250) to (500, 250) standing for 100 um at X10: 0.25 um per pixel.
    void calibrateX10()
    {
        auto* dialog = m_window->findChild<SetScaleDialog*>();
        action("action_CalibrationRuler")->trigger();
        // Takes the ruler by its end at x = 400 and pulls it to x = 500. From x = 100 it is then
        // 400 pixels long, and 100 um / 400 gives 0.25 um per pixel.
        QTest::mousePress(liveOverlay(), Qt::LeftButton, Qt::NoModifier, {400, 250});
        // Built by hand so that the move carries the left button as held down; QTest::mouseMove
        // has no argument for buttons.
        QMouseEvent move(QEvent::MouseMove, QPointF(500, 250), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(liveOverlay(), &move);
        QTest::mouseRelease(liveOverlay(), Qt::LeftButton, Qt::NoModifier, {500, 250});
        dialog->rateBox()->setCurrentIndex(kX10);
        dialog->unitBox()->setCurrentIndex(0);
        dialog->realLengthBox()->setValue(100.0);
        dialog->saveButton()->click();
        dialog->hide();
        action("action_showRuler")->trigger(); // the ruler out of the way of the pictures
    }

    // Applies a magenta scale bar in a corner, drawn into snapshots, through the preferences.
    void applyScaleBarPreferences(ScaleBarCorner corner, bool inSnapshots)
    {
        // Registered before the action is triggered, because the modal dialog blocks that call
        // until this handler has clicked the confirm button.
        onNextModal<SettingDialog>([this, corner, inSnapshots](SettingDialog* dialog) {
            ScaleBarStyle style;
            style.corner = corner;
            style.colour = kMagenta;
            style.fontPixels = 20;
            dialog->setScaleBarStyle(style);
            dialog->setScaleBarInSnapshots(inSnapshots);
            dialog->findChild<QComboBox*>("comboBoxSnapFormat")->setCurrentIndex(3); // TIFF
            // Gives the dialog the test's temporary folder, so that confirming keeps the snapshots
            // there.
            dialog->setSnapFolder(m_window->saveTargets().snapDir);
            dialog->findChild<QPushButton*>("pushButton_Confirm")->click();
        });
        action("action_Setting")->trigger();
    }

    void saveAs(const QString& path)
    {
        // Starts from the normal dialogs and replaces only the choice of a file to save, which now
        // returns the path at once without opening a window.
        PictureFileDialogs dialogs = qtFileDialogs();
        // The path is captured by value, as the window keeps the function after this call has
        // returned.
        dialogs.chooseFileToSave = [path](QWidget*, const QString&, const QString&, const QString&, QString*) {
            return path;
        };
        m_window->setFileDialogs(dialogs);
        action("actionSave")->trigger();
    }

    // The bar's place in a picture of this width at 0.25 um per pixel.
    static QRect expectedBar(const QImage& picture, ScaleBarCorner corner)
    {
        // Corner and font size must match what applyScaleBarPreferences sets, or the rectangle
        // would miss the bar. The colour has no part in the position.
        ScaleBarStyle style;
        style.corner = corner;
        style.fontPixels = 20;
        // The length of the bar depends on the width of the picture, so it is worked out anew for
        // each picture.
        const ScaleBarLength length = chooseScaleBar(0.25, QStringLiteral("um"), picture.width());
        return scaleBarRect(picture.rect(), length.pixels, style);
    }

    static bool allMagenta(const QImage& picture, const QRect& area)
    {
        // QRect's bottom and right are the last row and column inside the area, hence the
        // comparison with <=.
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                if (picture.pixel(x, y) != kMagenta.rgb())
                    return false;
        // An empty area holds no wrong pixel and would pass the loops; it counts as no bar.
        return !area.isEmpty();
    }

    std::unique_ptr<MainWindow> m_window;
    QTemporaryDir m_folder;
};

TEST_F(ViewAidsWindow, CalibratedBarIsDrawnIntoSaveAsAndSnapshotsAsChosen)
{
    applyScaleBarPreferences(ScaleBarCorner::TopLeft, true);
    // The switch is on from here, so the missing calibration is the only reason for the first
    // picture to have no bar.
    action("action_ScaleBar")->setChecked(true);
    const QString uncalibrated = m_folder.filePath(QStringLiteral("uncalibrated.png"));
    saveAs(uncalibrated);
    const QImage plain = readPicture(uncalibrated);
    EXPECT_FALSE(allMagenta(plain, expectedBar(plain, ScaleBarCorner::TopLeft))) << "no calibration, no bar";

    calibrateX10();
    for (const char* name : {"calibrated.png", "calibrated.tif"}) {
        const QString path = m_folder.filePath(QString::fromLatin1(name));
        saveAs(path);
        const QImage saved = readPicture(path);
        EXPECT_TRUE(allMagenta(saved, expectedBar(saved, ScaleBarCorner::TopLeft))) << name;
    }

    // Index 3 in the box of snapshot formats is TIFF, which explains the .tif names below.
    ASSERT_EQ(m_window->saveTargets().snapFormat, 3);
    m_window->findChild<QPushButton*>("pushButton_Capture")->click();
    const QImage snapshot = readPicture(m_window->saveTargets().snapDir + QStringLiteral("IMG2403051407090.tif"));
    ASSERT_FALSE(snapshot.isNull());
    EXPECT_TRUE(allMagenta(snapshot, expectedBar(snapshot, ScaleBarCorner::TopLeft)));
    // The snapshot carries its scale in its texts besides the drawn bar, with the 0.25 um per
    // pixel of the calibration.
    EXPECT_DOUBLE_EQ(pictureScaleOfTexts(snapshot).unitsPerPixel, 0.25);

    action("action_ScaleBar")->setChecked(false);
    // The bar's corner moves as well, so the checks below look at the bottom right.
    applyScaleBarPreferences(ScaleBarCorner::BottomRight, false);
    const QString hidden = m_folder.filePath(QStringLiteral("hidden.png"));
    saveAs(hidden);
    const QImage withoutBar = readPicture(hidden);
    EXPECT_FALSE(allMagenta(withoutBar, expectedBar(withoutBar, ScaleBarCorner::BottomRight)));
    m_window->findChild<QPushButton*>("pushButton_Capture")->click();
    // The clock stands still, so the second snapshot would get the name of the first; it is saved
    // with _1 added instead.
    const QImage secondSnapshot = readPicture(m_window->saveTargets().snapDir + QStringLiteral("IMG2403051407090_1.tif"));
    ASSERT_FALSE(secondSnapshot.isNull());
    EXPECT_FALSE(allMagenta(secondSnapshot, expectedBar(secondSnapshot, ScaleBarCorner::BottomRight)));
}

TEST_F(ViewAidsWindow, BarShowsOnTheViewOnlyWhileSwitchedOnAndCalibrated)
{
    applyScaleBarPreferences(ScaleBarCorner::BottomLeft, false);
    calibrateX10();
    GVLWidget* overlay = liveOverlay();
    // The bar is placed in the part of the view that can be seen, not in the whole widget, which
    // may be larger than the window shows.
    const QRect visible = overlay->visibleRegion().boundingRect();
    ASSERT_FALSE(visible.isEmpty());
    ScaleBarStyle style;
    style.corner = ScaleBarCorner::BottomLeft;
    style.fontPixels = 20;
    const QRect bar = scaleBarRect(visible, chooseScaleBar(0.25, QStringLiteral("um"), visible.width()).pixels, style);

    // The scale is there but the switch is still off. Grabbing before and after the switch shows
    // that nothing else paints this rectangle magenta.
    EXPECT_FALSE(allMagenta(overlay->grab().toImage(), bar));
    action("action_ScaleBar")->setChecked(true);
    EXPECT_TRUE(allMagenta(overlay->grab().toImage(), bar));
}

TEST_F(ViewAidsWindow, TiffPictureOpensInATabWithItsOwnScale)
{
    QImage picture(300, 200, QImage::Format_RGB32);
    picture.fill(Qt::darkGray);
    // The scale is put into the picture before it is written, so the file itself brings it along
    // when opened.
    applyPictureScale(picture, {0.5, QStringLiteral("mm"), QStringLiteral("X4")});
    const QString path = m_folder.filePath(QStringLiteral("calibrated.tif"));
    ASSERT_TRUE(writePicture(picture, path).ok());

    m_window->openImageTab(path, QStringLiteral("calibrated.tif"));
    // A picture's tab is known by the path of its file, and a newly opened one comes last.
    ASSERT_EQ(m_window->openTabKeys().last(), path);
    // Every change of tab applies the magnification's calibration to every view again.
    for (int tab : {0, 1}) {
        tabs()->setCurrentIndex(tab);
        // Looks at the opened picture in tab 1 whichever tab is current, so it also shows that a
        // change to the live tab leaves the picture's own 0.5 mm alone.
        const CGVLElemMgr& mgr = *tabs()->widget(1)->findChild<GVLWidget*>()->GetElemMgr();
        EXPECT_DOUBLE_EQ(mgr.m_dUnitPerPixelX, 0.5);
        EXPECT_EQ(mgr.Unit(), QStringLiteral("mm"));
    }

    const QString copy = m_folder.filePath(QStringLiteral("copy.tif"));
    // The loop ended on tab 1, so the opened picture is the one saved here and not the live view.
    saveAs(copy);
    const PictureScale scale = pictureScaleOfTexts(readPicture(copy));
    EXPECT_DOUBLE_EQ(scale.unitsPerPixel, 0.5);
    EXPECT_EQ(scale.unit, QStringLiteral("mm"));
    EXPECT_EQ(scale.magnification, QStringLiteral("X4"));
}

TEST_F(ViewAidsWindow, HistogramDockMeasuresLiveFramesWhileOpen)
{
    auto* panel = m_window->findChild<FrameAnalysisPanel*>();
    QSignalSpy shown(panel, &FrameAnalysisPanel::statisticsShown);
    // Live frames keep coming during this time, so a dock that measured while closed would have
    // reported some.
    QTest::qWait(300);
    EXPECT_EQ(shown.count(), 0) << "a closed dock measures nothing";

    action("action_Histogram")->trigger();
    ASSERT_TRUE(m_window->findChild<QDockWidget*>("dockWidget_Histogram")->isVisible());
    // Waits for several results, as a single one would not show that the measuring goes on from
    // frame to frame.
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown.count() >= 3; }, 10000 * kSanitizerSlowdown));
    const FrameStatistics& stats = panel->statistics();
    const QImage frame = m_window->findChild<LiveView*>()->latestFrame();
    EXPECT_EQ(stats.step, statisticsStep(frame.width(), frame.height()));
    EXPECT_GT(stats.samples, 0u);
    EXPECT_GT(stats.focus, 0.0);
    EXPECT_GE(panel->bestFocus(), stats.focus);
    // The spy was there before the dock opened and has seen every result, so the history must hold
    // one score for each signal.
    EXPECT_EQ(panel->focusHistory().size(), size_t(shown.count()));
}

// The focus of a rectangle drawn round what matters, not of the brightest structure.
TEST_F(ViewAidsWindow, FocusIsScoredInsideTheChosenShape)
{
    auto* panel = m_window->findChild<FrameAnalysisPanel*>();
    auto* region = panel->findChild<QComboBox*>("comboBox_FocusRegion");
    auto* note = panel->findChild<QLabel*>("label_FocusRegionNote");
    action("action_Histogram")->trigger();
    QSignalSpy shown(panel, &FrameAnalysisPanel::statisticsShown);
    // Forgets the results so far, then waits for new ones. The tests ask for two or more, since a
    // frame already being measured during a change can still deliver a result for the old choice.
    const auto nextResults = [&](int count) {
        shown.clear();
        return QTest::qWaitFor([&] { return shown.count() >= count; }, 10000 * kSanitizerSlowdown);
    };
    // Entry 1 scores the chosen shape, entry 0 the whole picture.
    region->setCurrentIndex(1);
    ASSERT_TRUE(nextResults(2));
    EXPECT_TRUE(panel->statistics().focusRegion.isEmpty()) << "no shape yet: the whole picture";
    // The note is shown while a shape is asked for but none is drawn, and goes away once there is
    // one.
    EXPECT_FALSE(note->isHidden());

    action("action_Rect")->trigger();
    QTest::mousePress(liveOverlay(), Qt::LeftButton, Qt::NoModifier, {200, 150});
    QMouseEvent move(QEvent::MouseMove, QPointF(400, 300), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(liveOverlay(), &move);
    QTest::mouseRelease(liveOverlay(), Qt::LeftButton, Qt::NoModifier, {400, 300});
    const CGVLElemMgr& shapes = *liveOverlay()->GetElemMgr();
    // The mouse positions are in view coordinates and the focus region is in picture coordinates,
    // so both corners are converted before the comparison.
    const QRect drawn(shapes.ViewToImage({200, 150}), shapes.ViewToImage({400, 300}));
    ASSERT_TRUE(nextResults(3));
    EXPECT_EQ(panel->statistics().focusRegion, drawn);
    EXPECT_GT(panel->statistics().focus, 0.0);
    EXPECT_TRUE(note->isHidden());
    // The history has to start again when the region changes; one that went on would also hold the
    // scores collected before the rectangle was drawn.
    EXPECT_LE(panel->focusHistory().size(), 3u) << "scores of the whole picture are not mixed in";

    // The rectangle stays on the view, yet the score covers the whole picture again, so the choice
    // in the box decides and not the presence of a shape.
    region->setCurrentIndex(0);
    ASSERT_TRUE(nextResults(2));
    EXPECT_TRUE(panel->statistics().focusRegion.isEmpty());
    EXPECT_TRUE(note->isHidden());
}

} // namespace
