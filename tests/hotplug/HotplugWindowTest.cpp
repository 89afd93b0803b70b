// UVC cameras plugged in and out while the main window runs.
#include "CameraGlobals.h"
#include "MainWindow.h"
#include "SanitizerSlowdown.h"
#include "SettingsFixture.h"

#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

const char kCameraName[] = "Synthetic UVC Microscope";

// One folder for the whole process: the library reads its place only once.
QDir& portFolder()
{
    static QTemporaryDir folder;
    static QDir dir(folder.path());
    return dir;
}

// Each file in the port folder stands for one plugged-in camera, its name being the USB port:
// plug() creates "1-1", unplug() deletes it. Tests then wait on g_devCount before they look at the
// list or the tabs.
class HotplugWindowTest : public SettingsFixture {
protected:
    void SetUp() override
    {
        SettingsFixture::SetUp();
        qputenv("KORVEX_UVC_PLATFORM", "synthetic");
        qputenv("KORVEX_UVC_SYNTHETIC_PORTS", portFolder().path().toLocal8Bit());
        qputenv("KORVEX_DEMO_CAMERAS", "0");
        // The folder outlives each test, so ports left plugged by the previous one are removed
        // here; every test starts with no camera.
        for (const QString& port : portFolder().entryList(QDir::Files))
            portFolder().remove(port);
    }
    void TearDown() override
    {
        // The window was built on settings(), so it goes before the fixture tears those down.
        m_window.reset();
        SettingsFixture::TearDown();
    }
    void start()
    {
        m_window = std::make_unique<MainWindow>(settings());
        m_window->show();
    }
    static void plug(const QString& port)
    {
        // Opening for writing creates the file, and its destructor closes it. A failed ASSERT
        // leaves only this helper, not the calling test.
        QFile file(portFolder().filePath(port));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    static void unplug(const QString& port) { ASSERT_TRUE(portFolder().remove(port)); }

    QListWidget* cameraList() const { return m_window->findChild<QListWidget*>("listWidget_Camera"); }
    QTabWidget* tabs() const { return m_window->findChild<QTabWidget*>("tabWidget_View"); }
    QStringList rows() const
    {
        QStringList texts;
        for (int row = 0; row < cameraList()->count(); ++row)
            texts << cameraList()->item(row)->text();
        return texts;
    }
    // The watcher reports from its own thread in its own time; only a lost event times out.
    bool waitForDevices(int count)
    {
        // qWaitFor keeps the event loop running, so the window can handle events meanwhile; false
        // means the time ran out.
        return QTest::qWaitFor([&] { return g_devCount == count; }, 20000 * kSanitizerSlowdown);
    }

    std::unique_ptr<MainWindow> m_window;
};

TEST_F(HotplugWindowTest, CameraPluggedInWhileRunningIsListed)
{
    start();
    ASSERT_EQ(g_devCount, 0);
    ASSERT_EQ(cameraList()->count(), 1) << "the no-camera row";
    plug("1-1");
    ASSERT_TRUE(waitForDevices(1));
    EXPECT_EQ(rows(), QStringList{kCameraName});
    plug("1-2");
    ASSERT_TRUE(waitForDevices(2));
    // Two of one model: each row names its port.
    const QString name = QString::fromLatin1(kCameraName);
    // The first row changes too: alone it carried the plain name, now it gains its port.
    EXPECT_EQ(rows(), (QStringList{name + " (USB 1-1)", name + " (USB 1-2)"}));
}

TEST_F(HotplugWindowTest, OpenCameraUnpluggedLeavesItsTabAndTheNoCameraRow)
{
    // Plugged before the window exists, so start() finds the camera and no wait is needed.
    plug("1-1");
    start();
    ASSERT_EQ(g_devCount, 1);
    const int liveTabs = tabs()->count();
    ASSERT_GE(liveTabs, 1) << "the first camera opens at start-up";
    unplug("1-1");
    ASSERT_TRUE(waitForDevices(0));
    EXPECT_EQ(cameraList()->count(), 1);
    // The row count is 1 with one camera as well as with none, so only the text tells them apart.
    EXPECT_NE(cameraList()->item(0)->text(), kCameraName);
    EXPECT_EQ(tabs()->count(), liveTabs) << "the frozen live tab stays";

    plug("1-1");
    ASSERT_TRUE(waitForDevices(1));
    EXPECT_EQ(rows(), QStringList{kCameraName});
    EXPECT_EQ(tabs()->count(), liveTabs) << "a returning camera does not open by itself";
}

}  // namespace
