// The demo slide under a moving stage: the position's truth and its bad inputs, the
// picture following the stage, motion blur along the motion only, and the clear area.
#include "DemoCameraSession.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// An index for ZelCamera_Set_ResolutionIndex. The scale in the next constant belongs to this mode,
// so change the two together.
constexpr int kMode = 2;                // 1280 x 960
constexpr double kPixelsPerUm = 5.0;    // ZELCAM_PIXELS_PER_DIVISION_2 / 10
constexpr int kSmallMode = 3;           // 640 x 480
constexpr double kSmallPixelsPerUm = 2.5;

// Micrometres on the stage. It serves both as a position and, in the table of moves, as a
// displacement.
struct Place {
    double x, y;
};

// Starts from -1, -1, which lies outside the travel because negative places are refused, so a
// failed read cannot pass for a real position.
Place stagePosition(ZelCameraHandle camera) {
    Place place{-1, -1};
    ZelCamera_Demo_GetStagePosition(camera, &place.x, &place.y);
    return place;
}

// No bounds check: the callers keep x and y inside the frame through the margins of their loops.
double rawAt(const RawFrame& raw, int x, int y) { return raw.pixels[size_t(y) * raw.width() + x]; }

// Mean absolute difference between `after` and `before` moved by (dx, dy), over the
// centre half of the frame.
double differenceAtShift(const RawFrame& before, const RawFrame& after, int dx, int dy) {
    // Both frames must have the same size, since the width and height of the first serve for both.
    // The quarter left free on each side is the room for the shift: at 1280 x 960, dx may run from
    // -320 to 320 and dy from -240 to 240 before a read leaves the frame.
    const int w = before.width(), h = before.height();
    double sum = 0;
    int count = 0;
    for (int y = h / 4; y < 3 * h / 4; ++y)
        for (int x = w / 4; x < 3 * w / 4; ++x) {
            // A positive dx means that the content has moved to the right from the first frame to
            // the second.
            sum += std::abs(rawAt(after, x + dx, y + dy) - rawAt(before, x, y));
            ++count;
        }
    return sum / count;
}

// The shift (in pixels, even so the colour sites line up) that best maps `before` onto
// `after`, searched within `reach` of `guess`.
std::pair<int, int> bestShift(const RawFrame& before, const RawFrame& after, int guessX, int guessY, int reach) {
    std::pair<int, int> best{0, 0};
    double least = std::numeric_limits<double>::max();
    // Steps of 2 keep the parity of the starting point, so guess and reach must both be even. An
    // odd shift would compare red sites with green ones. A reach of 8 gives 9 x 9 = 81 candidates.
    for (int dy = guessY - reach; dy <= guessY + reach; dy += 2)
        for (int dx = guessX - reach; dx <= guessX + reach; dx += 2) {
            const double difference = differenceAtShift(before, after, dx, dy);
            // Strictly less, so the first of several equal shifts wins.
            if (difference < least) {
                least = difference;
                best = {dx, dy};
            }
        }
    return best;
}

// Mean squared difference of same-colour neighbours two sites apart, along x or y.
double gradientEnergy(const RawFrame& raw, bool alongX) {
    double sum = 0;
    int count = 0;
    // The margin of 2 is the same for both directions, so the two energies are taken over the same
    // sites.
    for (int y = 2; y < raw.height() - 2; ++y)
        for (int x = 2; x < raw.width() - 2; ++x) {
            // Two sites apart is the nearest neighbour of the same colour. Squaring makes sharp
            // edges count for more than gentle slopes: one difference of 20 adds 400, while the
            // same rise spread over four differences of 5 adds 100. That is why blur lowers the
            // result.
            const double d = alongX ? rawAt(raw, x + 2, y) - rawAt(raw, x, y) : rawAt(raw, x, y + 2) - rawAt(raw, x, y);
            sum += d * d;
            ++count;
        }
    return sum / count;
}

class ZelcamStage : public ::testing::Test {
protected:
    // Runs before each test. With the drift off, the stage stays where a test puts it, and with a
    // fixed exposure two frames differ by their content and not by their brightness.
    void SetUp() override {
        ZelCamera_Set_ResolutionIndex(m_camera.handle(), kMode);
        ZelCamera_Demo_SetStageDrift(m_camera.handle(), 0);
        fixExposure(m_camera.handle(), 30000, 100);
    }
    // Declared before the camera, so the SDK is initialised before the camera opens and shut down
    // after it closes.
    DemoSdk m_sdk{1};
    OpenCamera m_camera;
};

TEST_F(ZelcamStage, PositionRoundTripsAndBadPlacesChangeNothing) {
    const ZelCameraHandle h = m_camera.handle();
    const Place home = stagePosition(h);
    EXPECT_EQ(home.x, 0.0);
    EXPECT_EQ(home.y, 0.0);
    // The upper limits themselves are accepted, and so is the lower limit of x. Exact comparison
    // is right here because the position must come back unchanged.
    for (const Place place : {Place{1234.5, 876.25}, Place{ZELCAM_DEMO_STAGE_X_MAX_UM, ZELCAM_DEMO_STAGE_Y_MAX_UM},
                              Place{ZELCAM_DEMO_STAGE_X_MIN_UM, 17.0}}) {
        ASSERT_EQ(ZelCamera_Demo_SetStagePosition(h, place.x, place.y), 0);
        EXPECT_EQ(stagePosition(h).x, place.x);
        EXPECT_EQ(stagePosition(h).y, place.y);
    }
    // A place away from home, so that a refusal which resets the stage to 0, 0 would be noticed.
    ASSERT_EQ(ZelCamera_Demo_SetStagePosition(h, 100.0, 200.0), 0);
    // NaN needs rows of its own: it compares false with both limits, so a test for "below the
    // minimum or above the maximum" lets it through.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // One coordinate is bad at a time, and the good one, 10, differs from the current 100 and 200,
    // so a move that is half carried out shows.
    const Place refused[] = {{-0.5, 10}, {10, -0.5}, {ZELCAM_DEMO_STAGE_X_MAX_UM + 1, 10},
                             {10, ZELCAM_DEMO_STAGE_Y_MAX_UM + 1}, {nan, 10}, {10, nan}, {inf, 10}};
    for (const Place place : refused) {
        EXPECT_EQ(ZelCamera_Demo_SetStagePosition(h, place.x, place.y), 1) << place.x << ", " << place.y;
        EXPECT_EQ(stagePosition(h).x, 100.0);
        EXPECT_EQ(stagePosition(h).y, 200.0);
    }
    double x = 0;
    EXPECT_EQ(ZelCamera_Demo_GetStagePosition(h, &x, nullptr), 1);
    EXPECT_EQ(ZelCamera_Demo_GetStagePosition(h, nullptr, &x), 1);
    EXPECT_EQ(ZelCamera_Demo_SetStageVelocity(h, ZELCAM_DEMO_STAGE_SPEED_MAX_UM_S + 1, 0), 1);
    EXPECT_EQ(ZelCamera_Demo_SetStageVelocity(h, 0, nan), 1);
    // A refused speed must not set the stage moving either.
    EXPECT_EQ(stagePosition(h).x, 100.0);
}

TEST_F(ZelcamStage, VelocityCarriesTheStageUntilTheEndOfItsTravel) {
    const ZelCameraHandle h = m_camera.handle();
    // At 100 um/s, y would get to about 4020 in 0.3 s, so it has to stop exactly at its limit
    // while x travels on.
    ASSERT_EQ(ZelCamera_Demo_SetStagePosition(h, 100.0, 3990.0), 0);
    ASSERT_EQ(ZelCamera_Demo_SetStageVelocity(h, 200.0, 100.0), 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    ASSERT_EQ(ZelCamera_Demo_SetStageVelocity(h, 0.0, 0.0), 0);
    const Place stopped = stagePosition(h);
    // The sleep may last longer than asked: 25 um leaves room for 125 ms at this speed.
    EXPECT_NEAR(stopped.x, 160.0, 25.0);  // 200 um/s for about 0.3 s
    EXPECT_EQ(stopped.y, ZELCAM_DEMO_STAGE_Y_MAX_UM);
    // A stage still running at 200 um/s would be 10 um further on by the second reading.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(stagePosition(h).x, stopped.x);
}

TEST_F(ZelcamStage, PictureMovesByTheStageMotionOverPixelSize) {
    const ZelCameraHandle h = m_camera.handle();
    // Moves along one axis and along both, whole and fractional, from places far apart on the
    // slide.
    const struct {
        Place from, by;
    } moves[] = {
        {{40, 30}, {20, 0}}, {{40, 30}, {0, -12.4}}, {{10, 50}, {-7.3, 16.1}},
        {{1500, 1100}, {25, 15}}, {{4400, 2900}, {-18, 22}},
    };
    for (const auto& move : moves) {
        ASSERT_EQ(ZelCamera_Demo_SetStagePosition(h, move.from.x, move.from.y), 0);
        // Evenly lit, so only the specimen moves, not the shading fixed to the sensor.
        const RawFrame before = stillFrame(h, ZelCamera_Demo_TrueSpecimen);
        ASSERT_EQ(ZelCamera_Demo_SetStagePosition(h, move.from.x + move.by.x, move.from.y + move.by.y), 0);
        const RawFrame after = stillFrame(h, ZelCamera_Demo_TrueSpecimen);
        // The content moves against the stage.
        const double expectX = -move.by.x * kPixelsPerUm, expectY = -move.by.y * kPixelsPerUm;
        // The guess is rounded to even numbers: a move of -7.3, 16.1 um should shift the picture
        // by 36.5, -80.5 pixels, and the search starts around 36, -80. No shift at all lies
        // outside the window for each of these moves, so the last check is what catches a picture
        // that stood still.
        const auto [dx, dy] =
            bestShift(before, after, 2 * int(std::lround(expectX / 2)), 2 * int(std::lround(expectY / 2)), 8);
        // Two pixels of tolerance, because the search tries even shifts while the true shift may
        // be odd or fractional.
        EXPECT_NEAR(dx, expectX, 2.0) << move.from.x << ", " << move.from.y;
        EXPECT_NEAR(dy, expectY, 2.0) << move.from.x << ", " << move.from.y;
        // The match is exact, not merely the least bad.
        EXPECT_LT(differenceAtShift(before, after, dx, dy), 0.05 * differenceAtShift(before, after, 0, 0));
    }
}

TEST_F(ZelcamStage, MotionBlursAlongTheMotionOnlyWhileMoving) {
    const ZelCameraHandle h = m_camera.handle();
    ZelCamera_Set_ResolutionIndex(h, kSmallMode);
    fixExposure(h, 50000, 100);
    // Frames of the old size may still arrive after the mode change, and the energies should be
    // compared at one size.
    ASSERT_TRUE(m_camera.waitForFrameSize(640, 480));
    const double speed = 100.0;  // 5 um in 50 ms: 12.5 pixels
    // The rest case comes twice: first as the baseline, and at the end to show that the blur goes
    // away once the stage has stopped.
    const struct {
        double vx, vy;
        bool blurredAlongX, blurredAlongY;
    } cases[] = {{0, 0, false, false}, {speed, 0, true, false}, {0, speed, false, true}, {0, 0, false, false}};
    for (const auto& c : cases) {
        ASSERT_EQ(ZelCamera_Demo_SetStagePosition(h, 20.0, 20.0), 0);
        // A sharp reference from the same place in each row. Dividing by its energy takes out the
        // specimen's own contrast.
        const RawFrame still = m_camera.freshFrame(2);
        ASSERT_EQ(ZelCamera_Demo_SetStageVelocity(h, c.vx, c.vy), 0);
        const RawFrame moving = m_camera.freshFrame(2);
        ASSERT_EQ(ZelCamera_Demo_SetStageVelocity(h, 0, 0), 0);
        const double ratioX = gradientEnergy(moving, true) / gradientEnergy(still, true);
        const double ratioY = gradientEnergy(moving, false) / gradientEnergy(still, false);
        // Comparing the two bools tests both ways: motion along x has to bring the x ratio below
        // 0.6 and leave the y ratio at 0.6 or above.
        EXPECT_EQ(ratioX < 0.6, c.blurredAlongX) << c.vx << ", " << c.vy << ": " << ratioX;
        EXPECT_EQ(ratioY < 0.6, c.blurredAlongY) << c.vx << ", " << c.vy << ": " << ratioY;
    }
}

TEST_F(ZelcamStage, ClearAreaShowsNothingButGlass) {
    const ZelCameraHandle h = m_camera.handle();
    ASSERT_EQ(ZelCamera_Demo_SetStagePosition(h, ZELCAM_DEMO_CLEAR_AREA_X_UM, ZELCAM_DEMO_CLEAR_AREA_Y_UM), 0);
    // A still and not a live frame, because live frames carry sensor noise and could not match
    // byte for byte.
    const RawFrame clear = stillFrame(h, ZelCamera_Demo_AllInFocus);
    ZelCamera_Demo_SetBlankSlide(h, 1);
    const RawFrame blank = stillFrame(h, ZelCamera_Demo_AllInFocus);
    // Fatal, because the loop below indexes both frames with one counter.
    ASSERT_EQ(clear.pixels.size(), blank.pixels.size());
    int differing = 0;
    for (size_t i = 0; i < clear.pixels.size(); ++i) differing += clear.pixels[i] != blank.pixels[i];
    EXPECT_EQ(differing, 0);
    // Home is not glass: the test would pass on a slide with nothing on it.
    ZelCamera_Demo_SetBlankSlide(h, 0);
    ASSERT_EQ(ZelCamera_Demo_SetStagePosition(h, 0, 0), 0);
    // The blank still taken at the clear area serves again as the reference, since the shading is
    // fixed to the sensor and does not follow the stage.
    EXPECT_GT(differenceAtShift(stillFrame(h, ZelCamera_Demo_AllInFocus), blank, 0, 0), 5.0);
}

}  // namespace
