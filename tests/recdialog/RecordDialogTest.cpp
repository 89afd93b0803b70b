// The recording dialog on its own, with the demo camera opened through the real CameraHub
// and a clock the tests move by hand.
#include "DemoCameraFixture.h"
#include "MovieReader.h"
#include "RecordingHelpers.h"

#include "CameraGlobals.h"
#include "CameraHub.h"
#include "RecordDialog.h"
#include "SaveTargets.h"
#include "SettingsStore.h"

#include <QDir>
#include <QFileDialog>
#include <QLCDNumber>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <cstdlib>
#include <functional>
#include <memory>

namespace {

constexpr int kWaitMs = 20000; // only ends a test that would otherwise hang
// An index into the camera's resolution list, not a size; the stop test reads 640 by 480 back from
// the movie it selects.
constexpr int k640x480 = 3;
// Movie names are this clock's digits, so a start at this moment gives 20240131143005.mp4.
// Changing it changes the names expected throughout the tests.
const QDateTime kStart(QDate(2024, 1, 31), QTime(14, 30, 5));

// Asks the hub rather than the dialog, so the counts are the recorder's own. The struct starts
// zeroed, so a field the hub leaves alone reads 0.
UVCRecordStatus recordStatus()
{
    UVCRecordStatus status{};
    g_pCameraHub->GetRecordStatus(&status);
    return status;
}

// Joins three parts: the hub's camera calls recordFrame, which passes frames on while the dialog
// records, and the dialog reads its time from m_now. Frames therefore arrive in real time, while
// the shown clock moves only when a test changes m_now. Waits must run the event loop, because the
// dialog's tick and the end of finishing a movie both depend on it.
class RecordDialogTest : public DemoCameraFixture {
protected:
    void SetUp() override
    {
        DemoCameraFixture::SetUp();
        openCamera(1, 0, false, &RecordDialogTest::recordFrame);
        g_pCameraHub->SetResolutionIndex(k640x480);
        play();
        m_targets.recordDir = m_files.path() + QStringLiteral("/rec/");
        QDir().mkpath(m_targets.recordDir);
        // The lambda reads m_now at each call, so a test moves the dialog's time by assigning the
        // member, with no second setClock.
        m_dialog->setClock([this] { return m_now; });
    }
    void TearDown() override
    {
        g_pCameraHub->Stop(); // no frame may reach the dialog once it is gone
        m_dialog.reset();
        DemoCameraFixture::TearDown();
    }
    // Hands frames to the recorder while recording, as the main window does.
    static int recordFrame(int, unsigned char* pixels, BITMAPINFOHEADER* header, void* context)
    {
        // The void pointer is first cast to the base fixture and only then down to this class, as
        // a void pointer must go back to the type it was made from. A bitmap header may carry a
        // negative height for rows stored top down, so the recorder is given its absolute value.
        if (static_cast<RecordDialogTest*>(static_cast<DemoCameraFixture*>(context))->m_dialog->isRecording())
            g_pCameraHub->AddDataToRecord(reinterpret_cast<char*>(pixels), header->biWidth, std::abs(header->biHeight));
        return 1;
    }
    // Finds by object name and gives null for an unknown one, which the callers dereference at
    // once; renaming a button in the form breaks these tests.
    QPushButton* button(const char* name) const { return m_dialog->findChild<QPushButton*>(name); }
    QString pathField() const { return m_dialog->findChild<QLineEdit*>("lineEditRecordPath")->text(); }
    // Start, pause, stop: enabled or not.
    std::array<bool, 3> buttonStates() const
    {
        return {button("btn_start")->isEnabled(), button("btn_pause")->isEnabled(), button("btn_stop")->isEnabled()};
    }
    // Moves the clock on and waits for the dialog's own clock tick to show text.
    bool clockShowsAfter(int seconds, const QString& text)
    {
        // The steps add up over a test, since m_now is moved and not set. The text changes only on
        // the dialog's next tick, so qWaitFor has to keep the event loop running until it does.
        m_now = m_now.addSecs(seconds);
        return QTest::qWaitFor([&] { return m_dialog->shownTime() == text; }, kWaitMs);
    }
    // Names come sorted, so tests can compare the whole list; hidden files and subfolders are left
    // out.
    QStringList moviesInFolder() const { return QDir(m_targets.recordDir).entryList(QDir::Files); }
    // The movie holds frames: stopping now gives a movie, not an empty file.
    static bool framesRecorded()
    {
        return QTest::qWaitFor([] { return recordStatus().nFramesTaken > 0; }, kWaitMs);
    }
    // The movie just stopped is finished beside the event loop; Start waits for it.
    bool movieFinished() const
    {
        return QTest::qWaitFor([&] { return !m_dialog->isFinishingMovie(); }, kWaitMs);
    }
    // A failed assertion leaves only this helper; the calling test carries on with the failure
    // recorded. The same holds for startWithFrames.
    void stopAndFinish()
    {
        button("btn_stop")->click();
        ASSERT_TRUE(movieFinished());
    }
    // Starts a movie and waits for its first frames.
    void startWithFrames()
    {
        button("btn_start")->click();
        ASSERT_TRUE(framesRecorded());
    }

    QTemporaryDir m_files;
    QDateTime m_now = kStart;
    // Shared with the dialog: tests change recordDir here and the dialog uses it at the next
    // Start, and a folder chosen in the dialog appears here. It must stay declared before
    // m_dialog, which is built from it and destroyed first.
    SaveTargets m_targets;
    std::unique_ptr<RecordDialog> m_dialog = std::make_unique<RecordDialog>(m_targets);
};

using ButtonStates = std::array<bool, 3>;
// Same order as buttonStates: start, pause, stop. While a movie is still being finished the dialog
// matches neither value, because Start stays disabled until then.
constexpr ButtonStates kIdle{true, false, false};
constexpr ButtonStates kRecording{false, true, true};

} // namespace

TEST_F(RecordDialogTest, OpensIdleWithTheFormsTexts)
{
    // A child of a hidden window is never visible, so without this the check on the pause button
    // below would pass whatever the form did.
    m_dialog->show();
    EXPECT_EQ(m_dialog->windowTitle(), QStringLiteral("录像"));
    EXPECT_EQ(m_dialog->size(), QSize(500, 200));
    // Equal minimum and maximum sizes mean the user cannot resize the dialog.
    EXPECT_EQ(m_dialog->minimumSize(), m_dialog->maximumSize());
    EXPECT_EQ(buttonStates(), kIdle);
    EXPECT_FALSE(button("btn_pause")->isVisible());
    EXPECT_EQ(button("btn_start")->text(), QStringLiteral("开始"));
    EXPECT_EQ(button("btn_stop")->text(), QStringLiteral("停止"));
    EXPECT_EQ(m_dialog->shownTime(), QStringLiteral("00:00:00"));
    // One place for each character of 00:00:00, the colons included.
    EXPECT_EQ(m_dialog->findChild<QLCDNumber*>("lcd_play")->digitCount(), 8);
    EXPECT_TRUE(m_dialog->findChild<QLineEdit*>("lineEditRecordPath")->isReadOnly());
    EXPECT_FALSE(m_dialog->isRecording());
}

TEST_F(RecordDialogTest, StartNamesTheMovieRunsTheClockAndStopKeepsTheFinalTime)
{
    // The signal comes during the click, so the spy has to exist before it.
    QSignalSpy started(m_dialog.get(), &RecordDialog::RecordingStateSignal);
    button("btn_start")->click();
    const QString movie = m_targets.recordDir + QStringLiteral("20240131143005.mp4");
    EXPECT_EQ(pathField(), m_targets.recordDir) << "the field names the folder";
    ASSERT_EQ(started.count(), 1);
    EXPECT_EQ(started.at(0), (QList<QVariant>{movie, 0}));
    EXPECT_TRUE(m_dialog->isRecording());
    EXPECT_EQ(buttonStates(), kRecording);
    EXPECT_EQ(m_dialog->shownTime(), QStringLiteral("00:00:00"));

    EXPECT_TRUE(clockShowsAfter(65, QStringLiteral("00:01:05")));
    ASSERT_TRUE(framesRecorded());
    button("btn_stop")->click();
    EXPECT_FALSE(m_dialog->isRecording());
    auto* finishing = m_dialog->findChild<QLabel*>("label_Finishing");
    // isHidden tells the label's own state. isVisible would be false here in any case, as this
    // test does not show the dialog.
    EXPECT_FALSE(finishing->isHidden());
    // Read before movieFinished, whose wait runs the event loop and lets the label be hidden
    // again.
    EXPECT_EQ(finishing->text(), QStringLiteral("正在完成录像：20240131143005.mp4"));
    ASSERT_TRUE(movieFinished());
    EXPECT_TRUE(finishing->isHidden());
    EXPECT_EQ(buttonStates(), kIdle);
    // A clock still running would go from 00:01:05 to 00:01:35.
    m_now = m_now.addSecs(30);
    QTest::qWait(700); // longer than a tick: a stopped clock must not move
    EXPECT_EQ(m_dialog->shownTime(), QStringLiteral("00:01:05"));

    const MovieInfo info = ReadMovie(movie.toStdString());
    ASSERT_TRUE(info.opened) << "stopping finished the movie";
    EXPECT_EQ(info.codecName, "h264");
    EXPECT_EQ(QSize(info.width, info.height), QSize(640, 480));
    // The frame count in the header must equal the packets actually found in the file.
    EXPECT_EQ(ReadHeaderWithMediaInfo(movie.toStdString()).frameCount, info.packetCount);
}

// The clock tells whole seconds recorded, as the finished movie's length does: 1.2 s
// that span two changes of the second read 00:00:01.
TEST_F(RecordDialogTest, ClockCountsWholeSecondsRecorded)
{
    // Recording starts at 14:30:05.900 and is read at 14:30:07.100. Subtracting whole clock
    // seconds would give 2; the elapsed 1.2 s cut down gives 1.
    m_now = m_now.addMSecs(900);
    startWithFrames();
    m_now = m_now.addMSecs(1200);
    QTest::qWait(700); // longer than a tick
    EXPECT_EQ(m_dialog->shownTime(), QStringLiteral("00:00:01"));
    stopAndFinish();
}

TEST_F(RecordDialogTest, StartAfterStopBeginsANewMovieAndCloseResetsTheClock)
{
    startWithFrames();
    ASSERT_TRUE(clockShowsAfter(12, QStringLiteral("00:00:12")));
    stopAndFinish();

    m_now = m_now.addSecs(60);
    QSignalSpy started(m_dialog.get(), &RecordDialog::RecordingStateSignal);
    startWithFrames();
    EXPECT_EQ(m_dialog->shownTime(), QStringLiteral("00:00:00")) << "a new movie starts a new clock";
    // 14:30:05 plus 12 s of recording and 60 s of idling is 14:31:17, hence the name.
    EXPECT_EQ(started.at(0).at(0).toString(), m_targets.recordDir + QStringLiteral("20240131143117.mp4"));
    ASSERT_TRUE(clockShowsAfter(3, QStringLiteral("00:00:03")));

    m_dialog->show();
    m_dialog->close();
    EXPECT_FALSE(m_dialog->isRecording());
    ASSERT_TRUE(movieFinished());
    EXPECT_EQ(buttonStates(), kIdle);
    // Closing sets the clock back to zero, whereas Stop leaves the final time on show.
    EXPECT_EQ(m_dialog->shownTime(), QStringLiteral("00:00:00"));
    EXPECT_EQ(moviesInFolder(), (QStringList{"20240131143005.mp4", "20240131143117.mp4"}));
    EXPECT_TRUE(ReadMovie((m_targets.recordDir + QStringLiteral("20240131143117.mp4")).toStdString()).opened)
        << "closing finished the movie";
}

TEST_F(RecordDialogTest, SecondMovieInTheSameSecondKeepsTheFirst)
{
    startWithFrames();
    stopAndFinish();
    QSignalSpy started(m_dialog.get(), &RecordDialog::RecordingStateSignal);
    startWithFrames(); // the clock has not moved on
    // The name for this second is already taken on disk, so the new movie gets _1 before its
    // extension and does not overwrite the first.
    EXPECT_EQ(started.at(0).at(0).toString(), m_targets.recordDir + QStringLiteral("20240131143005_1.mp4"));
    stopAndFinish();
    EXPECT_EQ(moviesInFolder(), (QStringList{"20240131143005.mp4", "20240131143005_1.mp4"}));
    EXPECT_TRUE(ReadMovie((m_targets.recordDir + QStringLiteral("20240131143005.mp4")).toStdString()).opened)
        << "the first movie is still whole";
}

TEST_F(RecordDialogTest, PausedClockResumesFromThePausedValue)
{
    button("btn_start")->click();
    ASSERT_TRUE(clockShowsAfter(20, QStringLiteral("00:00:20")));
    button("btn_pause")->click();
    EXPECT_EQ(button("btn_pause")->text(), QStringLiteral("继续"));
    // These ten seconds must not count, neither now nor after resuming.
    m_now = m_now.addSecs(10);
    QTest::qWait(700);
    EXPECT_EQ(m_dialog->shownTime(), QStringLiteral("00:00:20")) << "frozen while paused";
    EXPECT_TRUE(m_dialog->isRecording()) << "only the clock pauses";

    button("btn_pause")->click();
    EXPECT_EQ(button("btn_pause")->text(), QStringLiteral("暂停"));
    // 20 s before the pause and 5 s after it make 25. A clock that only froze its display would
    // jump to 35.
    EXPECT_TRUE(clockShowsAfter(5, QStringLiteral("00:00:25")));
}

TEST_F(RecordDialogTest, ClockLengthSurvivesMidnight)
{
    m_now = QDateTime(QDate(2024, 1, 31), QTime(23, 59, 30));
    button("btn_start")->click();
    // From 23:59:30, 95 s lead to 00:01:05 on the next day. Comparing times of day alone would
    // give a negative length, so the date has to take part.
    EXPECT_TRUE(clockShowsAfter(95, QStringLiteral("00:01:35")));
}

TEST_F(RecordDialogTest, MissingFolderIsToldAndNothingStarts)
{
    // Only the path is set; the folder is not created. The last check makes sure Start did not
    // create it either.
    m_targets.recordDir = m_files.path() + QStringLiteral("/gone/");
    QSignalSpy started(m_dialog.get(), &RecordDialog::RecordingStateSignal);
    QString title, text;
    QStringList buttons;
    // The answer must be set up before the click, because the message box holds the click until it
    // is closed. That also lets the lambda write to locals by reference and the test read them
    // right after the click.
    onNextModal<QMessageBox>([&](QMessageBox* box) {
        title = box->windowTitle();
        text = box->text();
        // Hidden buttons are skipped, so the list holds what the user is offered.
        for (QAbstractButton* shown : box->buttons())
            if (!shown->isHidden())
                buttons << shown->text();
        box->accept();
    });
    button("btn_start")->click();

    EXPECT_EQ(title, QStringLiteral("注意"));
    EXPECT_EQ(text, QStringLiteral("此路径不存在"));
    EXPECT_EQ(buttons, QStringList{QStringLiteral("确定")});
    EXPECT_EQ(started.count(), 0);
    EXPECT_FALSE(m_dialog->isRecording());
    EXPECT_EQ(buttonStates(), kIdle);
    EXPECT_FALSE(QDir(m_targets.recordDir).exists());
}

// A recorder that cannot write its movie is reported at once; the dialog stays idle.
TEST_F(RecordDialogTest, FailedStartIsToldInsteadOfStartingTheClock)
{
    struct Case {
        const char* name;
        bool closeCamera;  // no camera: no size to record at
        bool diskFull;
    };
    // The order matters: the second case closes the camera and nothing opens it again, so a case
    // that needs one must come before it.
    for (const Case& c : {Case{"disk full", false, true}, Case{"no camera", true, false}}) {
        SCOPED_TRACE(c.name);
        // Each round moves the clock on by 5 s, yet both expect the same movie name. That name is
        // free again because a failed start leaves no file.
        m_now = kStart;
        if (c.closeCamera)
            g_pCameraHub->Close();
        std::unique_ptr<FileSizeLimit> limit;
        if (c.diskFull)
            limit = std::make_unique<FileSizeLimit>(100);
        QSignalSpy started(m_dialog.get(), &RecordDialog::RecordingStateSignal);
        QString text;
        onNextModal<QMessageBox>([&](QMessageBox* box) {
            text = box->text();
            box->accept();
        });
        button("btn_start")->click();
        // Lifted as soon as the click returns, so the limit covers the start alone.
        limit.reset();

        // The message is the movie's full path, a line break, then the reason, which is not
        // compared here.
        EXPECT_TRUE(text.startsWith(m_targets.recordDir + QStringLiteral("20240131143005.mp4\n"))) << qPrintable(text);
        EXPECT_EQ(started.count(), 0);
        EXPECT_FALSE(m_dialog->isRecording());
        EXPECT_EQ(buttonStates(), kIdle);
        // A clock started by mistake would show 00:00:05.
        m_now = m_now.addSecs(5);
        QTest::qWait(700);
        EXPECT_EQ(m_dialog->shownTime(), QStringLiteral("00:00:00")) << "no clock runs";
        EXPECT_TRUE(moviesInFolder().isEmpty());
    }
}

TEST_F(RecordDialogTest, ChosenFolderBecomesTheRecordingFolderForThisRun)
{
    const QString chosen = m_files.path() + QStringLiteral("/chosen");
    QDir().mkpath(chosen);
    onNextModal<QFileDialog>([chosen](QFileDialog* chooser) {
        chooser->setDirectory(chosen);
        // QFileDialog makes accept protected, while QDialog has it public. The call is virtual, so
        // the file dialog's own accept still runs.
        static_cast<QDialog*>(chooser)->accept(); // as the Choose button does
    });
    button("pushButton_SelectionPath")->click();
    // The chooser gives the folder without a closing slash and the dialog adds it; movie names are
    // appended straight to recordDir.
    EXPECT_EQ(pathField(), chosen + '/');
    EXPECT_EQ(m_targets.recordDir, chosen + '/');
    EXPECT_FALSE(settings().contains("recordDir")) << "the preferences store the folder, not this dialog";

    onNextModal<QFileDialog>([](QFileDialog* chooser) { chooser->reject(); });
    button("pushButton_SelectionPath")->click();
    EXPECT_EQ(m_targets.recordDir, chosen + '/') << "cancelling keeps the folder";

    QSignalSpy started(m_dialog.get(), &RecordDialog::RecordingStateSignal);
    button("btn_start")->click();
    EXPECT_EQ(pathField(), chosen + '/');
    EXPECT_EQ(started.at(0).at(0).toString(), chosen + QStringLiteral("/20240131143005.mp4"));
}

TEST_F(RecordDialogTest, LanguageTextsReachTheFormButtonsAndMessage)
{
    m_dialog->applyLanguage({
        {"ids_record", "Record"}, {"ids_starrecord", "Start"}, {"ids_recordfilepath", "Path:"},
        {"ids_pauserecord", "Pause"}, {"ids_Continue", "Continue"}, {"ids_stoprecord", "Stop"},
        {"ids_notice", "Notice"}, {"ids_nodirexist", "The folder does not exist"}, {"ids_messageok", "OK"},
    });
    EXPECT_EQ(m_dialog->windowTitle(), QStringLiteral("Record"));
    EXPECT_EQ(button("btn_start")->text(), QStringLiteral("Start"));
    EXPECT_EQ(m_dialog->findChild<QLabel*>("label_FilePath")->text(), QStringLiteral("Path:"));
    EXPECT_EQ(button("btn_stop")->text(), QStringLiteral("Stop"));

    startWithFrames();
    button("btn_pause")->click();
    EXPECT_EQ(button("btn_pause")->text(), QStringLiteral("Continue"));
    stopAndFinish();
    // Stopped while paused, so the button read Continue; stopping must bring Pause back for the
    // next movie.
    EXPECT_EQ(button("btn_pause")->text(), QStringLiteral("Pause"));

    m_targets.recordDir = m_files.path() + QStringLiteral("/gone/");
    QString title, text;
    onNextModal<QMessageBox>([&](QMessageBox* box) {
        title = box->windowTitle();
        text = box->text();
        box->accept();
    });
    button("btn_start")->click();
    EXPECT_EQ(title, QStringLiteral("Notice"));
    EXPECT_EQ(text, QStringLiteral("The folder does not exist"));
}

// Every way of ending a recording leaves a movie whose header knows its frames and
// length: Stop, closing the dialog, Escape.
TEST_F(RecordDialogTest, StopCloseAndEscapeFinishTheMovie)
{
    const struct {
        const char* name;
        std::function<void(RecordDialog*)> finish;
    } cases[] = {
        {"stop", [this](RecordDialog*) { button("btn_stop")->click(); }},
        {"close", [](RecordDialog* dialog) { dialog->close(); }},
        {"escape", [](RecordDialog* dialog) { QTest::keyClick(dialog, Qt::Key_Escape); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Gives each round its own second and so its own name: 143015, 143025, 143035.
        m_now = m_now.addSecs(10);
        // Needed in every round, since closing and Escape both hide the dialog.
        m_dialog->show();
        QSignalSpy started(m_dialog.get(), &RecordDialog::RecordingStateSignal);
        QSignalSpy finished(m_dialog.get(), &RecordDialog::RecordingFinishedSignal);
        startWithFrames();
        // Real time, with m_now standing still. The movie's length is measured from the frames'
        // arrival, so it grows although the dialog's clock does not.
        QTest::qWait(1000);
        c.finish(m_dialog.get());

        EXPECT_FALSE(m_dialog->isRecording());
        // Checked before the event loop runs again, while the finishing is still under way.
        EXPECT_TRUE(m_dialog->isFinishingMovie()) << "the movie is finished beside the event loop";
        EXPECT_FALSE(button("btn_start")->isEnabled()) << "a new movie waits for the recorder";
        ASSERT_TRUE(movieFinished());
        EXPECT_EQ(buttonStates(), kIdle);
        const std::string movie = started.at(0).at(0).toString().toStdString();
        // Read once finishing is over and before the next round starts, so it describes this
        // round's movie.
        const UVCRecordStatus status = recordStatus();
        EXPECT_GT(status.nFramesTaken, 0);
        const HeaderFields probe = ReadHeaderWithFfprobe(movie);
        const HeaderFields info = ReadHeaderWithMediaInfo(movie);
        EXPECT_EQ(probe.frameCount, status.nFramesTaken);
        EXPECT_EQ(info.frameCount, status.nFramesTaken);
        // The recorder counts whole milliseconds, and the header has its own time units; 2 ms
        // leaves room for rounding between them.
        EXPECT_NEAR(probe.durationSeconds, status.nDurationMs / 1000.0, 0.002);
        EXPECT_NEAR(info.durationSeconds, status.nDurationMs / 1000.0, 0.002);
        EXPECT_GT(probe.durationSeconds, 0.8) << "the second the test let the camera run";
        ASSERT_EQ(finished.count(), 1);
        EXPECT_TRUE(finished.at(0).at(0).toString().startsWith(started.at(0).at(0).toString()));
    }
}

// A recording that gets no frame is no movie: the user is told why and no file stays.
TEST_F(RecordDialogTest, RecordingWithoutFramesIsToldAndLeavesNoFile)
{
    // The camera stays open but sends nothing, so Start still succeeds. With the camera closed,
    // Start itself fails, as the test of failed starts shows.
    g_pCameraHub->Stop();
    QString text;
    button("btn_start")->click();
    ASSERT_TRUE(m_dialog->isRecording());
    // Set up only after Start has succeeded, so the box answered is the one that ending the
    // recording brings.
    onNextModal<QMessageBox>([&](QMessageBox* box) {
        text = box->text();
        box->accept();
    });
    button("btn_stop")->click();
    // The box may come after the click has returned, once the recorder is done, so the test waits
    // for its text.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !text.isEmpty(); }, kWaitMs));

    EXPECT_TRUE(text.startsWith(m_targets.recordDir + QStringLiteral("20240131143005.mp4\n"))) << qPrintable(text);
    EXPECT_TRUE(text.contains(QStringLiteral("相机没有送来任何画面"))) << qPrintable(text);
    EXPECT_TRUE(moviesInFolder().isEmpty());
}
