// Movies recorded the way a user records them: the capture panel's record button, the
// dialog it runs, the main window feeding the recorder with the live camera's frames.
#include "MovieReader.h"
#include "RecordingHelpers.h"

#include "CalibrationControl.h"
#include "CameraGlobals.h"
#include "CameraHub.h"
#include "Capture_Resolution.h"
#include "FlatFieldCorrection.h"
#include "GVLWidget.h"
#include "LiveView.h"
#include "MainWindow.h"
#include "MovieFinisher.h"
#include "RecordDialog.h"
#include "SettingsFixture.h"
#include "SettingsStore.h"
#include "SyntheticField.h"
#include "WifiCameraSimulator.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QPointer>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QSettings>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <memory>
#include <string>

namespace {

constexpr int kWaitMs = 30000; // only ends a test that would otherwise hang
constexpr int kFullSensor = 0;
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
        settings().setValue("recordDir", m_movies.path() + '/');
        m_window = std::make_unique<MainWindow>(settings());
        m_window->show();
        ASSERT_TRUE(QTest::qWaitFor([&] { return liveFrameShown(); }, kWaitMs));
    }
    // The demo camera at a size chosen in the capture panel as a user would.
    void startWithDemoCamera(int sizeIndex = k640x480)
    {
        startWindow();
        m_window->findChild<QComboBox*>("comboBox_Preview")->setCurrentIndex(sizeIndex);
        ASSERT_TRUE(QTest::qWaitFor([&] { return liveFrameShown() && recordButton()->isEnabled(); }, kWaitMs));
    }
    QPushButton* recordButton() const { return m_window->findChild<QPushButton*>("pushButton_Record"); }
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
        ASSERT_TRUE(QTest::qWaitFor([&] { return liveFrameShown() && recordButton()->isEnabled(); }, kWaitMs));
    }
    bool liveFrameShown() const
    {
        for (GVLWidget* overlay : m_window->findChildren<GVLWidget*>())
            if (overlay->m_bLive && overlay->m_bHasFrame)
                return true;
        return false;
    }
    // Clicks the record button; inside the dialog it runs, starts a movie, lets `whileRecording`
    // act once the movie holds frames, and closes the dialog. Returns the movie's path once
    // the movie is finished, or at once when told not to wait.
    enum class Finished { Wait, DontWait };
    QString recordThroughTheButton(const std::function<void(RecordDialog*, const QString&)>& whileRecording,
                                   Finished finished = Finished::Wait)
    {
        QString movie;
        onNextModal<RecordDialog>([&](RecordDialog* dialog) {
            QSignalSpy started(dialog, &RecordDialog::RecordingStateSignal);
            dialog->findChild<QPushButton*>("btn_start")->click();
            movie = started.value(0).value(0).toString();
            const qint64 header = QFileInfo(movie).size();
            // The recorder writes its frames a fragment at a time.
            EXPECT_TRUE(QTest::qWaitFor([&] { return QFileInfo(movie).size() > header; }, kWaitMs))
                << "the movie receives frames";
            whileRecording(dialog, movie);
            if (dialog->isVisible())
                dialog->close();
        });
        recordButton()->click();
        if (finished == Finished::Wait)
            EXPECT_TRUE(QTest::qWaitFor([this] { return !recordDialog()->isFinishingMovie(); }, kWaitMs));
        return movie;
    }
    QString statusMessage() const { return m_window->findChild<QLabel*>("label_Message")->text(); }
    QLabel* indicator() const { return m_window->findChild<QLabel*>("label_Recording"); }
    RecordDialog* recordDialog() const { return m_window->findChild<Capture_Resolution*>()->recordDialog(); }
    static UVCRecordStatus recordStatus()
    {
        UVCRecordStatus status{};
        g_pCameraHub->GetRecordStatus(&status);
        return status;
    }
    // The header that ffprobe and MediaInfo read counts the frames the recorder kept.
    static void checkHeader(const QString& movie)
    {
        const UVCRecordStatus status = recordStatus();
        const HeaderFields probe = ReadHeaderWithFfprobe(movie.toStdString());
        const HeaderFields info = ReadHeaderWithMediaInfo(movie.toStdString());
        EXPECT_GT(status.nFramesTaken, 0);
        EXPECT_EQ(probe.frameCount, status.nFramesTaken);
        EXPECT_EQ(info.frameCount, status.nFramesTaken);
        EXPECT_NEAR(probe.durationSeconds, status.nDurationMs / 1000.0, 0.002);
        EXPECT_NEAR(info.durationSeconds, status.nDurationMs / 1000.0, 0.002);
    }
    static void check(const std::string& report, const char* expected)
    {
        EXPECT_NE(report.find(expected), std::string::npos) << expected << " in\n" << report;
    }

    QTemporaryDir m_movies;
    std::unique_ptr<WifiCameraSimulator> m_sim;
    std::unique_ptr<MainWindow> m_window;
};

} // namespace

TEST_F(RecordingWindowTest, DemoCameraMovieFromTheRecordButtonIsOneH264TrackInQuickTime)
{
    startWithDemoCamera();
    bool indicatorShown = false;
    const QString movie = recordThroughTheButton([&](RecordDialog*, const QString&) {
        indicatorShown = QTest::qWaitFor(
            [&] { return indicator()->isVisible() && indicator()->text().contains("00:00:0"); }, kWaitMs);
    });

    EXPECT_TRUE(indicatorShown) << "the status bar shows the recording and its time";
    EXPECT_FALSE(indicator()->isVisible()) << "and hides it once the recording ends";
    EXPECT_FALSE(recordDialog()->isRecording()) << "closing the dialog ended the recording";
    EXPECT_EQ(m_window->saveTargets().recordDir, m_movies.path() + '/');
    EXPECT_TRUE(m_window->findChild<QLabel*>("label_Message")->text().startsWith(movie + ": "))
        << qPrintable(m_window->findChild<QLabel*>("label_Message")->text());
    EXPECT_TRUE(QRegularExpression("^" + QRegularExpression::escape(m_window->saveTargets().recordDir) + "\\d{14}\\.mp4$")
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
    EXPECT_EQ(info.timeBaseDen, 90000) << "stamps as fine as the usual video clock";
    checkHeader(movie);
    const std::vector<uint8_t> first = DecodePictureBgra(movie.toStdString(), 0);
    ASSERT_EQ(first.size(), size_t(640 * 480 * 4));
    EXPECT_GT(*std::max_element(first.begin(), first.end()), 100) << "the lit specimen, not a black frame";
}

// Frames are stamped as they arrive, so a WiFi camera's movie lasts as long as it was
// recorded, whatever its rate against the nominal 25 frames a second.
TEST_F(RecordingWindowTest, WifiCameraMovieLastsAsLongAsItWasRecorded)
{
    startWithWifiCamera();
    int index = 0, width = 0, height = 0;
    g_pCameraHub->GetResolutionIndex(&index);
    g_pCameraHub->GetResolutionByIndex(index, &width, &height);
    QElapsedTimer recorded;
    recorded.start();
    const QString movie = recordThroughTheButton([&](RecordDialog* dialog, const QString&) {
        QTest::qWait(3000);
        dialog->findChild<QPushButton*>("btn_stop")->click();
    });
    const double recordedSeconds = recorded.elapsed() / 1000.0;

    EXPECT_FALSE(recordDialog()->isRecording());
    const std::string report = probeMovie(movie);
    check(report, "codec_name=h264");
    check(report, "time_base=1/90000");
    const std::string size = "width=" + std::to_string(width) + "\nheight=" + std::to_string(height);
    check(report, size.c_str());
    const MovieInfo info = ReadMovie(movie.toStdString());
    EXPECT_GT(info.packetCount, 0);
    EXPECT_EQ(info.decodeErrors, 0);
    checkHeader(movie);
    // Timed from the click on Record, before the dialog opened and the first frame came.
    const double length = ReadHeaderWithMediaInfo(movie.toStdString()).durationSeconds;
    EXPECT_GT(length, recordedSeconds - 1.0);
    EXPECT_LT(length, recordedSeconds + 0.1);
}

// A full disk is told while recording, without waiting for Stop: the recording and
// its clock stop, and the message names the movie and what it kept.
TEST_F(RecordingWindowTest, WriteErrorIsToldWhileRecordingAndKeepsWhatWasWritten)
{
    startWithDemoCamera();
    QString told;
    bool clockStopped = false;
    std::unique_ptr<FileSizeLimit> diskFull;
    const QString movie = recordThroughTheButton([&](RecordDialog* dialog, const QString& path) {
        onNextModal<QMessageBox>([&](QMessageBox* box) {
            told = box->text();
            clockStopped = !recordDialog()->isRecording() && !indicator()->isVisible() &&
                           dialog->findChild<QPushButton*>("btn_start")->isEnabled();
            box->accept();
        });
        diskFull = std::make_unique<FileSizeLimit>(QFileInfo(path).size() + 200 * 1024);
        ASSERT_TRUE(diskFull->isActive());
        EXPECT_TRUE(QTest::qWaitFor([&] { return !told.isEmpty(); }, kWaitMs)) << "told while recording";
        diskFull->lift();
    });

    EXPECT_TRUE(clockStopped) << "the recording and its clock had stopped";
    EXPECT_TRUE(told.startsWith(movie + '\n')) << qPrintable(told);
    const UVCRecordStatus status = recordStatus();
    EXPECT_TRUE(status.nWriteFailed);
    EXPECT_TRUE(told.contains(QString::number(status.nFramesTaken))) << "says what was kept: " << qPrintable(told);
    const MovieInfo info = ReadMovie(movie.toStdString());
    ASSERT_TRUE(info.opened) << "the frames before the error stay playable";
    EXPECT_GT(info.packetCount, 0);
    EXPECT_EQ(info.packetCount, status.nFramesTaken);
    EXPECT_EQ(info.decodedFrames, info.packetCount);
    EXPECT_EQ(info.decodeErrors, 0);
}

// Record needs live frames: without them it would only make an empty file.
TEST_F(RecordingWindowTest, RecordIsAvailableOnlyWhileLiveFramesArrive)
{
    startWithDemoCamera();
    auto* record = recordButton();
    g_pCameraHub->Stop();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !record->isEnabled(); }, kWaitMs));
    g_pCameraHub->Play();
    EXPECT_TRUE(QTest::qWaitFor([&] { return record->isEnabled(); }, kWaitMs));
}

// A movie a crash left in fragments is found at the next start and made whole.
TEST_F(RecordingWindowTest, UnfinishedMovieIsRepairedAtStartAndNamed)
{
    const QString movie = m_movies.path() + "/20240131143005.mp4";
    RunCommand("ffmpeg -v error -f lavfi -i testsrc=size=320x240:rate=10 -t 3.5 -c:v libx264 -preset ultrafast "
               "-g 10 -movflags empty_moov+default_base_moof -frag_duration 1000000 '" + movie.toStdString() + "'");
    const qint64 whole = QFileInfo(movie).size();
    ASSERT_GT(whole, 0);
    ASSERT_TRUE(QFile::resize(movie, whole * 9 / 10)) << "the last fragment cut short, as a kill leaves it";

    startWindow();
    auto* message = m_window->findChild<QLabel*>("label_Message");
    EXPECT_TRUE(QTest::qWaitFor([&] { return message->text().contains(movie); }, kWaitMs));
    const FfprobeDecode decoded = DecodeWithFfprobe(movie.toStdString());
    EXPECT_EQ(decoded.errors, "");
    EXPECT_EQ(decoded.frames % 10, 0) << "whole one-second fragments";
    EXPECT_GT(decoded.frames, 0);
    EXPECT_LT(decoded.frames, 35);
    EXPECT_EQ(ReadHeaderWithFfprobe(movie.toStdString()).frameCount, decoded.frames);
    EXPECT_EQ(ReadHeaderWithMediaInfo(movie.toStdString()).frameCount, decoded.frames);
}

// Finishing a 5 MP movie takes a while: the window handles events meanwhile, tells that
// the movie is being finished, and the movie it finishes is whole.
TEST_F(RecordingWindowTest, WindowStaysLiveWhileTheMovieIsFinished)
{
    startWithDemoCamera(kFullSensor);
    bool eventCame = false;
    bool finishingWhenEventCame = false;
    QString messageWhileFinishing;
    const QString movie = recordThroughTheButton([&](RecordDialog* dialog, const QString&) {
        QTest::qWait(3000);
        dialog->findChild<QPushButton*>("btn_stop")->click();
        messageWhileFinishing = statusMessage();
        // A stop that finished the movie on this thread would come back only afterwards.
        QTimer::singleShot(0, dialog, [&] {
            eventCame = true;
            finishingWhenEventCame = dialog->isFinishingMovie();
        });
        EXPECT_TRUE(QTest::qWaitFor([&] { return !dialog->isFinishingMovie(); }, kWaitMs));
    });

    EXPECT_TRUE(eventCame);
    EXPECT_TRUE(finishingWhenEventCame) << "an event was handled while the movie was being finished";
    EXPECT_EQ(messageWhileFinishing, QStringLiteral("Finishing the movie: ") + movie);
    EXPECT_TRUE(statusMessage().startsWith(movie + ": ")) << qPrintable(statusMessage());
    EXPECT_TRUE(recordButton()->isEnabled());
    checkHeader(movie);
    const MovieInfo info = ReadMovie(movie.toStdString());
    EXPECT_EQ(QSize(info.width, info.height), QSize(2592, 1944));
    EXPECT_EQ(info.decodedFrames, info.packetCount);
    EXPECT_EQ(info.decodeErrors, 0);
}

// Quitting (the window closing, as SIGTERM makes it) while a movie is being finished
// waits for it: the movie is whole and its header knows its frames.
TEST_F(RecordingWindowTest, QuittingWhileTheMovieIsFinishedKeepsItWhole)
{
    startWithDemoCamera(kFullSensor);
    const QString movie = recordThroughTheButton([](RecordDialog* dialog, const QString&) {
        QTest::qWait(2000);
        QTest::keyClick(dialog, Qt::Key_Escape);
    }, Finished::DontWait);
    ASSERT_TRUE(recordDialog()->isFinishingMovie()) << "the dialog closed while its movie was still being finished";
    const QPointer<MovieFinisher> finisher = recordDialog()->findChild<MovieFinisher*>();
    ASSERT_FALSE(finisher.isNull());
    m_window.reset();

    EXPECT_TRUE(finisher.isNull()) << "the movie's finishing ended with the program";
    const MovieInfo info = ReadMovie(movie.toStdString());
    ASSERT_TRUE(info.opened);
    EXPECT_GT(info.packetCount, 0);
    EXPECT_EQ(info.decodedFrames, info.packetCount);
    EXPECT_EQ(info.decodeErrors, 0);
    const HeaderFields probe = ReadHeaderWithFfprobe(movie.toStdString());
    const HeaderFields header = ReadHeaderWithMediaInfo(movie.toStdString());
    EXPECT_EQ(probe.frameCount, info.packetCount);
    EXPECT_EQ(header.frameCount, info.packetCount);
    EXPECT_NEAR(header.durationSeconds, probe.durationSeconds, 0.002);
    EXPECT_GT(probe.durationSeconds, 1.0);
    EXPECT_TRUE(QDir(m_movies.path()).entryList(QDir::Files | QDir::Hidden) == QStringList{QFileInfo(movie).fileName()})
        << "no half-written copy beside it";
}

// A flat field corrects the live picture always, and the movie only when the user chose
// "Correct recordings too": a blank field records even, or with the camera's shading.
TEST_F(RecordingWindowTest, FlatFieldGoesIntoTheMovieOnlyWhenChosen)
{
    startWithDemoCamera();
    auto* liveView = m_window->findChild<LiveView*>();
    const auto framesPass = [&](int count) {
        QSignalSpy shown(liveView, &LiveView::frameShown);
        EXPECT_TRUE(QTest::qWaitFor([&] { return shown.count() >= count; }, kWaitMs));
    };
    m_window->findChild<QCheckBox*>("checkBox_DemoBlankSlide")->setChecked(true);
    onNextModal<QMessageBox>([](QMessageBox* uncalibrated) { uncalibrated->done(0); });
    m_window->findChild<CalibrationControl*>()->magnificationSelector()->setCurrentText(QStringLiteral("X10"));
    framesPass(30); // the automatic exposure settles on the blank field
    auto* flatField = m_window->findChild<FlatFieldCorrection*>("feature_flatField");
    m_window->findChild<QAction*>("action_TakeFlatField")->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return flatField->isCorrecting(); }, kWaitMs)) << qPrintable(statusMessage());

    for (bool chosen : {true, false}) {
        m_window->findChild<QAction*>("action_FlatFieldRecordings")->setChecked(chosen);
        const QString movie = recordThroughTheButton([](RecordDialog*, const QString&) {});
        const std::vector<uint8_t> bgra = DecodePictureBgra(movie.toStdString(), 1);
        ASSERT_EQ(bgra.size(), size_t(640 * 480 * 4));
        const QImage picture(bgra.data(), 640, 480, QImage::Format_RGB32);
        const auto variation = statisticsOf(picture).variation;
        const double largest = *std::max_element(variation.begin(), variation.end());
        RecordProperty(chosen ? "movie_blank_cv_corrected" : "movie_blank_cv_as_sent", std::to_string(largest));
        if (chosen)
            EXPECT_LT(largest, 0.02) << "the movie is corrected";
        else
            EXPECT_GT(largest, 0.03) << "the movie keeps the camera's shading";
    }
}
