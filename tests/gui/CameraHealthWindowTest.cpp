// A camera's health where the user looks: unplugged, stalled or held by another program,
// the window says so over the live picture and recovers when it can. The cameras are
// emulated uvcvideo nodes with faults, so the program runs again under the emulation.
#include "CameraGlobals.h"
#include "Capture_Resolution.h"
#include "FrameStamp.h"
#include "LiveView.h"
#include "MainWindow.h"
#include "MovieReader.h"
#include "RecordDialog.h"
#include "SaveTargets.h"
#include "SettingsFixture.h"
#include "SettingsStore.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <dlfcn.h>

#include <memory>

#include "V4l2EmulationWindowMain.h"

namespace {

// An upper limit only: qWaitFor returns as soon as its condition holds.
constexpr int kWaitMs = 15000;
constexpr double kCameraFps = 30.0;

// Each test plugs a camera in before startWindow, so that the window finds it on opening; plugging
// again later swaps the camera under the running window. The tests then read the window through
// its widgets' object names.
class CameraHealthWindowTest : public SettingsFixture {
protected:
    void TearDown() override
    {
        // The window was built on the base fixture's settings, so it has to go before the base is
        // torn down. The key prefix is a global and would otherwise carry over into the next test.
        m_window.reset();
        g_cameraKeyPrefix.clear();
        SettingsFixture::TearDown();
    }

    // Plugs in one camera named name with faults (a JSON object), in place of any before.
    void plugCamera(const QString& name, const QString& faults)
    {
        const QString path = m_home->path() + QStringLiteral("/cameras.json");
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // The name lands inside JSON quotes and is not escaped, while faults is inserted as raw
        // JSON, with {} for none. The single format, 320 x 240 at 30 frames per second, is what
        // stampOfMoviePicture and kCameraFps count on.
        file.write(QStringLiteral(R"({"devices": [{"node": 0, "card": "%1",
            "usb": {"vendor": "1d6c", "product": "0201", "port": "2-1"},
            "formats": [{"fourcc": "MJPG", "sizes": [{"width": 320, "height": 240, "fps": [30]}]}],
            "controls": [{"name": "brightness", "min": -10, "max": 10, "default": 0, "value": 0}],
            "faults": %2}]})")
                       .arg(name, faults)
                       .toUtf8());
        // Closing flushes the buffered text, so the loader below reads the whole file.
        file.close();
        using Load = int (*)(const char*);
        // Looked up at run time among the libraries loaded into the process, so the test needs no
        // link to the emulation. The result is null when the program does not run under it.
        auto load = reinterpret_cast<Load>(dlsym(RTLD_DEFAULT, "korvex_v4l2_emulation_load"));
        ASSERT_NE(load, nullptr);
        ASSERT_EQ(load(path.toUtf8().constData()), 0);
    }

    void startWindow()
    {
        // Set before the window is built, because the tests compare its texts with English
        // literals.
        settings().setValue("Language", "English");
        m_window = std::make_unique<MainWindow>(settings());
        m_window->show();
        QCoreApplication::processEvents();
    }

    LiveView* liveView() const { return m_window->findChild<LiveView*>(); }
    Capture_Resolution* capturePanel() const { return m_window->findChild<Capture_Resolution*>(); }
    QString labelText(const char* name) const { return m_window->findChild<QLabel*>(QLatin1String(name))->text(); }
    // Looked up afresh on each call, since the label exists only while there is something to tell;
    // null means no notice.
    QLabel* notice() const { return m_window->findChild<QLabel*>(QStringLiteral("label_LiveNotice")); }
    bool noticeShows(const QString& text) const { return notice() && notice()->isVisible() && notice()->text() == text; }
    bool waitForFrames() const
    {
        // True from the first frame on. The last picture stays when a camera falls silent, so this
        // cannot tell that frames have come back after a stall.
        return QTest::qWaitFor([this] { return !liveView()->latestFrame().isNull(); }, kWaitMs);
    }
    void clickCameraRow(int row)
    {
        auto* list = m_window->findChild<QListWidget*>(QStringLiteral("listWidget_Camera"));
        // Item views take mouse events on their viewport, and visualItemRect gives its rectangle
        // in viewport coordinates.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(row)).center());
    }

    std::unique_ptr<MainWindow> m_window;
};

// The quoted name must match the one given to plugCamera.
const QString kUnplugged = QStringLiteral(
    "The camera \u201CUnplugging Camera\u201D was unplugged. Plug it in again and select it in the camera list.");

// The camera number stamped into a movie's picture, -1 when unreadable.
long stampOfMoviePicture(const std::string& path, int index)
{
    const std::vector<uint8_t> bgra = DecodePictureBgra(path, index);
    // Width, height and row length are those of the only format plugCamera offers; another size
    // there needs a change here.
    return bgra.empty() ? -1 : korvex_v4l2::readStampFromBgra(bgra.data(), 320, 240, 320 * 4);
}

} // namespace

TEST_F(CameraHealthWindowTest, UnpluggedWhileLiveIsToldOverTheLastPictureWithoutRatesOrControls)
{
    // 45 frames at 30 per second leave about a second and a half of live picture before the camera
    // goes.
    plugCamera(QStringLiteral("Unplugging Camera"), QStringLiteral(R"({"unplug_after_frames": 45})"));
    startWindow();
    ASSERT_TRUE(waitForFrames());
    // The rate has to be seen first, or finding it empty after the unplugging would prove nothing.
    ASSERT_TRUE(QTest::qWaitFor([this] { return !labelText("label_DisplayRate").isEmpty(); }, kWaitMs));
    EXPECT_TRUE(capturePanel()->contentWidget()->isEnabled());

    ASSERT_TRUE(QTest::qWaitFor([this] { return noticeShows(kUnplugged); }, kWaitMs)) << liveView()->noticeText().toStdString();
    EXPECT_EQ(labelText("label_Message"), kUnplugged);
    EXPECT_TRUE(labelText("label_DisplayRate").isEmpty());
    EXPECT_TRUE(labelText("label_CaptureRate").isEmpty());
    EXPECT_FALSE(capturePanel()->contentWidget()->isEnabled()) << "the panels act on a camera that has gone";
    EXPECT_FALSE(m_window->findChild<QPushButton*>(QStringLiteral("pushButton_Capture"))->isEnabled());
    auto* tabs = m_window->findChild<QTabWidget*>(QStringLiteral("tabWidget_View"));
    ASSERT_EQ(tabs->count(), 1) << "the live tab stays with the last picture";
    // The notice belongs to the page of the live tab, so it lies over the last picture.
    EXPECT_EQ(notice()->parentWidget(), tabs->widget(0));
    // The silence of a camera that has gone is not told as a stall.
    QTest::qWait(3000);
    // By now the silence has lasted three seconds, and the text must still be that of the
    // unplugging and not the one about missing pictures.
    EXPECT_TRUE(noticeShows(kUnplugged));
    EXPECT_TRUE(labelText("label_DisplayRate").isEmpty()) << "no rate comes back for a camera that has gone";
}

// The movie ends with the camera's last frame instead of repeating it until Stop.
TEST_F(CameraHealthWindowTest, UnpluggedWhileRecordingFinishesTheMovieWithTheFramesItHas)
{
    // Four seconds of frames. Some pass before the rate appears and recording starts; the rest
    // must leave more than 10 for the movie.
    constexpr int kFramesBeforeUnplug = 120;
    plugCamera(QStringLiteral("Unplugging Camera"),
               QStringLiteral(R"({"unplug_after_frames": %1})").arg(kFramesBeforeUnplug));
    startWindow();
    QTemporaryDir movies;
    m_window->saveTargets().recordDir = movies.path() + QLatin1Char('/');
    ASSERT_TRUE(QTest::qWaitFor([this] { return !labelText("label_DisplayRate").isEmpty(); }, kWaitMs));
    RecordDialog* dialog = capturePanel()->recordDialog();
    // Called by name, which works whatever the slot's access. Within one thread the call is
    // direct, so the recording state can be checked on the next line, and that check also catches
    // a name that no longer matches.
    QMetaObject::invokeMethod(dialog, "on_btn_start_clicked");
    ASSERT_TRUE(dialog->isRecording());

    QMessageBox* box = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] {
        // Searched for in every poll, because the box does not exist until the recording has
        // ended.
        box = dialog->findChild<QMessageBox*>(QStringLiteral("messageBox_RecordingEnded"));
        return box && box->isVisible();
    }, kWaitMs));
    EXPECT_FALSE(dialog->isRecording());
    EXPECT_TRUE(box->text().startsWith(QStringLiteral("The camera was unplugged, so the recording has stopped. ")))
        << box->text().toStdString();
    EXPECT_EQ(labelText("label_Message"), box->text());

    const QStringList files = QDir(movies.path()).entryList({QStringLiteral("*.mp4")}, QDir::Files);
    ASSERT_EQ(files.size(), 1);
    const std::string path = QDir(movies.path()).filePath(files.first()).toStdString();
    const MovieInfo movie = ReadMovie(path);
    ASSERT_TRUE(movie.opened);
    EXPECT_EQ(movie.decodeErrors, 0);
    ASSERT_GT(movie.decodedFrames, 10);
    EXPECT_TRUE(box->text().contains(QStringLiteral(": %1 frames").arg(movie.decodedFrames))) << box->text().toStdString();
    // Every camera frame from the first recorded to the last one sent, none repeated to fill time.
    const long first = stampOfMoviePicture(path, 0);
    const long last = stampOfMoviePicture(path, movie.decodedFrames - 1);
    // Stamps count from 0, so the last of 120 frames carries 119. A smaller number would mean that
    // the end of the recording was lost.
    EXPECT_EQ(last, kFramesBeforeUnplug - 1);
    // With a first stamp of 50 and a last of 119 the movie should hold 70 pictures. Repeated
    // frames would raise the count above that span and dropped ones lower it; three either way are
    // allowed.
    EXPECT_NEAR(movie.decodedFrames, last - first + 1, 3);
    // For 70 pictures the limit is 70 / 30 + 0.5, about 2.8 seconds, so a last picture held until
    // Stop would exceed it.
    EXPECT_LT(movie.durationSeconds, movie.decodedFrames / kCameraFps + 0.5);
    // The count written in the file's header has to agree with what really decodes, which shows
    // that the movie was finished properly.
    EXPECT_EQ(ReadHeaderWithFfprobe(path).frameCount, movie.decodedFrames);
}

TEST_F(CameraHealthWindowTest, StalledCameraIsToldUntilItsPicturesReturn)
{
    // One second of pictures, then five of silence: long enough for the notice to appear and,
    // within the same wait, to go again.
    plugCamera(QStringLiteral("Stalling Camera"), QStringLiteral(R"({"stall_after_frames": 30, "stall_seconds": 5})"));
    startWindow();
    const QString noPictures = QStringLiteral("The camera sends no pictures");
    ASSERT_TRUE(QTest::qWaitFor([this, &noPictures] { return noticeShows(noPictures); }, kWaitMs));
    EXPECT_EQ(labelText("label_Message"), noPictures);
    EXPECT_FALSE(liveView()->latestFrame().isNull()) << "the last picture stays under the notice";

    // Waits for the label itself to be gone, not just hidden.
    ASSERT_TRUE(QTest::qWaitFor([this] { return !notice(); }, kWaitMs)) << "frames are back";
    EXPECT_TRUE(labelText("label_Message").isEmpty());
}

// Without a picture Snapshot is off and says why; a click on the camera tries it again.
TEST_F(CameraHealthWindowTest, BusyCameraIsOpenedAgainByAClickOnIt)
{
    plugCamera(QStringLiteral("Busy Camera"), QStringLiteral(R"({"busy": true})"));
    startWindow();
    ASSERT_TRUE(QTest::qWaitFor([this] { return notice() != nullptr; }, kWaitMs));
    EXPECT_TRUE(notice()->text().contains(QStringLiteral("is in use by another program")));
    auto* snapshot = m_window->findChild<QPushButton*>(QStringLiteral("pushButton_Capture"));
    EXPECT_FALSE(snapshot->isEnabled());
    // A disabled QAction ignores trigger(), so the message below also shows that the action stays
    // enabled while the button is off.
    m_window->findChild<QAction*>(QStringLiteral("action_Snapshot"))->trigger();
    EXPECT_EQ(labelText("label_Message"), QStringLiteral("No picture to save: the camera sends none."));

    // The other program lets go: the same camera comes back free.
    plugCamera(QStringLiteral("Busy Camera"), QStringLiteral("{}"));
    QTest::qWait(500);
    // The wait above ran the event loop, so boxes raised meanwhile exist by now. A modal one left
    // open would keep the click from reaching the list.
    for (QMessageBox* box : m_window->findChildren<QMessageBox*>())
        box->close();
    clickCameraRow(0);
    ASSERT_TRUE(waitForFrames());
    EXPECT_FALSE(notice() && notice()->isVisible());
    // Waited for, not checked at once, as the button may follow the first frame a little later.
    EXPECT_TRUE(QTest::qWaitFor([snapshot] { return snapshot->isEnabled(); }, kWaitMs));
}

// The configuration passed here only serves the start: each test loads its own cameras.json before
// it opens a window.
int main(int argc, char** argv)
{
    return runWindowTestsUnderV4l2Emulation(argc, argv, KORVEX_V4L2_EMULATION_LIBRARY,
                                            KORVEX_FIXTURES_DIR "/v4l2-emulation/busy-camera.json");
}
