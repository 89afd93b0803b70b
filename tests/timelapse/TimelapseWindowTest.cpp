// Time-lapse series of the demo camera in the main window, on clocks the test moves.
#include "Capture_Resolution.h"
#include "MainWindow.h"
#include "ModalAnswerer.h"
#include "MovieReader.h"
#include "SanitizerSlowdown.h"
#include "SettingsFixture.h"
#include "SnapshotFiles.h"
#include "TimelapseDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

const QDateTime kStart(QDate(2025, 6, 1), QTime(8, 0, 0, 0));
constexpr int kIntervalSeconds = 30;

// Runs a real MainWindow that saves into temporary folders. Snapshot names and shot times both
// come from m_nNowMs, so a shot falls due when a test moves that number, not as real time passes.
class TimelapseWindowTest : public SettingsFixture {
protected:
    void SetUp() override
    {
        SettingsFixture::SetUp();
        qputenv("KORVEX_DEMO_CAMERAS", "1");
        setSnapshotClock([this] { return kStart.addMSecs(m_nNowMs); });
        m_window = std::make_unique<MainWindow>(settings());
        m_window->show();
        m_window->saveTargets().snapDir = m_snaps.path() + "/";
        m_window->saveTargets().recordDir = m_movies.path() + "/";
        m_window->saveTargets().snapFormat = 1;
        dialog()->series().setClock([this] { return m_nNowMs; });
        // Camera frames arrive in real time, unlike the series clock, so the set-up waits for a
        // first picture before a test starts a series.
        ASSERT_TRUE(QTest::qWaitFor([this] { return !capturePanel()->lastFrame().isNull(); },
                                    10000 * kSanitizerSlowdown));
    }
    void TearDown() override
    {
        // The window goes first, while the members its clocks read still exist. The snapshot clock
        // is set outside the window and captures this fixture, so it has to be replaced before the
        // fixture is gone.
        m_window.reset();
        setSnapshotClock({});
        SettingsFixture::TearDown();
    }

    Capture_Resolution* capturePanel() const { return m_window->findChild<Capture_Resolution*>(); }
    TimelapseDialog* dialog() const { return capturePanel()->timelapseDialog(); }
    QListWidget* strip() const { return m_window->findChild<QListWidget*>("listWidget_PictureBrowsing"); }
    template <typename T>
    T* field(const char* name) const { return dialog()->findChild<T*>(name); }

    // Fills in the dialog and starts it as a user would. The first shot is taken by the start
    // itself, so a series of n shots needs n - 1 calls of nextInterval().
    void startSeries(int count, bool movie)
    {
        m_window->findChild<QPushButton*>("pushButton_Timelapse")->click();
        ASSERT_TRUE(dialog()->isVisible());
        field<QSpinBox>("spinBox_Interval")->setValue(kIntervalSeconds);
        field<QComboBox>("comboBox_IntervalUnit")->setCurrentIndex(0);
        field<QSpinBox>("spinBox_Count")->setValue(count);
        field<QCheckBox>("checkBox_Movie")->setChecked(movie);
        field<QSpinBox>("spinBox_MovieFps")->setValue(5);
        field<QPushButton>("pushButton_Start")->click();
    }
    // One interval on: the series takes the shot that is due.
    void nextInterval()
    {
        m_nNowMs += kIntervalSeconds * 1000;
        // Asking the series to look at its clock here takes the shot before the method returns, so
        // tests can check the result at once.
        dialog()->series().checkClock();
    }
    QStringList stripNames() const
    {
        QStringList names;
        for (int row = 0; row < strip()->count(); ++row)
            names << strip()->item(row)->text();
        return names;
    }

    qint64 m_nNowMs = 0;
    std::unique_ptr<MainWindow> m_window;
    // Declared after m_window and therefore destroyed before it, which is why TearDown() has to
    // close the window itself.
    QTemporaryDir m_snaps, m_movies;
};

TEST_F(TimelapseWindowTest, TenShotsLandInTheStripAndInAMovie)
{
    startSeries(10, true);
    for (int shot = 1; shot < 10; ++shot)
        nextInterval();
    EXPECT_FALSE(dialog()->series().isRunning());

    QStringList expected;
    // Shot 0 is named for 08:00:00 and shot 9, 270 seconds later, for 08:04:30. Sorting the files
    // by name thus gives the order in which they were taken.
    for (int shot = 0; shot < 10; ++shot)
        expected << snapshotName(kStart.addSecs(shot * kIntervalSeconds)) + ".png";
    EXPECT_EQ(stripNames(), expected);
    EXPECT_EQ(QDir(m_snaps.path()).entryList(QDir::Files, QDir::Name), expected);

    const QString movie = dialog()->lastMovie();
    // The movie is named after the time of the last shot, here 20250601080430.mp4.
    EXPECT_EQ(movie, m_window->saveTargets().recordDir + kStart.addSecs(9 * kIntervalSeconds).toString("yyyyMMddhhmmss") + ".mp4");
    const MovieInfo info = ReadMovie(movie.toStdString());
    ASSERT_TRUE(info.opened);
    EXPECT_EQ(info.decodedFrames, 10);
    EXPECT_EQ(info.width, capturePanel()->lastFrame().width());
}

TEST_F(TimelapseWindowTest, MissingFolderStopsTheSeriesAndTellsTheUser)
{
    startSeries(10, false);
    nextInterval();
    // Two shots are already saved; from here on the target is a folder that was not created, so
    // the third one fails.
    m_window->saveTargets().snapDir = m_snaps.path() + "/gone/";
    QString told;
    // The answerer has to exist before the failing shot, whose message box waits for an answer. It
    // closes whatever opens, and a dialog other than a message box leaves the text empty, which
    // fails the check below.
    ModalAnswerer answerer([&told](QWidget* open) {
        auto* box = qobject_cast<QMessageBox*>(open);
        told = box ? box->text() : QString();
        open->close();
    });
    nextInterval();
    EXPECT_FALSE(dialog()->series().isRunning());
    EXPECT_EQ(dialog()->series().shotsTaken(), 2);
    EXPECT_EQ(answerer.answered(), 1);
    EXPECT_TRUE(told.contains(m_window->saveTargets().snapDir)) << told.toStdString();
    // A further interval after the stop must not add a picture.
    nextInterval();
    EXPECT_EQ(strip()->count(), 2);
}

TEST_F(TimelapseWindowTest, ClosingTheLiveTabStopsTheSeries)
{
    startSeries(0, false);
    nextInterval();
    auto* tabs = m_window->findChild<QTabWidget*>("tabWidget_View");
    // The slot is invoked by name. Window and test share a thread, so it runs directly and its
    // effects are visible on the next line.
    QMetaObject::invokeMethod(m_window.get(), "tabCloseSlot");
    EXPECT_EQ(tabs->count(), 0);
    EXPECT_FALSE(dialog()->series().isRunning());
    EXPECT_EQ(field<QPushButton>("pushButton_Start")->isEnabled(), true);
}

} // namespace
