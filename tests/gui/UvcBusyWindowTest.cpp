// A UVC camera that another program holds: the window says so and names the camera.
// The camera is an emulated uvcvideo node, so the program runs again under the emulation.
#include "CameraGlobals.h"
#include "MainWindow.h"
#include "SettingsFixture.h"
#include "SettingsStore.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QSettings>

#include "V4l2EmulationWindowMain.h"

namespace {

class UvcBusyWindowTest : public SettingsFixture {};

} // namespace

// In the language the user chose, though the camera opens before the window loads it.
TEST_F(UvcBusyWindowTest, CameraHeldByAnotherProgramIsNamedInTheWindow)
{
    settings().setValue("Language", "German");
    MainWindow window(settings());
    window.show();
    QCoreApplication::processEvents();
    ASSERT_EQ(g_curDevInfo.nType, CAMERA_UVC);
    const QString expected = QStringLiteral("Die Kamera \u201EBusy Camera\u201C wird von einem anderen Programm verwendet. "
                                            "Schlie\u00DFen Sie dieses Programm und w\u00E4hlen Sie die Kamera erneut aus.");
    auto* box = window.findChild<QMessageBox*>(QStringLiteral("messageBox_CameraInUse"));
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->isVisible());
    EXPECT_EQ(box->text(), expected);
    EXPECT_EQ(window.findChild<QLabel*>(QStringLiteral("label_Message"))->text(), expected);
}

int main(int argc, char** argv)
{
    return runWindowTestsUnderV4l2Emulation(argc, argv, KORVEX_V4L2_EMULATION_LIBRARY,
                                            KORVEX_FIXTURES_DIR "/v4l2-emulation/busy-camera.json");
}
