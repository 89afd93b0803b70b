// Two cameras of one model, plugged into two ports: the list tells them apart, and each
// keeps its own settings across a switch and a restart. The cameras are emulated uvcvideo
// nodes, so the program runs again under the emulation.
#include "CameraGlobals.h"
#include "CameraHub.h"
#include "Capture_Resolution.h"
#include "ColorAdjustment.h"
#include "MainWindow.h"
#include "SettingsFixture.h"
#include "SettingsStore.h"

#include <QApplication>
#include <QComboBox>
#include <QListWidget>
#include <QSettings>
#include <QSlider>
#include <QTest>

#include <memory>

#include "V4l2EmulationWindowMain.h"

namespace {

struct Setting {
    int brightness;
    const char* size;
};

// Plugs the two cameras in again: they hold their power-on values.
void plugInAgain()
{
    ASSERT_TRUE(plugInV4l2EmulationCameras(KORVEX_FIXTURES_DIR "/v4l2-emulation/identical-cameras.json"));
}

class IdenticalCamerasWindowTest : public SettingsFixture {
protected:
    void SetUp() override
    {
        SettingsFixture::SetUp();
        plugInAgain();
    }
    void TearDown() override
    {
        m_window.reset();
        g_cameraKeyPrefix.clear();
        SettingsFixture::TearDown();
    }
    void start()
    {
        m_window = std::make_unique<MainWindow>(settings());
        m_window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_window.get()));
    }
    QListWidget* list() const { return m_window->findChild<QListWidget*>(QStringLiteral("listWidget_Camera")); }
    QSlider* brightness() const
    {
        return m_window->findChild<ColorAdjustment*>()->contentWidget()->findChild<QSlider*>(
            QStringLiteral("Slider_Bright"));
    }
    QComboBox* sizes() const
    {
        return m_window->findChild<Capture_Resolution*>()->contentWidget()->findChild<QComboBox*>(
            QStringLiteral("comboBox_Preview"));
    }
    // As the user does: a click on the camera's row.
    void click(int row)
    {
        QListWidget* cameras = list();
        const QRect rect = cameras->visualItemRect(cameras->item(row));
        QTest::mouseClick(cameras->viewport(), Qt::LeftButton, {}, rect.center());
        ASSERT_EQ(std::string(g_curDevInfo.szPort), row == 0 ? "1-2" : "1-3") << "camera of row " << row << " live";
    }
    void set(const Setting& setting)
    {
        brightness()->setValue(setting.brightness);
        sizes()->setCurrentIndex(sizes()->findText(QString::fromLatin1(setting.size)));
    }
    void expectShown(const Setting& setting, const char* when)
    {
        SCOPED_TRACE(when);
        EXPECT_EQ(brightness()->value(), setting.brightness);
        EXPECT_EQ(g_pCameraHub->HeldValue(VideoProperty_Brightness).value_or(-999), setting.brightness)
            << "the camera holds it";
        EXPECT_EQ(sizes()->currentText().toStdString(), setting.size);
        int index = -1, width = 0, height = 0;
        g_pCameraHub->GetResolutionIndex(&index);
        g_pCameraHub->GetResolutionByIndex(index, &width, &height);
        EXPECT_EQ(QString::asprintf("%d x %d", width, height).toStdString(), setting.size)
            << "the camera streams it";
    }

    std::unique_ptr<MainWindow> m_window;
};

} // namespace

TEST_F(IdenticalCamerasWindowTest, RowsNameThePortOnceEach)
{
    start();
    ASSERT_EQ(list()->count(), 2);
    EXPECT_EQ(list()->item(0)->text().toStdString(), "HD USB CAMERA (USB 1-2)");
    EXPECT_EQ(list()->item(1)->text().toStdString(), "HD USB CAMERA (USB 1-3)");
}

TEST_F(IdenticalCamerasWindowTest, EachCameraKeepsItsBrightnessAndSizeAcrossASwitchAndARestart)
{
    const Setting first{20, "800 x 600"};
    const Setting second{-30, "320 x 240"};
    start();
    set(first);
    click(1);
    // Seen for the first time, it starts from what its model had last.
    expectShown(first, "second camera, first time");
    set(second);
    click(0);
    expectShown(first, "back to the first camera");
    click(1);
    expectShown(second, "back to the second camera");

    m_window.reset(); // quitting saves the second camera
    plugInAgain();
    restart();
    g_cameraKeyPrefix.clear();
    start();
    expectShown(first, "first camera after a restart");
    click(1);
    expectShown(second, "second camera after a restart");
}

int main(int argc, char** argv)
{
    return runWindowTestsUnderV4l2Emulation(argc, argv, KORVEX_V4L2_EMULATION_LIBRARY,
                                            KORVEX_FIXTURES_DIR "/v4l2-emulation/identical-cameras.json");
}
