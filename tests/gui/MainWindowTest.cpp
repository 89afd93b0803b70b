#include "CameraGlobals.h"
#include "CameraHub.h"
#include "Cameralist.h"
#include "Exposure_Gain.h"
#include "GVLWidget.h"
#include "MainWindow.h"
#include "SettingsFixture.h"
#include "SettingsStore.h"
#include "ViewZoom.h"

#include <zelcam.h>

#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QSettings>
#include <QTabWidget>
#include <QTest>

#include <memory>

namespace {

// Starts the main window over a given number of demo cameras in a home of its own.
class MainWindowTest : public SettingsFixture {
protected:
    void start(int demoCameras)
    {
        qputenv("KORVEX_DEMO_CAMERAS", QByteArray::number(demoCameras));
        m_window = std::make_unique<MainWindow>();
        m_window->show();
    }
    void TearDown() override
    {
        m_window.reset();
        g_cameraKeyPrefix.clear(); // the next window starts as a fresh program would
        SettingsFixture::TearDown();
    }
    QTabWidget* tabs() const { return m_window->findChild<QTabWidget*>("tabWidget_View"); }
    QListWidget* cameraRows() const { return m_window->findChild<QListWidget*>("listWidget_Camera"); }
    GVLWidget* liveOverlay() const
    {
        for (GVLWidget* overlay : tabs()->findChildren<GVLWidget*>())
            if (overlay->m_bLive)
                return overlay;
        return nullptr;
    }
    void clickRow(int row)
    {
        QListWidget* list = cameraRows();
        const QRect rect = list->visualItemRect(list->item(row));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rect.center());
    }

    std::unique_ptr<MainWindow> m_window;
};

} // namespace

TEST_F(MainWindowTest, DemoCameraPlaysInLiveTabAndReopensAfterClose)
{
    start(1);
    ASSERT_EQ(tabs()->count(), 1);
    EXPECT_EQ(tabs()->tabText(0), QStringLiteral("Demo Microscope Camera 1"));
    EXPECT_TRUE(m_window->hasLiveView());
    EXPECT_EQ(g_pSettings->value("/UI_Type").toInt(), 0);

    GVLWidget* overlay = liveOverlay();
    ASSERT_NE(overlay, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return overlay->m_bHasFrame; }, 10000));
    int index = 0, width = 0, height = 0;
    g_pCameraHub->GetResolutionIndex(&index);
    g_pCameraHub->GetResolutionByIndex(index, &width, &height);
    EXPECT_EQ(overlay->m_pixFrame.size(), QSize(width, height));
    EXPECT_EQ(m_window->zoomSelector()->currentIndex(), ViewZoom::kFitEntry) << "a new live view fits";
    EXPECT_EQ(overlay->size(), ViewZoom::ZoomedSize(QSize(width, height), overlay->GetElemMgr()->m_fZoom));
    const QImage frame = m_window->latestFrame();
    EXPECT_GT(frame.pixelColor(width / 2, height / 2).value(), 0) << "the demo specimen is lit";

    m_window->tabCloseSlot();
    EXPECT_EQ(tabs()->count(), 0);
    EXPECT_FALSE(m_window->hasLiveView());
    EXPECT_TRUE(g_pCameraHub->isStopped());
    EXPECT_TRUE(g_pSettings->contains("Hue")) << "the camera opened at start-up saves without a group";

    clickRow(0);
    ASSERT_EQ(tabs()->count(), 1);
    EXPECT_TRUE(m_window->hasLiveView());
    EXPECT_FALSE(g_pCameraHub->isStopped());
    EXPECT_EQ(g_cameraKeyPrefix, QStringLiteral("ZEL_CAM_500-5a43"));
    EXPECT_TRUE(g_pSettings->contains("ZEL_CAM_500-5a43/ResolutionIndex"));
    GVLWidget* reopened = liveOverlay();
    ASSERT_NE(reopened, nullptr);
    EXPECT_TRUE(QTest::qWaitFor([&] { return reopened->m_bHasFrame; }, 10000));
}

TEST_F(MainWindowTest, ClickWhileLiveViewExistsOnlyMovesHighlight)
{
    start(2);
    clickRow(1);
    EXPECT_EQ(tabs()->count(), 1);
    EXPECT_EQ(tabs()->tabText(0), QStringLiteral("Demo Microscope Camera 1"));
    EXPECT_EQ(m_window->cameraList()->currentIndex(), 1);
}

TEST_F(MainWindowTest, WithoutCameraNoTabAndToolsDisabled)
{
    g_pSettings->setValue("Language", "Chinese"); // the empty-list text comes from the language file
    start(0);
    EXPECT_EQ(tabs()->count(), 0);
    EXPECT_FALSE(m_window->hasLiveView());
    ASSERT_EQ(cameraRows()->count(), 1);
    EXPECT_EQ(cameraRows()->item(0)->text(), QStringLiteral("没有相机设备"));
    EXPECT_FALSE(m_window->zoomSelector()->isEnabled());
    EXPECT_FALSE(m_window->findChild<Exposure_Gain*>()->contentWidget()->isEnabled());
    clickRow(0); // the empty-list row selects nothing
    EXPECT_EQ(tabs()->count(), 0);
}

TEST_F(MainWindowTest, HotPluggedCameraAppearsInList)
{
    start(0);
    ASSERT_GE(ZelCamera_AttachDemoCamera(), 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return g_devCount == 1; }, 5000));
    EXPECT_EQ(cameraRows()->count(), 1);
    EXPECT_EQ(cameraRows()->item(0)->text(), QStringLiteral("Demo Microscope Camera 1"));
    EXPECT_TRUE(m_window->findChild<Exposure_Gain*>()->contentWidget()->isEnabled());
    clickRow(0);
    EXPECT_EQ(tabs()->count(), 1);
}

TEST_F(MainWindowTest, StoredPanelModeIsRestoredWithoutCamera)
{
    g_pSettings->setValue("/UI_Type", 1);
    start(0);
    EXPECT_FALSE(m_window->findChild<QWidget*>("widget_ExposureGainTitle")->isVisible());
    EXPECT_TRUE(m_window->findChild<QWidget*>("widget_UVCExposureTitle")->isVisible());
    EXPECT_TRUE(m_window->findChild<QWidget*>("widget_ColorAdjustmentTitle")->isVisible());
}

TEST_F(MainWindowTest, ZoomSizesTheLiveOverlayByTruncation)
{
    start(1);
    g_pCameraHub->Stop();
    QCoreApplication::processEvents();
    GVLWidget* overlay = liveOverlay();
    ASSERT_NE(overlay, nullptr);
    overlay->m_pixFrame = QPixmap(1280, 720);
    m_window->zoomSelector()->setCurrentIndex(ViewZoom::EntryForPercent(67));
    EXPECT_EQ(overlay->size(), QSize(857, 482));
    EXPECT_EQ(overlay->m_nZoomIndex, ViewZoom::EntryForPercent(67));
    EXPECT_FLOAT_EQ(overlay->GetElemMgr()->m_fZoom, 0.67f);
    m_window->ImageSizeSolt(640, 480);
    EXPECT_EQ(overlay->size(), QSize(428, 321));
}

TEST_F(MainWindowTest, RateLabelsFirstChangeOnEleventhDisplay)
{
    start(0);
    auto* captureRate = m_window->findChild<QLabel*>("label_CaptureRate");
    ASSERT_NE(captureRate, nullptr);
    for (int i = 0; i < 10; ++i)
        m_window->slotDispImage();
    EXPECT_TRUE(captureRate->text().isEmpty());
    m_window->slotDispImage();
    EXPECT_FALSE(captureRate->text().isEmpty());
}

TEST_F(MainWindowTest, CloseButtonWithoutTabChangesNothing)
{
    start(0);
    m_window->tabCloseSlot();
    EXPECT_EQ(tabs()->count(), 0);
}

TEST_F(MainWindowTest, ShutdownWritesSettingsFile)
{
    start(1);
    m_window.reset();
    EXPECT_EQ(g_pSettings, nullptr);
    SettingsStore::open();
    EXPECT_EQ(g_pSettings->value("/UI_Type").toInt(), 0);
    EXPECT_TRUE(g_pSettings->contains("Hue")) << "the live view's parameters are saved at shutdown";
}
