// A WiFi camera chosen from the main window's camera list: its RGB frames in the live
// tab, its panels in the dock and the side toolbar, and its reports reaching the panels.
#include "CameraGlobals.h"
#include "Exposure_Gain.h"
#include "GVLWidget.h"
#include "KorvexResources.h"
#include "MainWindow.h"
#include "ResourceDir.h"
#include "SettingsFixture.h"
#include "SettingsStore.h"
#include "SimulatedCamera.h"
#include "wificolor_adjust.h"
#include "wifiexposure_gain.h"
#include "wifiwhitebalance.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSettings>
#include <QSlider>
#include <QTabWidget>
#include <QTest>

#include <tavrawcam.h>

#include <memory>

namespace {

constexpr int kWaitMs = 20000; // only ends a test that would otherwise hang

// The demo camera opens at start-up; the WiFi camera is listed after it once the
// monitor has found it.
class WifiPanelsWindowTest : public SettingsFixture {
protected:
    void SetUp() override
    {
        SettingsFixture::SetUp();
        initKorvexResources();
        // The simulated camera exists before the window does, so Korvex is already pointed at it
        // when the window starts looking for cameras.
        m_sim = std::make_unique<SimulatedCamera>();
        ASSERT_TRUE(m_sim->started());
        m_window = std::make_unique<MainWindow>(settings());
        m_window->show();
        // Both the visible rows and the global count must reach two. The tests then rely on row 0
        // being the demo camera and row 1 the WiFi camera.
        ASSERT_TRUE(QTest::qWaitFor([&] { return cameraRows()->count() == 2 && g_devCount == 2; }, kWaitMs));
    }
    void TearDown() override
    {
        // The window goes first, so it closes its camera while the simulator is still there to
        // answer.
        m_window.reset();
        m_sim.reset();
        g_cameraKeyPrefix.clear(); // the next window starts as a fresh program would
        SettingsFixture::TearDown();
    }
    QListWidget* cameraRows() const { return m_window->findChild<QListWidget*>("listWidget_Camera"); }
    QTabWidget* tabs() const { return m_window->findChild<QTabWidget*>("tabWidget_View"); }
    GVLWidget* liveOverlay() const
    {
        // The first overlay marked live wins. Without a live tab the result is null, so a test
        // that only needs to know whether the tab exists can compare against it.
        for (GVLWidget* overlay : tabs()->findChildren<GVLWidget*>())
            if (overlay->m_bLive)
                return overlay;
        return nullptr;
    }
    void clickRow(int row)
    {
        QListWidget* list = cameraRows();
        // visualItemRect gives viewport coordinates, which is why the click goes to the viewport
        // and not to the list itself.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(row)).center());
    }
    // One click on the WiFi camera while the demo camera is live switches to it.
    void selectWifiCamera()
    {
        clickRow(1);
        // Checked straight after the click with no wait, so the switch has to be finished when the
        // click handler returns. A failure here leaves only this helper, not the test that called
        // it.
        ASSERT_EQ(g_curDevInfo.nType, CAMERA_WIFI);
    }
    template <typename T>
    T* find(const char* name) const
    {
        T* found = m_window->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }

    std::unique_ptr<SimulatedCamera> m_sim;
    std::unique_ptr<MainWindow> m_window;
};

// Sums red and blue over every eighth pixel in both directions, which is 80 by 60 samples for a
// 640 by 480 picture. Red must exceed three times blue, so swapped channels fail, and so does a
// black or empty picture, where 0 > 0 is false.
bool isMostlyRed(const QImage& image)
{
    double red = 0, blue = 0;
    for (int y = 0; y < image.height(); y += 8)
        for (int x = 0; x < image.width(); x += 8) {
            const QColor pixel = image.pixelColor(x, y);
            red += pixel.red();
            blue += pixel.blue();
        }
    return red > 3 * blue;
}

} // namespace

TEST_F(WifiPanelsWindowTest, SelectedWifiCameraStreamsRgbIntoItsLiveTabWithItsPanels)
{
    // A picture red only in the camera's red channel shows whether channels get swapped.
    m_sim->camera().set(TAVRAWCAM_PARAM_AUTO_WHITE_BALANCE, 0);
    m_sim->camera().set(TAVRAWCAM_PARAM_RED_GAIN, 400);
    m_sim->camera().set(TAVRAWCAM_PARAM_BLUE_GAIN, 1);
    // The gains are set before the camera is opened, so no frame with ordinary colours has to be
    // waited out.
    selectWifiCamera();

    ASSERT_EQ(tabs()->count(), 1);
    EXPECT_EQ(tabs()->tabText(tabs()->currentIndex()), QString::fromLatin1(SimulatedCamera::kName));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            // Frames arrive some time after the tab opens, so the overlay's current picture is
            // converted and judged anew on each poll until one has the right size and colour.
            const QImage shown = liveOverlay()->m_pixFrame.toImage();
            return shown.size() == QSize(640, 480) && isMostlyRed(shown);
        },
        kWaitMs));

    EXPECT_EQ(settings().value("/UI_Type").toInt(), 2);
    EXPECT_EQ(g_cameraKeyPrefix, QStringLiteral("ZEL_CAM_0-0"));
    // The WiFi panels and the ordinary ones have separate widgets for the same subjects. Both
    // sides are checked, since showing one set does not by itself hide the other.
    for (const char* shown : {"widget_WifiExposureGainTitle", "widget_WifiWhite_BalanceTitle",
                              "widget_WifiColor_AdjustmentTitle", "widget_WifiExposure_Gain"})
        EXPECT_TRUE(find<QWidget>(shown)->isVisible()) << shown;
    for (const char* hidden : {"widget_ExposureGainTitle", "widget_WhiteBalanceTitle", "widget_ColorAdjustmentTitle"})
        EXPECT_FALSE(find<QWidget>(hidden)->isVisible()) << hidden;
    EXPECT_TRUE(find<QAction>("action_WifiExposure_Gain")->isVisible());
    EXPECT_FALSE(find<QAction>("action_Exposure_Gain")->isVisible());
    // Reloaded from the camera when the panel mode was applied.
    auto* target = m_window->findChild<wifiexposure_gain*>()->contentWidget()->findChild<QSlider*>(
        "Slider_ExposureTarget");
    EXPECT_EQ(target->maximum(), 235);
}

TEST_F(WifiPanelsWindowTest, CameraReportsMoveThePanelsAndWriteNothingBack)
{
    selectWifiCamera();
    QWidget* exposure = m_window->findChild<wifiexposure_gain*>()->contentWidget();
    QWidget* color = m_window->findChild<wificolor_adjust*>()->contentWidget();
    // Counted after the camera is opened, so requests made while opening do not matter. Only those
    // after this point would be an answer to a report.
    const std::size_t before = m_sim->requestCount();

    m_sim->camera().set(TAVRAWCAM_PARAM_AUTO_EXPOSURE, 0);
    m_sim->camera().set(TAVRAWCAM_PARAM_EXPOSURE_TIME, 1234);
    m_sim->camera().set(TAVRAWCAM_PARAM_SATURATION, 200);
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            // The time of 1234 has to appear as slider position 12, so that slider is coarser than
            // the value it stands for, while the saturation of 200 appears unchanged. Waiting for
            // both means the reports have reached two different panels.
            return exposure->findChild<QSlider*>("Slider_ExposureTime")->value() == 12
                   && color->findChild<QSlider*>("Slider_Saturation")->value() == 200;
        },
        kWaitMs));
    EXPECT_FALSE(exposure->findChild<QCheckBox*>("checkBox_AutoExposure")->isChecked());
    // Moving a slider from code emits valueChanged just as a user's drag does. A panel that passed
    // this on would send the coarser position back and disturb the camera's own value, and that
    // would show here as a request.
    EXPECT_TRUE(m_sim->requestsSince(before).empty());
}

TEST_F(WifiPanelsWindowTest, PanelsOfTheDemoCameraBeforeLeaveTheWifiCameraAlone)
{
    // The demo camera ran with automatic exposure, so its exposure panel was polling, and
    // the camera had raised its gain.
    auto* demoGain = m_window->findChild<Exposure_Gain*>()->contentWidget()->findChild<QSlider*>("Slider_Gain");
    // The maximum is far from the gain of 1 expected on the WiFi camera below, so a demo panel
    // value that leaked across would be noticed.
    demoGain->setValue(demoGain->maximum());
    selectWifiCamera();
    const std::size_t before = m_sim->requestCount();
    QTest::qWait(1500); // a few rounds of that panel's poll
    // An empty list passes. Otherwise each stray request becomes its own failure with its code and
    // value, which tells which control sent it.
    for (const SimulatedCamera::Request& request : m_sim->requestsSince(before))
        ADD_FAILURE() << "sent code " << request.code << " value " << request.value;
    EXPECT_EQ(m_sim->camera().parameter(TAVRAWCAM_PARAM_GAIN), 1);
}

TEST_F(WifiPanelsWindowTest, SideToolbarShowsOneWifiPanelAtATime)
{
    selectWifiCamera();
    find<QPushButton>("pushButton_Unfold_2")->click();
    // Panels and actions are listed in the same order, so index i means the same panel in both
    // arrays and in the checks below.
    QWidget* const panels[] = {m_window->findChild<wifiexposure_gain*>(), m_window->findChild<wifiwhitebalance*>(),
                               m_window->findChild<wificolor_adjust*>()};
    QAction* const actions[] = {find<QAction>("action_WifiExposure_Gain"), find<QAction>("action_WifiWhite_Balance"),
                                find<QAction>("action_WifiColor_Adjustment")};
    for (int shown = 0; shown < 3; ++shown) {
        // Each trigger has to show its own panel and also hide the one before. All three panels
        // and actions are therefore checked after each step, nine pairs in total.
        actions[shown]->trigger();
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(panels[i]->isVisible(), i == shown) << shown << " " << i;
            EXPECT_EQ(actions[i]->isChecked(), i == shown) << shown << " " << i;
        }
        // The panels take turns in one place, so the position is the same for all three.
        EXPECT_EQ(panels[shown]->pos(), QPoint(35, 66));
        EXPECT_NE(panels[shown]->findChild<QSlider*>(), nullptr) << "the controls came back from the dock";
    }
    // The third panel is still open from the last round, so triggering its action again closes it
    // and leaves none shown or checked.
    actions[2]->trigger();
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(panels[i]->isVisible()) << i;
        EXPECT_FALSE(actions[i]->isChecked()) << i;
    }
}

TEST_F(WifiPanelsWindowTest, WifiPanelsTakeTheLanguageTexts)
{
    // The panels already exist when the language is loaded, so their texts have to be replaced in
    // place.
    ASSERT_TRUE(m_window->loadLanguageFile(korvexResourceDir() + QStringLiteral("/g11n/fr.xml")));
    auto* exposure = m_window->findChild<wifiexposure_gain*>();
    auto* whiteBalance = m_window->findChild<wifiwhitebalance*>();
    auto* color = m_window->findChild<wificolor_adjust*>();
    // Titles are looked up under the panel itself and controls under contentWidget(), because the
    // content can sit in the dock, outside its panel.
    const struct {
        QWidget* root;
        const char* widget;
        const char* text;
    } texts[] = {
        {exposure, "label_title", "Exposition et gain"},
        {exposure->contentWidget(), "label_ExposureTarget1", "Cible d'exposition"},
        {whiteBalance, "label_title", "Balance des blancs"},
        {whiteBalance->contentWidget(), "pushButton_WB", "Balance des blancs unique"},
        {color->contentWidget(), "label_Sharpness", "Netteté"},
    };
    for (const auto& t : texts) {
        QWidget* widget = t.root->findChild<QWidget*>(QString::fromLatin1(t.widget));
        ASSERT_NE(widget, nullptr) << t.widget;
        // Reading the text property lets labels and buttons share one check. The expected text is
        // decoded as UTF-8 because the é in "Netteté" takes two bytes, which Latin-1 would turn
        // into two characters.
        EXPECT_EQ(widget->property("text").toString(), QString::fromUtf8(t.text)) << t.widget;
    }
}

TEST_F(WifiPanelsWindowTest, OneClickSwitchesBetweenDemoAndWifiCamera)
{
    // Goes to the WiFi camera, back to the demo camera and to the WiFi camera again, so each kind
    // is both left and entered.
    const struct {
        int row;
        int32_t type;
        const char* tab;
        const char* panelTitle;
        const char* hiddenTitle;
    } steps[] = {
        {1, CAMERA_WIFI, SimulatedCamera::kName, "widget_WifiExposureGainTitle", "widget_ExposureGainTitle"},
        {0, CAMERA_ZEL, "Demo Microscope Camera 1", "widget_ExposureGainTitle", "widget_WifiExposureGainTitle"},
        {1, CAMERA_WIFI, SimulatedCamera::kName, "widget_WifiExposureGainTitle", "widget_ExposureGainTitle"},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.tab);
        // The prefix is copied before the click because switching changes it. Its group is emptied
        // as well, so a Hue entry found afterwards can only have been written by this switch.
        const QString leftGroup = g_cameraKeyPrefix;
        settings().remove(leftGroup);
        clickRow(step.row);
        // The count stays at one, so the new camera's tab takes the place of the old one and does
        // not join it.
        ASSERT_EQ(tabs()->count(), 1);
        EXPECT_EQ(tabs()->tabText(0), QString::fromLatin1(step.tab));
        EXPECT_EQ(g_curDevInfo.nType, step.type);
        EXPECT_TRUE(settings().contains(leftGroup + "/Hue")) << "the camera left behind saved its settings";
        EXPECT_TRUE(find<QWidget>(step.panelTitle)->isVisible());
        EXPECT_FALSE(find<QWidget>(step.hiddenTitle)->isVisible());
        ASSERT_NE(liveOverlay(), nullptr);
        // The tab is there at once but its first frame comes later. The overlay is looked up on
        // each poll, so no pointer from before the switch is kept.
        EXPECT_TRUE(QTest::qWaitFor([&] { return liveOverlay()->m_bHasFrame; }, kWaitMs));
    }
}

TEST_F(WifiPanelsWindowTest, WifiPanelsStopActingWhenTheLiveTabCloses)
{
    selectWifiCamera();
    QWidget* panels[] = {m_window->findChild<wifiexposure_gain*>()->contentWidget(),
                         m_window->findChild<wifiwhitebalance*>()->contentWidget(),
                         m_window->findChild<wificolor_adjust*>()->contentWidget()};
    for (QWidget* panel : panels)
        EXPECT_TRUE(panel->isEnabled());
    m_window->tabCloseSlot();
    m_sim->camera().set(TAVRAWCAM_PARAM_SATURATION, 17); // a report and a device event may follow
    // Nothing should happen here, so there is no condition to wait for. qWait keeps the event loop
    // running, which lets a late report arrive and show whether it enables the panels again.
    QTest::qWait(300);
    for (QWidget* panel : panels)
        EXPECT_FALSE(panel->isEnabled());
}

namespace {

// Only the WiFi camera is there: its monitor finds it a moment after start-up.
class WifiOnlyStartTest : public SettingsFixture {
protected:
    void SetUp() override
    {
        SettingsFixture::SetUp();
        initKorvexResources();
        // Set before any window exists. The window is created in the test itself, so the test can
        // first prepare the settings it starts from.
        qputenv("KORVEX_DEMO_CAMERAS", "0");
        m_sim = std::make_unique<SimulatedCamera>();
        ASSERT_TRUE(m_sim->started());
    }
    void TearDown() override
    {
        m_window.reset();
        m_sim.reset();
        // Removed again, so that later tests in the same process get their demo camera back.
        qunsetenv("KORVEX_DEMO_CAMERAS");
        g_cameraKeyPrefix.clear();
        SettingsFixture::TearDown();
    }
    std::unique_ptr<SimulatedCamera> m_sim;
    std::unique_ptr<MainWindow> m_window;
};

} // namespace

TEST_F(WifiOnlyStartTest, TheWifiCameraOpensWithOnlyItsOwnPanels)
{
    // Stands for a stale panel mode, which opening the WiFi camera has to replace with 2.
    settings().setValue("/UI_Type", 0); // the last run ended with the demo camera
    m_window = std::make_unique<MainWindow>(settings());
    m_window->show();
    auto* tabs = m_window->findChild<QTabWidget*>("tabWidget_View");
    // No row is clicked: the tab must appear by itself once the monitor has found the camera.
    ASSERT_TRUE(QTest::qWaitFor([&] { return tabs->count() == 1; }, kWaitMs));
    EXPECT_EQ(tabs->tabText(0), QString::fromLatin1(SimulatedCamera::kName));
    EXPECT_EQ(g_curDevInfo.nType, CAMERA_WIFI);
    EXPECT_EQ(g_cameraKeyPrefix, QStringLiteral("ZEL_CAM_0-0"));
    EXPECT_EQ(settings().value("/UI_Type").toInt(), 2);
    for (const char* shown : {"widget_WifiExposureGainTitle", "widget_WifiWhite_BalanceTitle",
                              "widget_WifiColor_AdjustmentTitle"})
        EXPECT_TRUE(m_window->findChild<QWidget*>(shown)->isVisible()) << shown;
    for (const char* hidden : {"widget_ExposureGainTitle", "widget_WhiteBalanceTitle", "widget_ColorAdjustmentTitle",
                               "widget_FrameRateTitle", "widget_UVCExposureTitle"})
        EXPECT_FALSE(m_window->findChild<QWidget*>(hidden)->isVisible()) << hidden;
    EXPECT_TRUE(m_window->findChild<wifiexposure_gain*>()->contentWidget()->isEnabled());
    auto* target = m_window->findChild<wifiexposure_gain*>()->contentWidget()->findChild<QSlider*>(
        "Slider_ExposureTarget");
    EXPECT_EQ(target->maximum(), 235) << "its panels were loaded from the camera";
}

TEST_F(WifiPanelsWindowTest, ACameraThatWentAwayShowsNoRates)
{
    selectWifiCamera();
    auto* captureRate = find<QLabel>("label_CaptureRate");
    auto* displayRate = find<QLabel>("label_DisplayRate");
    // Both labels must have shown a rate first, otherwise finding them empty later would prove
    // nothing.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !captureRate->text().isEmpty() && !displayRate->text().isEmpty(); },
                                kWaitMs));

    m_sim.reset(); // the camera is switched off
    // The message is the sign that the loss was noticed. From then on the rates must already be
    // blank, so they are checked without another wait. The text comes from langText, so the check
    // holds in whatever language is loaded.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return find<QLabel>("label_Message")->text() == m_window->langText("ids_nopictures"); }, kWaitMs));
    ASSERT_NE(liveOverlay(), nullptr) << "the live tab stays, waiting for the camera";
    EXPECT_TRUE(captureRate->text().isEmpty()) << captureRate->text().toStdString();
    EXPECT_TRUE(displayRate->text().isEmpty()) << displayRate->text().toStdString();
}
