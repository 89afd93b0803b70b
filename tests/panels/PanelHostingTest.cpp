// The panels inside the main window: dock sections, toolbar mode, panel modes and the
// live picture they change.
#include "CameraGlobals.h"
#include "CameraPanels.h"
#include "CameraHub.h"
#include "Capture_Resolution.h"
#include "ColorAdjustment.h"
#include "Color_Mode.h"
#include "Exposure_Gain.h"
#include "KorvexResources.h"
#include "LiveView.h"
#include "MainWindow.h"
#include "MySlider.h"
#include "Overturn.h"
#include "SanitizerSlowdown.h"
#include "SettingsFixture.h"
#include "UVCExposureControl.h"
#include "WhiteBalance.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <memory>

namespace {

// A fixture that runs the tests against a whole MainWindow built on the fixture's own settings. A
// test first calls start() with the number of demo cameras it wants. The other helpers look
// widgets up in m_window and so need start() to have run.
class PanelHostingTest : public SettingsFixture {
protected:
    void SetUp() override
    {
        SettingsFixture::SetUp();
        initKorvexResources();
    }
    void start(int demoCameras)
    {
        // Set before the window is built, so its construction already sees the wanted count.
        qputenv("KORVEX_DEMO_CAMERAS", QByteArray::number(demoCameras));
        m_window = std::make_unique<MainWindow>(settings());
        m_window->show();
    }
    void TearDown() override
    {
        // The window was given settings(), so it has to go before the base fixture tears down.
        // Left alone, it would live until the fixture object itself is destroyed, after TearDown.
        m_window.reset();
        // The variable belongs to the process and outlives the test, so the count goes back to 1
        // for the tests that follow.
        qputenv("KORVEX_DEMO_CAMERAS", "1");
        SettingsFixture::TearDown();
    }
    template <typename T>
    T* find(const char* name) const
    {
        // EXPECT_NE records a failure but does not stop the test, so null is still returned for an
        // unknown name. Callers that use the result at once rely on the name existing.
        T* found = m_window->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    QList<QWidget*> visiblePanels() const
    {
        // Covers four panels only, and lists them in the order written here, not in the order they
        // were opened.
        QList<QWidget*> shown;
        // The casts give the braced list one element type, without which the loop could not deduce
        // it.
        for (QWidget* panel : {static_cast<QWidget*>(m_window->findChild<Exposure_Gain*>()),
                               static_cast<QWidget*>(m_window->findChild<WhiteBalance*>()),
                               static_cast<QWidget*>(m_window->findChild<Overturn*>()),
                               static_cast<QWidget*>(m_window->findChild<Capture_Resolution*>())})
            if (panel->isVisible())
                shown << panel;
        return shown;
    }
    // Waits for a frame newer than the ones shown so far.
    QImage nextFrame()
    {
        const QImage before = m_window->findChild<LiveView*>()->latestFrame();
        // QImage compares by content, so the wait ends at the first picture whose pixels differ.
        // qWaitFor keeps the event loop running and returns as soon as the condition holds, so a
        // generous limit costs a passing run nothing.
        EXPECT_TRUE(QTest::qWaitFor([&] { return m_window->findChild<LiveView*>()->latestFrame() != before; }, 5000 * kSanitizerSlowdown));
        QTest::qWait(300); // let a frame made after the change arrive
        return m_window->findChild<LiveView*>()->latestFrame();
    }

    std::unique_ptr<MainWindow> m_window;
};

// Averages one channel, 0 for red, 1 for green and anything else for blue, over every 16th pixel
// each way. A 1280 x 720 picture gives 80 x 45 = 3600 samples. The image must not be empty, as the
// sum is divided by the sample count.
double meanChannel(const QImage& image, int channel)
{
    double sum = 0;
    int count = 0;
    for (int y = 0; y < image.height(); y += 16)
        for (int x = 0; x < image.width(); x += 16) {
            const QColor c = image.pixelColor(x, y);
            sum += channel == 0 ? c.red() : channel == 1 ? c.green() : c.blue();
            ++count;
        }
    return sum / count;
}

} // namespace

TEST_F(PanelHostingTest, PanelContentsSitInTheirDockSections)
{
    start(1);
    const struct {
        QWidget* content;
        const char* section;
    } placed[] = {
        {m_window->findChild<Capture_Resolution*>()->contentWidget(), "widget_Capture_Resolution"},
        {m_window->findChild<Exposure_Gain*>()->contentWidget(), "widget_Exposure_Gain"},
        {m_window->findChild<WhiteBalance*>()->contentWidget(), "widget_White_Balance"},
        {m_window->findChild<ColorAdjustment*>()->contentWidget(), "widget_Color_Adjustment"},
        {m_window->findChild<Overturn*>()->contentWidget(), "widget_Overturn"},
        {m_window->findChild<UVCExposureControl*>()->contentWidget(), "widget_UVCExposure"},
    };
    // In dock mode the section itself is the direct parent of the content.
    for (const auto& p : placed)
        EXPECT_EQ(p.content->parentWidget(), find<QWidget>(p.section)) << p.section;
    EXPECT_TRUE(visiblePanels().isEmpty()) << "the panels themselves stay hidden in dock mode";
    EXPECT_TRUE(find<QWidget>("widget_ExposureGainTitle")->isVisible());
    // Placement and visibility are separate: the UVC content has its place in the dock although
    // its title is hidden with this camera.
    EXPECT_FALSE(find<QWidget>("widget_UVCExposureTitle")->isVisible());
}

TEST_F(PanelHostingTest, FoldButtonTogglesSectionAndIcon)
{
    start(1);
    auto* fold = find<QPushButton>("pushButton_Exposure_Gain_Unfold");
    auto* body = find<QWidget>("widget_Exposure_Gain");
    const QImage foldIcon = QIcon(":/img/img/headerButtonFold_XPBlue2.png").pixmap(16).toImage();
    const QImage unfoldIcon = QIcon(":/img/img/headerButtonUnfold_XPBlue2.png").pixmap(16).toImage();
    // Icons are compared as pixels because QIcon has no equality operator. If both resources
    // failed to load, the two null images would be equal and the icon checks below would prove
    // nothing.
    ASSERT_NE(foldIcon, unfoldIcon);

    fold->click();
    EXPECT_FALSE(body->isVisible());
    EXPECT_EQ(fold->icon().pixmap(16).toImage(), unfoldIcon);
    fold->click();
    EXPECT_TRUE(body->isVisible());
    EXPECT_EQ(fold->icon().pixmap(16).toImage(), foldIcon);
    find<QPushButton>("pushButton_Exposure_Gain")->click(); // the header button folds too
    EXPECT_FALSE(body->isVisible());
}

TEST_F(PanelHostingTest, ToolbarModeShowsOnePanelAtATime)
{
    start(1);
    find<QPushButton>("pushButton_Unfold")->click();
    EXPECT_FALSE(find<QWidget>("dockWidget")->isVisible());
    EXPECT_TRUE(find<QWidget>("toolBar")->isVisible());
    auto* exposureAction = find<QAction>("action_Exposure_Gain");
    auto* flipAction = find<QAction>("action_Overturn");
    auto* exposure = m_window->findChild<Exposure_Gain*>();

    exposureAction->trigger();
    EXPECT_EQ(visiblePanels(), QList<QWidget*>{exposure});
    EXPECT_EQ(exposure->pos(), QPoint(35, 66));
    // One container lies between a panel and its content, so the panel is the grandparent here.
    EXPECT_EQ(exposure->contentWidget()->parentWidget()->parentWidget(), exposure) << "content back in its panel";
    EXPECT_TRUE(exposure->contentWidget()->isVisible());

    flipAction->trigger();
    EXPECT_EQ(visiblePanels(), QList<QWidget*>{m_window->findChild<Overturn*>()});
    EXPECT_FALSE(exposureAction->isChecked());
    EXPECT_TRUE(flipAction->isChecked());

    flipAction->trigger(); // the checked action hides its panel again
    EXPECT_TRUE(visiblePanels().isEmpty());
    EXPECT_FALSE(flipAction->isChecked());

    // A panel is open when toolbar mode ends, so the return to the dock must hide it, uncheck its
    // action and hand its content back to the section.
    exposureAction->trigger();
    find<QAction>("action_Unfold")->trigger();
    EXPECT_TRUE(visiblePanels().isEmpty());
    EXPECT_FALSE(exposureAction->isChecked());
    EXPECT_TRUE(find<QWidget>("dockWidget")->isVisible());
    EXPECT_FALSE(find<QWidget>("toolBar")->isVisible());
    EXPECT_EQ(exposure->contentWidget()->parentWidget(), find<QWidget>("widget_Exposure_Gain"));
}

TEST_F(PanelHostingTest, StartWithoutCameraReloadsNoPanel)
{
    start(0);
    auto* exposure = m_window->findChild<Exposure_Gain*>();
    // The panel writes exposure times with two decimals, as in 12.30ms, so a plain 100ms shows
    // that no refresh has touched the label. The search starts at contentWidget() because docked
    // content is no longer a descendant of its panel.
    EXPECT_EQ(exposure->contentWidget()->findChild<QLabel*>("label_ExposureTime")->text(), QStringLiteral("100ms"));
    EXPECT_EQ(exposure->contentWidget()->findChild<QLabel*>("label_ExposureTarget")->text(), QStringLiteral("120"));
    EXPECT_FALSE(exposure->contentWidget()->isEnabled());
    EXPECT_FALSE(m_window->findChild<Capture_Resolution*>()->contentWidget()->isEnabled());
}

TEST_F(PanelHostingTest, UsbSdkModeReloadsItsPanelsFromTheCamera)
{
    start(1);
    auto* color = m_window->findChild<ColorAdjustment*>();
    EXPECT_EQ(color->contentWidget()->findChild<QLabel*>("label_Saturation")->text(), QStringLiteral("100"));
    EXPECT_EQ(m_window->findChild<Capture_Resolution*>()->contentWidget()->findChild<QComboBox*>("comboBox_Preview")->count(), 4);
    EXPECT_TRUE(color->contentWidget()->isEnabled());

    int64_t hue = 0;
    // The hub is changed without the panel knowing. The reload must bring 45 to the slider and
    // must not push the slider's older value to the camera.
    g_pCameraHub->SetProperty(VideoProperty_Hue, 45, true);
    m_window->findChild<CameraPanels*>()->showZelPanels();
    g_pCameraHub->GetProperty(VideoProperty_Hue, &hue, nullptr);
    EXPECT_EQ(color->contentWidget()->findChild<MySlider*>("Slider_Hue")->value(), 45);
    EXPECT_EQ(hue, 45);
}

TEST_F(PanelHostingTest, CapturePanelHoldsTheFrameShown)
{
    start(1);
    auto* capture = m_window->findChild<Capture_Resolution*>();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !capture->lastFrame().isNull(); }, 10000 * kSanitizerSlowdown));
    // Only the sizes are compared, since the live view may have moved on to a later frame by now.
    EXPECT_EQ(capture->lastFrame().size(), m_window->findChild<LiveView*>()->latestFrame().size());
}

TEST_F(PanelHostingTest, PanelsChangeTheLivePicture)
{
    start(1);
    // nextFrame() waits for a change from the current picture. Without a first picture, the very
    // first frame would pass for the changed one.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !m_window->findChild<LiveView*>()->latestFrame().isNull(); }, 10000 * kSanitizerSlowdown));

    m_window->findChild<WhiteBalance*>()->contentWidget()->findChild<MySlider*>("Slider_Red")->setValue(400);
    const QImage reddened = nextFrame();
    // The slider counts hundredths, so 400 is a red gain of 4.00. Red must then exceed blue by
    // more than 40 of 255 levels.
    EXPECT_GT(meanChannel(reddened, 0), meanChannel(reddened, 2) + 40);

    m_window->findChild<Color_Mode*>()->contentWidget()->findChild<QRadioButton*>("radioButton_Gray_Level")->click();
    const QImage grey = nextFrame();
    // The red gain is still 4.00, so near-equal channels can only come from the grey mode.
    EXPECT_NEAR(meanChannel(grey, 0), meanChannel(grey, 2), 2.0);
}
