// The time-lapse schedule on a clock the test moves.
#include "TimelapseSeries.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <vector>

namespace {

// The series is declared last: it is built after the members its callbacks use and destroyed
// before them.
class TimelapseSeriesTest : public testing::Test {
protected:
    TimelapseSeriesTest() : series([this] { return shoot(); })
    {
        series.setClock([this] { return now; });
    }

    // Plays the camera with three outcomes: an error text, an empty result when there is no frame
    // yet, or the path of a new picture.
    PictureWrite shoot()
    {
        if (!failWith.isEmpty())
            return {{}, failWith};
        if (noFrame)
            return {};
        // The time is recorded before the size is read, so numbering starts at shot1.
        shotTimes.push_back(now);
        return {QStringLiteral("/snaps/shot%1.png").arg(shotTimes.size()), {}};
    }
    void advanceTo(qint64 ms)
    {
        // The clock moves first, because checkClock compares the due time with it.
        now = ms;
        series.checkClock();
    }

    qint64 now = 1000;
    QString failWith;
    bool noFrame = false;
    std::vector<qint64> shotTimes;
    TimelapseSeries series;
};

TEST_F(TimelapseSeriesTest, TakesCountShotsOneIntervalApartThenStops)
{
    QSignalSpy stopped(&series, &TimelapseSeries::stopped);
    series.start(5000, 3);
    // Runs far past the third shot at 11000 to show that no fourth one follows.
    for (qint64 t = 1000; t <= 30000; t += 500)
        advanceTo(t);
    EXPECT_EQ(shotTimes, (std::vector<qint64>{1000, 6000, 11000}));
    EXPECT_EQ(series.pictures(),
              (QStringList{"/snaps/shot1.png", "/snaps/shot2.png", "/snaps/shot3.png"}));
    EXPECT_FALSE(series.isRunning());
    ASSERT_EQ(stopped.count(), 1);
    EXPECT_EQ(stopped.at(0).at(0).toInt(), int(TimelapseSeries::CountReached));
}

TEST_F(TimelapseSeriesTest, CountsDownToTheNextShot)
{
    series.start(60000, 0);
    advanceTo(1000 + 45000);
    // The first shot fell at 1000 and the next is due at 61000, which is 15000 after 46000.
    EXPECT_EQ(series.msecsToNextShot(), 15000);
    EXPECT_EQ(series.shotsTaken(), 1);
}

TEST_F(TimelapseSeriesTest, UnlimitedSeriesRunsUntilStopped)
{
    QSignalSpy stopped(&series, &TimelapseSeries::stopped);
    series.start(1000, 0);
    for (qint64 t = 2000; t <= 200000; t += 1000)
        advanceTo(t);
    // One shot on starting at 1000 and 199 more from 2000 to 200000.
    EXPECT_EQ(series.shotsTaken(), 200);
    EXPECT_TRUE(series.isRunning());
    series.stop(TimelapseSeries::Requested);
    advanceTo(300000);
    EXPECT_EQ(series.shotsTaken(), 200);
    ASSERT_EQ(stopped.count(), 1);
    EXPECT_EQ(stopped.at(0).at(0).toInt(), int(TimelapseSeries::Requested));
}

TEST_F(TimelapseSeriesTest, MissedShotsAreNotMadeUpAndTheRhythmHolds)
{
    series.start(1000, 0);
    advanceTo(1000 + 3500); // asleep through three shots
    advanceTo(1000 + 4000);
    // The late shot at 4500 stands for those due at 2000, 3000 and 4000. The next comes at 5000,
    // not 5500, since the schedule counts from the start.
    EXPECT_EQ(shotTimes, (std::vector<qint64>{1000, 4500, 5000}));
}

TEST_F(TimelapseSeriesTest, FailedWriteStopsTheSeriesWithItsReason)
{
    QSignalSpy stopped(&series, &TimelapseSeries::stopped);
    series.start(1000, 10);
    // Set after the start, so the first shot succeeds and the second fails. The further step to
    // 3000 must not signal a second stop.
    failWith = QStringLiteral("No such folder");
    advanceTo(2000);
    advanceTo(3000);
    EXPECT_FALSE(series.isRunning());
    EXPECT_EQ(series.shotsTaken(), 1);
    ASSERT_EQ(stopped.count(), 1);
    EXPECT_EQ(stopped.at(0).at(0).toInt(), int(TimelapseSeries::WriteFailed));
    EXPECT_EQ(stopped.at(0).at(1).toString(), QStringLiteral("No such folder"));
}

TEST_F(TimelapseSeriesTest, NoPictureYetIsNotAShot)
{
    noFrame = true;
    // The attempt at the start yields neither path nor error, so the series goes on and still
    // takes its two shots later.
    series.start(1000, 2);
    EXPECT_EQ(series.shotsTaken(), 0);
    noFrame = false;
    advanceTo(2000);
    advanceTo(3000);
    EXPECT_EQ(shotTimes, (std::vector<qint64>{2000, 3000}));
    EXPECT_FALSE(series.isRunning());
}

} // namespace
