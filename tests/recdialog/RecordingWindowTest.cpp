// Movies recorded the way a user records them: the capture panel's record button, the
// dialog it runs, the main window feeding the recorder with the live camera's frames.
#include "MovieReader.h"
#include "RecordingHelpers.h"

#include "AppGlobals.h"
#include "CameraGlobals.h"
#include "CameraHub.h"
#include "GVLWidget.h"
#include "MainWindow.h"
#include "RecordDialog.h"
#include "SettingsFixture.h"
#include "SettingsStore.h"
#include "WifiCameraSimulator.h"

#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QSettings>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <string>

namespace {

constexpr int kWaitMs = 30000; // only ends a test that would otherwise hang
constexpr int k640x480 = 3;

class RecordingWindowTest : public SettingsFixture {
protected:
    void TearDown() override
    {
        m_window.reset();
        if (m_sim) {
            m_sim->stop();
            qputenv("KORVEX_WIFI_ADDRESS", "127.0.0.1");
        }
        SettingsFixture::TearDown();
    }
    void startWindow()
    {
        // Movies go to a folder of the test's own, as the preferences would name it.
        g_pSettings->setValue("recordDir", m_movies.path() + '/');
        m_window = std::make_unique<MainWindow>();
        m_window->show();
        ASSERT_TRUE(QTest::qWaitFor([&] { return liveFrameShown(); }, kWaitMs));
    }
    // The demo camera at 640 x 480, chosen in the capture panel as a user would.
    void startWithDemoCamera()
    {
        startWindow();
        m_window->findChild<QComboBox*>("comboBox_Preview")->setCurrentIndex(k640x480);
    }
    void startWithWifiCamera()
    {
        m_sim = std::make_unique<WifiCameraSimulator>();
        m_sim->addCamera("WiFi Microscope");
        ASSERT_TRUE(m_sim->start());
        qputenv("KORVEX_WIFI_ADDRESS", ("127.0.0.1:" + std::to_string(m_sim->port())).c_str());
        startWindow();
        auto* rows = m_window->findChild<QListWidget*>("listWidget_Camera");
        ASSERT_TRUE(QTest::qWaitFor([&] { return rows->count() == 2 && g_devCount == 2; }, kWaitMs));
        m_window->tabCloseSlot();
        QTest::mouseClick(rows->viewport(), Qt::LeftButton, {}, rows->visualItemRect(rows->item(1)).center());
        ASSERT_EQ(g_curDevInfo.nType, CAMERA_WIFI);
        ASSERT_TRUE(QTest::qWaitFor([&] { return liveFrameShown(); }, kWaitMs));
    }
    bool liveFrameShown() const
    {
        for (GVLWidget* overlay : m_window->findChildren<GVLWidget*>())
            if (overlay->m_bLive && overlay->m_bHasFrame)
                return true;
        return false;
    }
    // Clicks the record button; inside the dialog it runs, starts a movie, lets `whileRecording`
    // act once the movie holds frames, and closes the dialog. Returns the movie's path.
    QString recordThroughTheButton(const std::function<void(RecordDialog*, const QString&)>& whileRecording)
    {
        QString movie;
        onNextModal<RecordDialog>([&](RecordDialog* dialog) {
            dialog->findChild<QPushButton*>("btn_start")->click();
            movie = dialog->findChild<QLineEdit*>("lineEditRecordPath")->text();
            const qint64 header = QFileInfo(movie).size();
            // The recorder writes its frames a fragment at a time.
            EXPECT_TRUE(QTest::qWaitFor([&] { return QFileInfo(movie).size() > header; }, kWaitMs))
                << "the movie receives frames";
            whileRecording(dialog, movie);
            dialog->close();
        });
        m_window->findChild<QPushButton*>("pushButton_Record")->click();
        return movie;
    }
    static void check(const std::string& report, const char* expected)
    {
        EXPECT_NE(report.find(expected), std::string::npos) << expected << " in\n" << report;
    }

    QTemporaryDir m_movies;
    std::unique_ptr<WifiCameraSimulator> m_sim;
    std::unique_ptr<MainWindow> m_window;
};

void keepRecording(RecordDialog*, const QString&) {}

} // namespace

TEST_F(RecordingWindowTest, DemoCameraMovieFromTheRecordButtonIsOneH264TrackInQuickTime)
{
    startWithDemoCamera();
    const QString movie = recordThroughTheButton(keepRecording);

    EXPECT_FALSE(g_bRecording) << "closing the dialog ended the recording";
    EXPECT_EQ(g_recordDir, m_movies.path() + '/');
    EXPECT_EQ(m_window->findChild<QLabel*>("label_Message")->text(), movie);
    EXPECT_TRUE(QRegularExpression("^" + QRegularExpression::escape(g_recordDir) + "\\d{14}\\.mp4$")
                    .match(movie)
                    .hasMatch())
        << qPrintable(movie);
    const std::string report = probeMovie(movie);
    check(report, "format_name=mov,mp4");
    check(report, "nb_streams=1");
    check(report, "codec_type=video");
    check(report, "codec_name=h264");
    check(report, "width=640\nheight=480");

    const MovieInfo info = ReadMovie(movie.toStdString());
    ASSERT_TRUE(info.opened);
    EXPECT_GT(info.packetCount, 0);
    EXPECT_EQ(info.decodedFrames, info.packetCount);
    EXPECT_EQ(info.decodeErrors, 0);
    // The display rate of a 640 x 480 demo camera is at most 60 frames a second.
    EXPECT_GE(info.timeBaseDen, 1);
    EXPECT_LE(info.timeBaseDen, 60);
    EXPECT_NEAR(info.durationSeconds, double(info.packetCount) / info.timeBaseDen, 1e-6)
        << "evenly spaced frames";
    const std::vector<uint8_t> first = DecodePictureBgra(movie.toStdString(), 0);
    ASSERT_EQ(first.size(), size_t(640 * 480 * 4));
    EXPECT_GT(*std::max_element(first.begin(), first.end()), 100) << "the lit specimen, not a black frame";
}

TEST_F(RecordingWindowTest, WifiCameraMovieRunsAt25FramesASecondWhateverItsRate)
{
    startWithWifiCamera();
    int index = 0, width = 0, height = 0;
    g_pCameraHub->GetResolutionIndex(&index);
    g_pCameraHub->GetResolutionByIndex(index, &width, &height);
    const QString movie = recordThroughTheButton([](RecordDialog* dialog, const QString&) {
        dialog->findChild<QPushButton*>("btn_stop")->click();
    });

    EXPECT_FALSE(g_bRecording);
    const std::string report = probeMovie(movie);
    check(report, "codec_name=h264");
    check(report, "time_base=1/25");
    const std::string size = "width=" + std::to_string(width) + "\nheight=" + std::to_string(height);
    check(report, size.c_str());
    const MovieInfo info = ReadMovie(movie.toStdString());
    EXPECT_GT(info.packetCount, 0);
    EXPECT_EQ(info.decodeErrors, 0);
}

TEST_F(RecordingWindowTest, WriteErrorIsToldWhenTheRecordingStopsAndKeepsWhatWasWritten)
{
    startWithDemoCamera();
    QString told;
    std::unique_ptr<FileSizeLimit> diskFull;
    const QString movie = recordThroughTheButton([&](RecordDialog* dialog, const QString& path) {
        const qint64 limit = QFileInfo(path).size() + 200 * 1024;
        diskFull = std::make_unique<FileSizeLimit>(limit);
        ASSERT_TRUE(diskFull->isActive());
        ASSERT_TRUE(QTest::qWaitFor([&] { return QFileInfo(path).size() >= limit; }, kWaitMs));
        onNextModal<QMessageBox>([&](QMessageBox* box) {
            told = box->text();
            box->accept();
        });
        dialog->findChild<QPushButton*>("btn_stop")->click();
        diskFull->lift();
    });

    EXPECT_FALSE(g_bRecording);
    EXPECT_TRUE(told.startsWith(movie + '\n')) << qPrintable(told);
    const MovieInfo info = ReadMovie(movie.toStdString());
    ASSERT_TRUE(info.opened) << "the frames before the error stay playable";
    EXPECT_GT(info.packetCount, 0);
    EXPECT_EQ(info.decodedFrames, info.packetCount);
    EXPECT_EQ(info.decodeErrors, 0);
}
