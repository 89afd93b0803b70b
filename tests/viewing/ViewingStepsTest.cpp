// The arithmetic of zooming and of the exposure spin box's logarithmic steps.
#include "SliderSpinBox.h"
#include "ViewZoom.h"

#include <gtest/gtest.h>

namespace {

// Sorted from large to small, so zooming in lowers the entry number. Entry n in the cases below is
// element n - 1, as entry 0 is the fit.
const ViewZoom::Factors kFactors{{2.5, 2.0, 1.5, 1.25, 1.0, 0.75, 0.67, 0.5, 0.33, 0.25}};

struct LogCase {
    double value;
    int steps;
    double expected;
};

class LogStepTest : public ::testing::TestWithParam<LogCase> {};

TEST_P(LogStepTest, LandsOnTheScaleMarks)
{
    const LogCase& c = GetParam();
    // The tolerance is relative: an expected 0.08 allows an error of 8e-11, enough for rounding
    // but far less than a step.
    EXPECT_NEAR(LogStep(c.value, c.steps), c.expected, c.expected * 1e-9) << c.value << " by " << c.steps;
}

// Ten steps make a decade, as from 0.1 to 1.0. A value between marks goes to the neighbouring
// mark, 33.3 to 40 or 30.
INSTANTIATE_TEST_SUITE_P(Marks, LogStepTest,
                         ::testing::Values(LogCase{1.0, 1, 1.2}, LogCase{1.0, -1, 0.8}, LogCase{8.0, 1, 10.0},
                                           LogCase{10.0, -1, 8.0}, LogCase{0.1, 10, 1.0}, LogCase{1.0, 10, 10.0},
                                           LogCase{500.0, -10, 50.0}, LogCase{33.3, 1, 40.0},
                                           LogCase{33.3, -1, 30.0}, LogCase{0.1, -1, 0.08}));

struct StepCase {
    double current;
    int direction;
    int expectedEntry;
};

class ZoomStepTest : public ::testing::TestWithParam<StepCase> {};

TEST_P(ZoomStepTest, GoesToTheNextFixedFactor)
{
    const StepCase& c = GetParam();
    // A result of -1 means no factor is left in that direction. 0.67f widens to slightly more than
    // 0.67, yet must count as entry 7, so a step down gives 8.
    EXPECT_EQ(ViewZoom::StepEntry(kFactors, c.current, c.direction), c.expectedEntry);
}

// Entries: 0 fit, 1 250 %, 2 200 %, 3 150 %, 4 125 %, 5 100 %, 6 75 %, 7 67 %, 8 50 %, 9 33 %, 10 25 %.
INSTANTIATE_TEST_SUITE_P(Entries, ZoomStepTest,
                         ::testing::Values(StepCase{1.0, 1, 4}, StepCase{1.0, -1, 6}, StepCase{0.3858, 1, 8},
                                           StepCase{0.3858, -1, 9}, StepCase{2.5, 1, -1}, StepCase{0.25, -1, -1},
                                           StepCase{0.67f, -1, 8}, StepCase{0.67f, 1, 6}));

TEST(ViewZoomTest, FitKeepsTheAspectAndFillsOneSide)
{
    const QSize picture(2592, 1944);
    // Limited by height, limited by width, exactly half the picture, and a size where rounding
    // matters.
    for (const QSize viewport : {QSize(1000, 700), QSize(700, 1000), QSize(1296, 972), QSize(1001, 751)}) {
        const QSize shown = ViewZoom::ZoomedSize(picture, ViewZoom::FitFactor(picture, viewport));
        EXPECT_LE(shown.width(), viewport.width());
        EXPECT_LE(shown.height(), viewport.height());
        EXPECT_TRUE(shown.width() == viewport.width() || shown.height() == viewport.height()) << viewport.width();
        EXPECT_NEAR(double(shown.width()) / shown.height(), 4.0 / 3.0, 0.01);
    }
}

} // namespace
