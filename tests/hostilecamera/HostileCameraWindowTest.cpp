// Korvex against a WiFi camera that misbehaves on purpose: whatever the camera does, the
// window keeps answering the user and closes promptly.
#include "HostileCamera.h"

#include "CameraGlobals.h"
#include "GVLWidget.h"
#include "ViewZoom.h"
#include "KorvexResources.h"
#include "MainWindow.h"
#include "SanitizerSlowdown.h"
#include "SettingsFixture.h"
#include "SettingsStore.h"
#include "wifiexposure_gain.h"

#include <QCheckBox>
#include <QElapsedTimer>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QSlider>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

namespace {

constexpr int kWaitMs = 20000;                          // only ends a test that would otherwise hang
constexpr qint64 kAnswerMs = 200 * kSanitizerSlowdown;  // how soon the window must handle what the user does
constexpr qint64 kQuitMs = 2000 * kSanitizerSlowdown;   // how soon closing the window must be over
constexpr int kWatchMs = 6000;                          // longer than every time-out of the camera library

using Behaviour = HostileCamera::Behaviour;

// Runs the event loop for spanMs. Every 100 ms the user does something (when given) and
// a probe queued right behind it measures how long the window took to get to it;
// returns the longest such wait.
qint64 longestWaitForTheWindow(int spanMs, const std::function<void()>& userAction)
{
    QElapsedTimer span;
    span.start();
    qint64 longest = 0;
    while (span.elapsed() < spanMs) {
        if (userAction)
            QTimer::singleShot(0, userAction);
        QElapsedTimer waited;
        waited.start();
        bool reached = false;
        QTimer::singleShot(0, [&reached] { reached = true; });
        while (!reached)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        longest = std::max(longest, waited.elapsed());
        QTest::qWait(100);
    }
    return longest;
}

class HostileCameraWindowTest : public SettingsFixture {
protected:
    void SetUp() override
    {
        SettingsFixture::SetUp();
        initKorvexResources();
        qputenv("KORVEX_DEMO_CAMERAS", "0");
    }
    void TearDown() override
    {
        m_window.reset();
        m_camera.reset();
        qputenv("KORVEX_DEMO_CAMERAS", "1");
        qputenv("KORVEX_WIFI_ADDRESS", "127.0.0.1");
        g_cameraKeyPrefix.clear();
        SettingsFixture::TearDown();
    }
    // Starts the camera and the window, and opens the camera from the list as the user would.
    void openCamera(Behaviour behaviour)
    {
        m_camera = std::make_unique<HostileCamera>(behaviour);
        ASSERT_TRUE(m_camera->start());
        qputenv("KORVEX_WIFI_ADDRESS", QByteArray::fromStdString(m_camera->address()));
        m_window = std::make_unique<MainWindow>(settings());
        m_window->show();
        auto* rows = m_window->findChild<QListWidget*>("listWidget_Camera");
        ASSERT_TRUE(QTest::qWaitFor([&] { return g_devCount == 1 && rows->count() == 1; }, kWaitMs));
        // Listed after the window came up, so nothing opened it yet.
        if (!liveOverlay())
            QTest::mouseClick(rows->viewport(), Qt::LeftButton, {}, rows->visualItemRect(rows->item(0)).center());
        ASSERT_NE(liveOverlay(), nullptr);
        ASSERT_EQ(g_curDevInfo.nType, CAMERA_WIFI);
    }
    // Toggles the camera's automatic exposure: one parameter request per call.
    std::function<void()> toggleAutoExposure() const
    {
        auto* box = m_window->findChild<wifiexposure_gain*>()->contentWidget()->findChild<QCheckBox*>(
            "checkBox_AutoExposure");
        return [box] { box->click(); };
    }
    GVLWidget* liveOverlay() const
    {
        for (GVLWidget* overlay : m_window->findChild<QTabWidget*>("tabWidget_View")->findChildren<GVLWidget*>())
            if (overlay->m_bLive)
                return overlay;
        return nullptr;
    }
    QString statusMessage() const { return m_window->findChild<QLabel*>("label_Message")->text(); }
    qint64 closingTime()
    {
        QElapsedTimer closing;
        closing.start();
        m_window.reset();
        return closing.elapsed();
    }

    std::unique_ptr<HostileCamera> m_camera;
    std::unique_ptr<MainWindow> m_window;
};

} // namespace

TEST_F(HostileCameraWindowTest, AnswersThatNeverCompleteNeitherHoldTheWindowNorItsClosing)
{
    for (const Behaviour behaviour : {Behaviour::TrickledAnswers, Behaviour::NoAnswer}) {
        SCOPED_TRACE(int(behaviour));
        openCamera(behaviour);
        EXPECT_LE(longestWaitForTheWindow(kWatchMs, toggleAutoExposure()), kAnswerMs);
        EXPECT_LE(closingTime(), kQuitMs);
        m_camera.reset();
    }
}

TEST_F(HostileCameraWindowTest, StreamWithoutPicturesIsReopenedAndTheUserIsTold)
{
    for (const Behaviour behaviour : {Behaviour::HugePart, Behaviour::EndlessJunk}) {
        SCOPED_TRACE(int(behaviour));
        openCamera(behaviour);
        EXPECT_LE(longestWaitForTheWindow(kWatchMs, toggleAutoExposure()), kAnswerMs);
        EXPECT_GE(m_camera->streamConnections(), 2) << "given up and opened again";
        EXPECT_EQ(statusMessage(), m_window->langText("ids_nopictures"));
        EXPECT_FALSE(statusMessage().isEmpty());
        EXPECT_LE(closingTime(), kQuitMs);
        m_camera.reset();
    }
}

TEST_F(HostileCameraWindowTest, ViewWithoutPicturesLeavesNothingOfWhatWasOnScreen)
{
    openCamera(Behaviour::EndlessJunk);
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_camera->streamConnections() >= 1; }, kWaitMs));
    // Whatever was on screen before stands in for the magenta: the view must cover all of it.
    GVLWidget* view = liveOverlay();
    QImage shown(view->size(), QImage::Format_RGB32);
    shown.fill(Qt::magenta);
    view->render(&shown, QPoint(), QRegion(), {});
    int leftover = 0;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x)
            leftover += shown.pixelColor(x, y) == QColor(Qt::magenta);
    EXPECT_EQ(leftover, 0) << "of " << shown.width() << " x " << shown.height();
}

TEST_F(HostileCameraWindowTest, FloodingEventStreamsCostFewDeviceListsAndNoWaiting)
{
    for (const Behaviour behaviour : {Behaviour::DeviceFlood, Behaviour::EndlessEventLine}) {
        SCOPED_TRACE(int(behaviour));
        openCamera(behaviour);
        const int listsBefore = m_camera->deviceListRequests();
        EXPECT_LE(longestWaitForTheWindow(kWatchMs, toggleAutoExposure()), kAnswerMs);
        // At most two a second, however many changes the camera announces.
        EXPECT_LE(m_camera->deviceListRequests() - listsBefore, 2 * kWatchMs / 1000 + 2);
        EXPECT_LE(closingTime(), kQuitMs);
        m_camera.reset();
    }
}

TEST_F(HostileCameraWindowTest, WithoutResolutionListTheLiveViewTakesTheFrameSize)
{
    openCamera(Behaviour::NoResolutions);
    ASSERT_TRUE(QTest::qWaitFor([&] { return liveOverlay() && liveOverlay()->ImageSize() == QSize(320, 240); }, kWaitMs));
    // Shown at the view's zoom, whatever it is, of the frames' own size.
    const QSize zoomed = ViewZoom::ZoomedSize(QSize(320, 240), liveOverlay()->GetElemMgr()->m_fZoom);
    EXPECT_NEAR(liveOverlay()->width(), zoomed.width(), 1);
    EXPECT_NEAR(liveOverlay()->height(), zoomed.height(), 1);
    EXPECT_LE(closingTime(), kQuitMs);
}
