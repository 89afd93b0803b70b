// The live mosaic in the main window over the demo camera: it grows in its own tab while
// the stage moves or drifts, tells the user when frames cannot be placed, and Stop keeps it as a
// picture tab that measures and saves with the scale in use when it started.
#include "CameraGlobals.h"
#include "DemoStageControl.h"
#include "GVLElemMgr.h"
#include "GVLLine.h"
#include "GVLText.h"
#include "GVLWidget.h"
#include "LiveMosaic.h"
#include "MainWindow.h"
#include "MosaicSession.h"
#include "PictureScale.h"
#include "SanitizerSlowdown.h"
#include "SetScaleDialog.h"
#include "SettingsFixture.h"
#include "SnapshotFiles.h"
#include "TiffFiles.h"
#include "ViewZoom.h"
#include "ZoomControl.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

class MosaicWindow : public SettingsFixture {
protected:
    void SetUp() override
    {
        SettingsFixture::SetUp();
        qputenv("KORVEX_DEMO_CAMERAS", "1");
        m_window = std::make_unique<MainWindow>(settings());
        m_window->resize(1400, 900);
        m_window->show();
        m_window->saveTargets().snapDir = m_folder.path() + QLatin1Char('/');
        ASSERT_TRUE(QTest::qWaitFor([&] { return liveOverlay() && liveOverlay()->m_bHasFrame; },
                                    10000 * kSanitizerSlowdown));
        // These tests point at picture pixels.
        m_window->findChild<ZoomControl*>()->setZoomEntry(ViewZoom::kEntry100, std::nullopt);
    }
    void TearDown() override
    {
        m_window.reset();
        SettingsFixture::TearDown();
    }

    QTabWidget* tabs() const { return m_window->findChild<QTabWidget*>("tabWidget_View"); }
    QAction* action(const char* name) const { return m_window->findChild<QAction*>(name); }
    MosaicSession* session() const { return m_window->findChild<LiveMosaic*>("feature_mosaic")->session(); }
    GVLWidget* currentOverlay() const { return tabs()->currentWidget()->findChild<GVLWidget*>(); }
    QString statusLine() const { return m_window->findChild<QLabel*>("label_Message")->text(); }
    GVLWidget* liveOverlay() const
    {
        for (GVLWidget* overlay : tabs()->findChildren<GVLWidget*>())
            if (overlay->m_bLive)
                return overlay;
        return nullptr;
    }

    static void drag(GVLWidget* overlay, QPoint from, QPoint to)
    {
        QTest::mousePress(overlay, Qt::LeftButton, Qt::NoModifier, from);
        for (int step = 0; step <= 4; ++step) {
            QMouseEvent move(QEvent::MouseMove, QPointF(from + (to - from) * step / 4), Qt::NoButton, Qt::LeftButton,
                             Qt::NoModifier);
            QApplication::sendEvent(overlay, &move);
        }
        QTest::mouseRelease(overlay, Qt::LeftButton, Qt::NoModifier, to);
    }

    // A ruler of 100 um over 400 px at X10: 0.25 um a pixel.
    void calibrateX10()
    {
        action("action_CalibrationRuler")->trigger();
        drag(liveOverlay(), {400, 250}, {500, 250}); // the default ruler's end, from 100 px to 500
        SetScaleDialog* dialog = m_window->findChild<SetScaleDialog*>();
        dialog->rateBox()->setCurrentIndex(1);
        dialog->unitBox()->setCurrentIndex(0);
        dialog->realLengthBox()->setValue(100.0);
        dialog->saveButton()->click();
        dialog->hide();
    }

    void waitForFrames(int placed, int refused)
    {
        ASSERT_TRUE(QTest::qWaitFor([&] {
            const MosaicSession::State state = session()->state();
            return state.placed >= placed && state.refused >= refused;
        }, 20000 * kSanitizerSlowdown));
    }

    void answerSaveDialog(const QString& answer)
    {
        PictureFileDialogs dialogs = qtFileDialogs();
        dialogs.chooseFileToSave = [answer](QWidget*, const QString&, const QString&, const QString&, QString*) {
            return answer;
        };
        m_window->setFileDialogs(dialogs);
    }

    // Pictures for a person to look at: written when KORVEX_MOSAIC_PICTURES names a folder.
    void keepForInspection(const QString& name) const
    {
        const QString folder = qEnvironmentVariable("KORVEX_MOSAIC_PICTURES");
        if (!folder.isEmpty())
            m_window->grab().save(QDir(folder).filePath(name));
    }

    QTemporaryDir m_folder;
    std::unique_ptr<MainWindow> m_window;
};

TEST_F(MosaicWindow, MosaicGrowsTellsWhenLostAndStopKeepsAScaledPicture)
{
    calibrateX10();
    QAction* mosaic = action("action_Mosaic");
    ASSERT_TRUE(mosaic->isEnabled());
    mosaic->trigger();
    ASSERT_NE(session(), nullptr);
    GVLWidget* building = currentOverlay();
    EXPECT_FALSE(building->m_bLive);
    waitForFrames(5, 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !building->pixmap(Qt::ReturnByValue).isNull(); },
                                5000 * kSanitizerSlowdown));
    const QSize field(1280, 960); // the demo camera's frames
    EXPECT_GE(building->pixmap(Qt::ReturnByValue).width(), field.width());
    EXPECT_GE(building->pixmap(Qt::ReturnByValue).height(), field.height());
    auto* outline = building->findChild<QFrame*>("frame_MosaicField");
    ASSERT_NE(outline, nullptr);
    EXPECT_TRUE(outline->isVisible());
    EXPECT_EQ(outline->size(), field);
    EXPECT_TRUE(liveOverlay()->m_bHasFrame) << "the live view goes on";
    // Zoomed to fit, the growing mosaic keeps fitting its tab.
    auto* zoom = m_window->findChild<ZoomControl*>();
    zoom->setZoomEntry(ViewZoom::kFitEntry, std::nullopt);
    const QSize page = tabs()->currentWidget()->contentsRect().size();
    const int before = session()->state().placed;
    waitForFrames(before + 3, 0);
    QTest::qWait(600); // a newer picture shown
    EXPECT_LE(building->width(), page.width());
    EXPECT_LE(building->height(), page.height());
    zoom->setZoomEntry(ViewZoom::kEntry100, std::nullopt);
    EXPECT_EQ(building->size(), building->pixmap(Qt::ReturnByValue).size());

    // Nothing on the slide to match: frames are refused and the user is told.
    auto* blank = m_window->findChild<QCheckBox*>("checkBox_DemoBlankSlide");
    blank->setChecked(true);
    const int placedBefore = session()->state().placed;
    waitForFrames(placedBefore, 3);
    ASSERT_TRUE(QTest::qWaitFor([&] { return session()->state().lost; }, 5000 * kSanitizerSlowdown));
    QTest::qWait(100);
    EXPECT_EQ(statusLine(), m_window->findChild<LiveMosaic*>()->lostText());
    EXPECT_TRUE(outline->styleSheet().contains(QStringLiteral("dashed"))) << "the field shows lost";
    keepForInspection("mosaic-lost.png");
    blank->setChecked(false);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !session()->state().lost; }, 10000 * kSanitizerSlowdown))
        << "placing resumes over the mosaic";

    mosaic->trigger();
    EXPECT_EQ(session(), nullptr);
    ASSERT_EQ(currentOverlay(), building);
    EXPECT_EQ(building->findChild<QFrame*>("frame_MosaicField"), nullptr);
    // The demo stage only drifts a few micrometres: the picture is what the fields cover.
    const QSize picture = building->pixmap(Qt::ReturnByValue).size();
    EXPECT_LT(picture.width(), field.width() * 5 / 4);
    EXPECT_LT(picture.height(), field.height() * 5 / 4);
    const PictureScale kept = building->PictureScaleOfFile();
    EXPECT_DOUBLE_EQ(kept.unitsPerPixel, liveOverlay()->GetElemMgr()->m_dUnitPerPixelX);
    EXPECT_DOUBLE_EQ(kept.unitsPerPixel, 0.25);
    EXPECT_EQ(kept.unit, QStringLiteral("um"));
    EXPECT_EQ(kept.magnification, QStringLiteral("X10"));

    action("action_Line")->trigger();
    drag(building, {120, 300}, {320, 300});
    ASSERT_EQ(building->GetElemMgr()->ElemCount(), 1);
    building->grab();
    EXPECT_EQ(building->GetElemMgr()->Elem(0)->Label(0)->m_strText, QStringLiteral("L=50.000um"));
    keepForInspection("mosaic-kept.png");

    const QString saved = m_folder.filePath(QStringLiteral("mosaic.tif"));
    answerSaveDialog(saved);
    action("actionSave")->trigger();
    const QImage file = readPicture(saved);
    ASSERT_FALSE(file.isNull());
    EXPECT_EQ(file.size(), building->pixmap(Qt::ReturnByValue).size());
    const PictureScale fileScale = pictureScaleOfTexts(file);
    EXPECT_DOUBLE_EQ(fileScale.unitsPerPixel, 0.25);
    EXPECT_EQ(fileScale.unit, QStringLiteral("um"));
    QFile raw(saved);
    ASSERT_TRUE(raw.open(QIODevice::ReadOnly));
    EXPECT_TRUE(raw.readAll().contains("unit=micron")) << "ImageJ reads the calibration";
}

TEST_F(MosaicWindow, ClosingTheLiveViewStopsAndKeepsTheMosaic)
{
    action("action_Mosaic")->trigger();
    waitForFrames(2, 0);
    QWidget* building = tabs()->currentWidget();
    tabs()->setCurrentWidget(liveOverlay()->parentWidget()->parentWidget()->parentWidget());
    m_window->tabCloseSlot();
    EXPECT_EQ(session(), nullptr);
    EXPECT_FALSE(action("action_Mosaic")->isEnabled());
    ASSERT_EQ(tabs()->count(), 1);
    EXPECT_EQ(tabs()->currentWidget(), building);
}

// The stage moved over 4 x 4 fields on a serpentine path, waiting at each stop until frames
// taken there were placed: the mosaic spans the path the stage took.
TEST_F(MosaicWindow, MovingTheStageBuildsAMosaicOfTheFieldsItCrossed)
{
    calibrateX10();
    const DemoStageControl stage = DemoStageControl::ofOpenCamera(*g_pCameraHub);
    ASSERT_TRUE(stage.exists());
    stage.moveBy({1000.0, 1000.0}); // over the tissue, away from the sparse smear at home
    QTest::qWait(300);
    action("action_Mosaic")->trigger();
    waitForFrames(2, 0);
    const QPointF step(100.0, 75.0); // micrometres: 500 x 375 px, about 40 % of a field
    for (int row = 0; row < 8; ++row) {
        for (int column = 0; column < 8; ++column) {
            stage.moveBy({row % 2 ? -step.x() : step.x(), 0.0});
            waitForFrames(session()->state().placed + 3, 0);
        }
        stage.moveBy({0.0, step.y()});
        waitForFrames(session()->state().placed + 3, 0);
    }
    action("action_Mosaic")->trigger();
    const QSize picture = currentOverlay()->pixmap(Qt::ReturnByValue).size();
    // 8 steps each way beyond the first field; the drift may take a few pixels.
    EXPECT_NEAR(picture.width(), 1280 + 8 * 500, 60);
    EXPECT_NEAR(picture.height(), 960 + 8 * 375, 60);
    EXPECT_TRUE(currentOverlay()->PictureScaleOfFile().isKnown());
}

} // namespace
