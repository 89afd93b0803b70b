/*
 * Runs the whole main window over the camera library's demo cameras and checks what the user sees
 * against what the camera and the settings hold. A test starts the window with a number of demo
 * cameras, finds widgets by type or object name, acts on them by clicks or slot calls, and reads
 * the result from the widgets, the global camera hub or the settings. The key prefix of the live
 * camera is a global that outlives the window. A restart is therefore played in a fixed order:
 * destroy the window, which saves, call restart(), clear the prefix where the camera must open as
 * in a fresh program, and start again.
 */
#include "CameraEvents.h"
#include "CameraGlobals.h"
#include "CameraHub.h"
#include "CameraSelection.h"
#include "Cameralist.h"
#include "Capture_Resolution.h"
#include "ColorAdjustment.h"
#include "Exposure_Gain.h"
#include "FrameRate.h"
#include "GVLElemMgr.h"
#include "GVLWidget.h"
#include "LiveView.h"
#include "MainWindow.h"
#include "ZoomControl.h"
#include "ModalDriver.h"
#include "ResourceDir.h"
#include "SanitizerSlowdown.h"
#include "SettingsFixture.h"
#include "SettingsStore.h"
#include "WhiteBalance.h"
#include "wificolor_adjust.h"
#include "wifiexposure_gain.h"
#include "wifiwhitebalance.h"
#include "ViewZoom.h"

#include <zelcam.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QRegularExpression>
#include <QSettings>
#include <QStatusBar>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <memory>

namespace {

// Starts the main window over a given number of demo cameras in a home of its own.
class MainWindowTest : public SettingsFixture {
public:
    void start(int demoCameras)
    {
        // Set before the window is built, because the cameras are listed and the first one opened
        // by the time start() returns: the tests read tabs and rows right after it without
        // waiting.
        qputenv("KORVEX_DEMO_CAMERAS", QByteArray::number(demoCameras));
        m_window = std::make_unique<MainWindow>(settings());
        m_window->show();
    }
    void TearDown() override
    {
        // The window goes first: destroying it saves the live camera's values under the key
        // prefix, so prefix and settings must still be in place.
        m_window.reset();
        g_cameraKeyPrefix.clear(); // the next window starts as a fresh program would
        SettingsFixture::TearDown();
    }
    QTabWidget* tabs() const { return m_window->findChild<QTabWidget*>("tabWidget_View"); }
    CameraSelection* cameras() const { return m_window->findChild<CameraSelection*>("feature_cameraSelection"); }
    QListWidget* cameraRows() const { return m_window->findChild<QListWidget*>("listWidget_Camera"); }
    // Finds the overlay of the live view among the tab pages, or null when no live tab is open.
    // Closing or switching a camera brings a new overlay, so ask again afterwards instead of
    // keeping the old pointer.
    GVLWidget* liveOverlay() const
    {
        for (GVLWidget* overlay : tabs()->findChildren<GVLWidget*>())
            if (overlay->m_bLive)
                return overlay;
        return nullptr;
    }
    void clickRow(int row)
    {
        // visualItemRect() answers in viewport coordinates and the viewport is what receives an
        // item view's mouse events, so the click goes there and not to the list itself.
        QListWidget* list = cameraRows();
        const QRect rect = list->visualItemRect(list->item(row));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rect.center());
    }

    // Resetting it is how the tests quit the program. It is public because the lambdas of
    // LeavingATabWithMeasurementsAsksFirst reach it through a MainWindowTest&, which a protected
    // member would not allow from the derived test class.
    std::unique_ptr<MainWindow> m_window;
};

} // namespace

// Follows one camera through opening, closing and reopening by a click on its row; closing must
// stop the hub and save the values, reopening must deliver frames again.
TEST_F(MainWindowTest, DemoCameraPlaysInLiveTabAndReopensAfterClose)
{
    start(1);
    ASSERT_EQ(tabs()->count(), 1);
    EXPECT_EQ(tabs()->tabText(0), QStringLiteral("Demo Microscope Camera 1"));
    EXPECT_TRUE(cameras()->isLive());
    EXPECT_EQ(settings().value("/UI_Type").toInt(), 0);

    GVLWidget* overlay = liveOverlay();
    ASSERT_NE(overlay, nullptr);
    // Frames arrive through the event loop, so the test has to let it run; the time limit grows
    // with the slowdown of a sanitizer build.
    ASSERT_TRUE(QTest::qWaitFor([&] { return overlay->m_bHasFrame; }, 10000 * kSanitizerSlowdown));
    int index = 0, width = 0, height = 0;
    g_pCameraHub->GetResolutionIndex(&index);
    g_pCameraHub->GetResolutionByIndex(index, &width, &height);
    EXPECT_EQ(overlay->m_pixFrame.size(), QSize(width, height));
    EXPECT_EQ(m_window->findChild<ZoomControl*>()->zoomSelector()->currentIndex(), ViewZoom::kFitEntry) << "a new live view fits";
    // The overlay is the frame times the zoom, cut to whole pixels, so it can fall short by a
    // fraction of a pixel; the tolerance of 1.0 allows for that.
    EXPECT_NEAR(overlay->width(), width * overlay->GetElemMgr()->m_fZoom, 1.0);
    EXPECT_NEAR(overlay->height(), height * overlay->GetElemMgr()->m_fZoom, 1.0);
    // A black picture of the right size would pass the checks above, so the brightness of the
    // centre pixel is looked at too.
    const QImage frame = m_window->findChild<LiveView*>()->latestFrame();
    EXPECT_GT(frame.pixelColor(width / 2, height / 2).value(), 0) << "the demo specimen is lit";

    m_window->tabCloseSlot();
    EXPECT_EQ(tabs()->count(), 0);
    EXPECT_FALSE(cameras()->isLive());
    EXPECT_TRUE(g_pCameraHub->isStopped());
    EXPECT_TRUE(settings().contains("ZEL_CAM_500-5a43/Hue")) << "the camera opened at start-up has its group";
    // The values belong in the camera's group; a bare key at the top level would be shared by all
    // cameras.
    EXPECT_FALSE(settings().contains("Hue"));

    clickRow(0);
    ASSERT_EQ(tabs()->count(), 1);
    EXPECT_TRUE(cameras()->isLive());
    EXPECT_FALSE(g_pCameraHub->isStopped());
    EXPECT_EQ(g_cameraKeyPrefix, QStringLiteral("ZEL_CAM_500-5a43"));
    EXPECT_TRUE(settings().contains("ZEL_CAM_500-5a43/ResolutionIndex"));
    // Looked up again, since the first overlay belonged to the tab that was closed.
    GVLWidget* reopened = liveOverlay();
    ASSERT_NE(reopened, nullptr);
    EXPECT_TRUE(QTest::qWaitFor([&] { return reopened->m_bHasFrame; }, 10000 * kSanitizerSlowdown));
}

TEST_F(MainWindowTest, ClickOnAnotherCameraSwitchesInOneStep)
{
    start(2);
    // Remembered to notice a reopening: a click on the live camera must leave this very page in
    // place.
    QWidget* firstPage = tabs()->widget(0);
    clickRow(0); // the live camera itself: nothing to do
    EXPECT_EQ(tabs()->widget(0), firstPage);

    clickRow(1);
    // Still one tab: the new camera replaces the old one instead of opening beside it, with no
    // closing by the user in between.
    ASSERT_EQ(tabs()->count(), 1);
    EXPECT_TRUE(tabs()->tabText(0).startsWith(QStringLiteral("Demo Microscope Camera 2")));
    EXPECT_EQ(g_curDevInfo.nDevIndex, 1);
    EXPECT_TRUE(cameras()->isLive());
    EXPECT_EQ(cameras()->cameraList()->currentIndex(), 1);
    EXPECT_TRUE(m_window->findChild<Exposure_Gain*>()->contentWidget()->isEnabled());
    GVLWidget* overlay = liveOverlay();
    ASSERT_NE(overlay, nullptr);
    EXPECT_TRUE(QTest::qWaitFor([&] { return overlay->m_bHasFrame; }, 10000 * kSanitizerSlowdown));
}

TEST_F(MainWindowTest, WithoutCameraNoTabAndToolsDisabled)
{
    settings().setValue("Language", "Chinese"); // the empty-list text comes from the language file
    start(0);
    EXPECT_EQ(tabs()->count(), 0);
    EXPECT_FALSE(cameras()->isLive());
    // The empty list holds one row, its message, so a row count of 1 does not by itself mean that
    // a camera is there.
    ASSERT_EQ(cameraRows()->count(), 1);
    EXPECT_EQ(cameraRows()->item(0)->text(), QStringLiteral("没有相机设备"));
    EXPECT_FALSE(m_window->findChild<ZoomControl*>()->zoomSelector()->isEnabled());
    EXPECT_FALSE(m_window->findChild<Exposure_Gain*>()->contentWidget()->isEnabled());
    clickRow(0); // the empty-list row selects nothing
    EXPECT_EQ(tabs()->count(), 0);
}

TEST_F(MainWindowTest, HotPluggedCameraAppearsInList)
{
    start(0);
    ASSERT_GE(ZelCamera_AttachDemoCamera(), 0);
    // The arrival is handled in the event loop, so the test waits for the device count; the row
    // count would not do, as it is 1 before and after.
    ASSERT_TRUE(QTest::qWaitFor([&] { return g_devCount == 1; }, 5000 * kSanitizerSlowdown));
    EXPECT_EQ(cameraRows()->count(), 1);
    // The text tells the camera's row from the message that stood there before.
    EXPECT_EQ(cameraRows()->item(0)->text(), QStringLiteral("Demo Microscope Camera 1"));
    // Start-up found nothing, so the first camera to arrive opens as it would have then.
    EXPECT_EQ(tabs()->count(), 1);
    EXPECT_TRUE(cameras()->isLive());
    EXPECT_EQ(g_cameraKeyPrefix, QStringLiteral("ZEL_CAM_500-5a43"));
    EXPECT_TRUE(m_window->findChild<Exposure_Gain*>()->contentWidget()->isEnabled());
    // The camera is already live, so the click must not open a second tab.
    clickRow(0);
    EXPECT_EQ(tabs()->count(), 1);
}

TEST_F(MainWindowTest, StoredPanelModeIsRestoredWithoutCamera)
{
    settings().setValue("/UI_Type", 1);
    start(0);
    // isVisible() is true only if all parents are shown too, which is why the window is shown
    // first. Mode 1 swaps the exposure and gain section for the UVC one and keeps the colour
    // section.
    EXPECT_FALSE(m_window->findChild<QWidget*>("widget_ExposureGainTitle")->isVisible());
    EXPECT_TRUE(m_window->findChild<QWidget*>("widget_UVCExposureTitle")->isVisible());
    EXPECT_TRUE(m_window->findChild<QWidget*>("widget_ColorAdjustmentTitle")->isVisible());
}

TEST_F(MainWindowTest, ZoomSizesTheLiveOverlayByTruncation)
{
    start(1);
    // The hub is stopped and pending events are handled first, so that no late camera frame
    // replaces the pixmap set by hand below.
    g_pCameraHub->Stop();
    QCoreApplication::processEvents();
    GVLWidget* overlay = liveOverlay();
    ASSERT_NE(overlay, nullptr);
    overlay->m_pixFrame = QPixmap(1280, 720);
    m_window->findChild<ZoomControl*>()->zoomSelector()->setCurrentIndex(ViewZoom::EntryForPercent(67));
    // 1280 x 0.67 is 857.6 and 720 x 0.67 is 482.4, which gives 857 x 482 when cut; rounding would
    // make the width 858.
    EXPECT_EQ(overlay->size(), QSize(857, 482));
    EXPECT_EQ(overlay->m_nZoomIndex, ViewZoom::EntryForPercent(67));
    EXPECT_FLOAT_EQ(overlay->GetElemMgr()->m_fZoom, 0.67f);
    // A new image size keeps the zoom: 640 x 0.67 is 428.8 and 480 x 0.67 is 321.6, cut to 428 x
    // 321, where rounding would give 429 x 322.
    m_window->findChild<LiveView*>()->ImageSizeSolt(640, 480);
    EXPECT_EQ(overlay->size(), QSize(428, 321));
}

TEST_F(MainWindowTest, RateLabelsShowOnlyALiveCamerasRates)
{
    start(0);
    auto* captureRate = m_window->findChild<QLabel*>("label_CaptureRate");
    auto* displayRate = m_window->findChild<QLabel*>("label_DisplayRate");
    ASSERT_NE(captureRate, nullptr);
    ASSERT_NE(displayRate, nullptr);
    // Display ticks with no camera behind them must leave the label empty rather than show a rate
    // of zero.
    for (int i = 0; i < 11; ++i)
        m_window->findChild<LiveView*>()->slotDispImage();
    EXPECT_TRUE(captureRate->text().isEmpty()) << "no camera, no rate";
    // The window writes its settings while it goes, so it is destroyed before restart() reads the
    // file anew; the language for the next window is then set in the new settings.
    m_window.reset();
    restart();

    const struct {
        const char* language;
        const char* caption;
        const char* unit;
    } cases[] = {{"English", "Display:", " fps"}, {"Chinese", "显示：", " 帧/秒"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        settings().setValue("Language", c.language);
        start(1);
        // The labels died with the previous window, so they are looked up again for each language.
        captureRate = m_window->findChild<QLabel*>("label_CaptureRate");
        displayRate = m_window->findChild<QLabel*>("label_DisplayRate");
        ASSERT_TRUE(QTest::qWaitFor([&] { return !displayRate->text().isEmpty(); }, 10000 * kSanitizerSlowdown));
        // Exactly one decimal and then the unit, with nothing around them: "19.9 fps" fits, "19.95
        // fps" or a bare "19.9" does not.
        const QRegularExpression rate(QStringLiteral("^\\d+\\.\\d") + QString::fromUtf8(c.unit) + QLatin1Char('$'));
        EXPECT_TRUE(rate.match(displayRate->text()).hasMatch()) << displayRate->text().toStdString();
        EXPECT_TRUE(rate.match(captureRate->text()).hasMatch()) << captureRate->text().toStdString();
        // The caption stands just before its value: "Display: 19.9 fps".
        QLabel* caption = nullptr;
        // The caption is found by its translated text, so this also checks that the language was
        // applied to it.
        for (QLabel* label : m_window->statusBar()->findChildren<QLabel*>())
            if (label->text() == QString::fromUtf8(c.caption))
                caption = label;
        ASSERT_NE(caption, nullptr);
        // The labels may sit in different parents, so both positions are brought into window
        // coordinates before they are compared.
        EXPECT_LT(caption->mapTo(m_window.get(), QPoint()).x(), displayRate->mapTo(m_window.get(), QPoint()).x());

        m_window->tabCloseSlot();
        EXPECT_TRUE(displayRate->text().isEmpty());
        EXPECT_TRUE(captureRate->text().isEmpty());
        m_window.reset();
        restart();
    }
}

TEST_F(MainWindowTest, CloseButtonWithoutTabChangesNothing)
{
    start(0);
    // With no page open there is nothing to close or ask about, and the call must simply return.
    m_window->tabCloseSlot();
    EXPECT_EQ(tabs()->count(), 0);
}

TEST_F(MainWindowTest, ShutdownWritesSettingsFile)
{
    start(1);
    // No tab is closed by hand here: destroying the window alone must save the live view. Reading
    // after restart() proves that the values reached the file and not only memory.
    m_window.reset();
    restart(); // what the file holds
    EXPECT_EQ(settings().value("/UI_Type").toInt(), 0);
    EXPECT_TRUE(settings().contains("ZEL_CAM_500-5a43/Hue")) << "the live view's parameters are saved at shutdown";
}

namespace {

// Gives the widget that holds a panel's controls. Names such as pushButton_Def occur in more than
// one panel, so a search has to start here and not at the window. The panel must exist.
template <typename Panel>
QWidget* contentOf(MainWindow& window)
{
    return window.findChild<Panel*>()->contentWidget();
}

// A wrong name is reported with the name itself, but null is still returned and the callers use
// the result at once, so name and type must match the panel.
template <typename Control>
Control* control(QWidget* content, const char* name)
{
    auto* found = content->findChild<Control*>(QString::fromLatin1(name));
    EXPECT_NE(found, nullptr) << name;
    return found;
}

// Reads the value from the camera rather than from a widget. It stays -1 if the hub writes
// nothing, which differs from the values the tests expect.
int64_t cameraValue(ZelCamVideoProperty property)
{
    int64_t value = -1;
    g_pCameraHub->GetProperty(property, &value, nullptr);
    return value;
}

} // namespace

// What the user sets on the camera opened at start-up is there again after a restart,
// on the camera and in its panel.
TEST_F(MainWindowTest, StartupCameraKeepsWhatTheUserSetAcrossARestart)
{
    // Each case changes one control as the user would, and after the restart looks at both sides:
    // the camera could hold the value while the panel shows another, or the other way round.
    const struct {
        const char* control;
        std::function<void(MainWindow&)> change;
        std::function<bool(MainWindow&)> kept;
    } cases[] = {
        {"hue",
         [](MainWindow& w) { control<QSlider>(contentOf<ColorAdjustment>(w), "Slider_Hue")->setValue(37); },
         [](MainWindow& w) {
             return cameraValue(VideoProperty_Hue) == 37 &&
                    control<QSlider>(contentOf<ColorAdjustment>(w), "Slider_Hue")->value() == 37;
         }},
        {"automatic exposure",
         [](MainWindow& w) { control<QCheckBox>(contentOf<Exposure_Gain>(w), "checkBox_AutoExposure")->click(); },
         [](MainWindow& w) {
             // Automatic exposure is on at first, so the one click switches it off and 0 must come
             // back.
             return cameraValue(VideoProperty_AutoExposure) == 0 &&
                    !control<QCheckBox>(contentOf<Exposure_Gain>(w), "checkBox_AutoExposure")->isChecked();
         }},
        {"red gain",
         [](MainWindow& w) { control<QSlider>(contentOf<WhiteBalance>(w), "Slider_Red")->setValue(250); },
         [](MainWindow& w) {
             // The slider counts hundredths: 250 is shown as 2.50.
             return cameraValue(VideoProperty_RedGain) == 250 &&
                    control<QLabel>(contentOf<WhiteBalance>(w), "label_RedValue")->text() == QStringLiteral("2.50");
         }},
        {"frame speed",
         [](MainWindow& w) { control<QRadioButton>(contentOf<FrameRate>(w), "radioButton_FrameHight")->click(); },
         [](MainWindow& w) {
             int level = -1;
             g_pCameraHub->GetFrameSpeed(&level);
             return level == 1 && control<QRadioButton>(contentOf<FrameRate>(w), "radioButton_FrameHight")->isChecked();
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.control);
        start(1);
        // click() does nothing on a disabled button, so a disabled panel would make the case fail
        // later for a reason hard to see.
        ASSERT_TRUE(m_window->findChild<ColorAdjustment*>()->contentWidget()->isEnabled());
        c.change(*m_window);
        m_window.reset(); // quitting saves the live camera
        restart();
        // Cleared after the window has saved under it and before the next one starts, so that the
        // camera opened at start-up has to find its group by itself.
        g_cameraKeyPrefix.clear();
        start(1);
        EXPECT_TRUE(c.kept(*m_window));
        // Leaves no window behind for the next case. What earlier cases stored stays in the file,
        // which does no harm since each case checks its own control.
        m_window.reset();
        restart();
    }
}

TEST_F(MainWindowTest, StoredFrameSpeedIsAppliedAndShown)
{
    const struct {
        int level;
        const char* button;
    } cases[] = {{1, "radioButton_FrameHight"}, {2, "radioButton_FrameSuper"}, {0, "radioButton_FrameNormal"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level);
        // Written into the camera's group before the window exists, as the value is read when the
        // camera opens.
        settings().setValue("ZEL_CAM_500-5a43/FrameRate", c.level);
        start(1);
        // Starting from -1 shows that the hub really answered, which matters for level 0.
        int level = -1;
        g_pCameraHub->GetFrameSpeed(&level);
        EXPECT_EQ(level, c.level);
        EXPECT_TRUE(control<QRadioButton>(contentOf<FrameRate>(*m_window), c.button)->isChecked());
        // Closing the tab saves the camera, so a level that was applied wrongly would now
        // overwrite the stored one.
        m_window->tabCloseSlot();
        EXPECT_EQ(settings().value("ZEL_CAM_500-5a43/FrameRate").toInt(), c.level) << "saved back as it was";
        m_window.reset();
        restart();
        g_cameraKeyPrefix.clear();
    }
}

TEST_F(MainWindowTest, WithoutLiveCameraNothingActsOnTheStoppedCamera)
{
    QTemporaryDir snapFolder;
    start(1);
    m_window->saveTargets().snapDir = snapFolder.path() + QLatin1Char('/');
    auto* capture = m_window->findChild<Capture_Resolution*>();
    // Waits until a frame has been kept, so that there is something a snapshot could wrongly save
    // once the camera is closed.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !capture->lastFrame().isNull(); }, 10000 * kSanitizerSlowdown));
    m_window->tabCloseSlot();

    // Looks at the panels afresh on each call, including the Wi-Fi ones, and fails on the first
    // that is enabled.
    const auto allDisabled = [&] {
        for (QWidget* panel : {(QWidget*)m_window->findChild<Capture_Resolution*>()->contentWidget(),
                               m_window->findChild<Exposure_Gain*>()->contentWidget(),
                               m_window->findChild<WhiteBalance*>()->contentWidget(),
                               m_window->findChild<ColorAdjustment*>()->contentWidget(),
                               m_window->findChild<FrameRate*>()->contentWidget(),
                               m_window->findChild<wifiexposure_gain*>()->contentWidget(),
                               m_window->findChild<wifiwhitebalance*>()->contentWidget(),
                               m_window->findChild<wificolor_adjust*>()->contentWidget()})
            if (panel->isEnabled())
                return false;
        return true;
    };
    EXPECT_TRUE(allDisabled());
    // A device event lists the cameras again; the controls still have nothing to act on.
    CameraEvents::deviceEventCallback(1, m_window->findChild<CameraEvents*>());
    // Gives the event loop time to handle what the callback may have queued; without it the check
    // could pass before the cameras are listed again.
    QTest::qWait(100);
    EXPECT_TRUE(allDisabled());

    EXPECT_TRUE(m_window->findChild<LiveView*>()->latestFrame().isNull());
    EXPECT_TRUE(capture->takeSnapshot().name.isEmpty());
    // Calls the button's slot by name, because a click would stop at the disabled panel and never
    // reach the code that has to refuse.
    QMetaObject::invokeMethod(capture, "on_pushButton_Capture_clicked");
    EXPECT_TRUE(QDir(snapFolder.path()).entryList(QDir::Files).isEmpty()) << "Snapshot has nothing to save";
}

TEST_F(MainWindowTest, WhiteBalanceDefaultsWriteTheNeutralBalance)
{
    start(1);
    control<QSlider>(contentOf<WhiteBalance>(*m_window), "Slider_Red")->setValue(250);
    control<QSlider>(contentOf<WhiteBalance>(*m_window), "Slider_Blue")->setValue(40);
    // Set on the hub and not in the panel, so Defaults must write the temperature even though no
    // slider was moved for it.
    g_pCameraHub->SetProperty(VideoProperty_ColorTemperature, 3200, true);
    control<QPushButton>(contentOf<WhiteBalance>(*m_window), "pushButton_Def")->click();
    // 100 is a gain of 1.00. Green was not changed above but must be neutral as well.
    for (ZelCamVideoProperty gain : {VideoProperty_RedGain, VideoProperty_GreenGain, VideoProperty_BlueGain})
        EXPECT_EQ(cameraValue(gain), 100) << gain;
    EXPECT_EQ(cameraValue(VideoProperty_ColorTemperature), 6500);
    EXPECT_EQ(control<QLabel>(contentOf<WhiteBalance>(*m_window), "label_RedValue")->text(), QStringLiteral("1.00"));
    EXPECT_EQ(control<QLabel>(contentOf<WhiteBalance>(*m_window), "label_BlueValue")->text(), QStringLiteral("1.00"));
}

// A line drawn on the live view is a measurement the user may still want.
TEST_F(MainWindowTest, LeavingATabWithMeasurementsAsksFirst)
{
    const struct {
        const char* how;
        QMessageBox::StandardButton answer;
        std::function<void(MainWindowTest&)> leave;
        // Null means the user answers No and the first camera stays; an empty string means the tab
        // closes and none follows; other text is the start of the new live tab's title. The checks
        // below test for null before they read the first character.
        const char* liveTabAfterYes;
    } cases[] = {
        {"close, keep", QMessageBox::No, [](MainWindowTest& t) { t.m_window->tabCloseSlot(); }, nullptr},
        {"close, discard", QMessageBox::Yes, [](MainWindowTest& t) { t.m_window->tabCloseSlot(); }, ""},
        {"switch, keep", QMessageBox::No, [](MainWindowTest& t) { t.clickRow(1); }, nullptr},
        {"switch, discard", QMessageBox::Yes, [](MainWindowTest& t) { t.clickRow(1); }, "Demo Microscope Camera 2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        start(2);
        m_window->findChild<QAction*>("action_Line")->trigger();
        GVLWidget* overlay = liveOverlay();
        QTest::mousePress(overlay, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
        for (const QPoint at : {QPoint(60, 40), QPoint(120, 80), QPoint(200, 120)}) {
            // During a drag no button changes state but the left one is held, hence NoButton
            // followed by LeftButton.
            QMouseEvent move(QEvent::MouseMove, at, Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(overlay, &move);
        }
        QTest::mouseRelease(overlay, Qt::LeftButton, Qt::NoModifier, QPoint(200, 120));
        // Without a finished line there would be no question, and the case would test nothing.
        ASSERT_EQ(overlay->GetElemMgr()->ElemCount(), 1);
        bool asked = false;
        // Arranged before leaving, because the box must be answered while leave() is still
        // running.
        onNextModal<QMessageBox>([&](QMessageBox* box) {
            asked = true;
            box->button(c.answer)->click();
        });
        c.leave(*this);
        EXPECT_TRUE(asked);
        if (!c.liveTabAfterYes) {
            ASSERT_EQ(tabs()->count(), 1);
            EXPECT_EQ(tabs()->tabText(0), QStringLiteral("Demo Microscope Camera 1"));
            EXPECT_EQ(liveOverlay()->GetElemMgr()->ElemCount(), 1);
            // The click had moved to the second row; after No the list must point at the first
            // camera again.
            EXPECT_EQ(cameras()->cameraList()->currentIndex(), 0);
        } else if (*c.liveTabAfterYes) {
            ASSERT_EQ(tabs()->count(), 1);
            EXPECT_TRUE(tabs()->tabText(0).startsWith(QString::fromLatin1(c.liveTabAfterYes)));
        } else {
            EXPECT_EQ(tabs()->count(), 0);
        }
        m_window.reset();
        restart();
        g_cameraKeyPrefix.clear();
    }
}

TEST_F(MainWindowTest, CameraListShowsFourRowsBeforeItScrolls)
{
    start(4);
    QListWidget* list = cameraRows();
    ASSERT_EQ(list->count(), 4);
    // Row 3 is the fourth. Its rectangle is in viewport coordinates, so its bottom lies within the
    // height only if the row shows without scrolling.
    EXPECT_LE(list->visualItemRect(list->item(3)).bottom(), list->viewport()->height());
}

TEST_F(MainWindowTest, DockTooltipsFollowTheLanguage)
{
    start(0);
    const struct {
        const char* file;
        const char* hidePanels;
    } cases[] = {{"fr.xml", "Masquer les panneaux"}, {"en.xml", "Hide panels"}, {"zh.xml", "收起面板"}};
    // The files are loaded one after another into the same window, so the tooltips must change at
    // once and without a restart.
    for (const auto& c : cases) {
        ASSERT_TRUE(m_window->loadLanguageFile(korvexResourceDir() + QStringLiteral("/g11n/") + c.file));
        for (const char* button : {"pushButton_Unfold", "pushButton_Unfold_2"})
            EXPECT_EQ(m_window->findChild<QPushButton*>(button)->toolTip(), QString::fromUtf8(c.hidePanels))
                << c.file << " " << button;
    }
}
