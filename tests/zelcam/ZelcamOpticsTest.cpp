// The demo microscope's optics: shading fixed to the sensor and stronger at low
// magnification, the blank-slide and light-off switches, and the evenly lit truth.
#include "DemoCameraSession.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

constexpr int kSmallMode = 3;  // 640 x 480

// Mean raw level of one colour's sites (0 red, 1 green, 2 blue) in a box.
double siteMean(const RawFrame& raw, int colour, int x0, int y0, int x1, int y1) {
    double sum = 0;
    int count = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const int site = (y % 2 == 0) ? (x % 2 == 0 ? 0 : 1) : (x % 2 == 0 ? 1 : 2);
            if (site != colour) continue;
            sum += raw.pixels[size_t(y) * raw.width() + x];
            ++count;
        }
    return sum / count;
}

struct FieldShape {
    double cornerToCentre;   // green, the mean of the four corners over the centre's
    double blueToRedCorner;  // blue over red at the corners, relative to the centre's
};

FieldShape shapeOf(const RawFrame& raw) {
    const int w = raw.width(), h = raw.height(), box = 32;
    const auto corners = [&](int colour) {
        return (siteMean(raw, colour, 0, 0, box, box) + siteMean(raw, colour, w - box, 0, w, box) +
                siteMean(raw, colour, 0, h - box, box, h) + siteMean(raw, colour, w - box, h - box, w, h)) / 4.0;
    };
    const auto centre = [&](int colour) {
        return siteMean(raw, colour, w / 2 - box, h / 2 - box, w / 2 + box, h / 2 + box);
    };
    return {corners(1) / centre(1), (corners(2) / corners(0)) / (centre(2) / centre(0))};
}

class ZelcamOptics : public ::testing::Test {
protected:
    void SetUp() override {
        ZelCamera_Set_ResolutionIndex(m_camera.handle(), kSmallMode);
        fixExposure(m_camera.handle(), 30000, 100);
    }
    DemoSdk m_sdk{1};
    OpenCamera m_camera;
};

TEST_F(ZelcamOptics, FieldDarkensTowardsTheCornersMoreUnderWeakerObjectives) {
    ASSERT_EQ(ZelCamera_Demo_SetBlankSlide(m_camera.handle(), 1), 0);
    double lastRatio = 0.0;
    for (int objective : {4, 10, 20, 40, 100}) {
        ASSERT_EQ(ZelCamera_Demo_SetObjective(m_camera.handle(), objective), 0);
        int readBack = 0;
        ZelCamera_Demo_GetObjective(m_camera.handle(), &readBack);
        EXPECT_EQ(readBack, objective);
        const FieldShape shape = shapeOf(stillFrame(m_camera.handle(), ZelCamera_Demo_AllInFocus));
        EXPECT_GT(shape.cornerToCentre, lastRatio) << "X" << objective;
        EXPECT_LT(shape.cornerToCentre, 0.97) << "X" << objective;
        EXPECT_LT(shape.blueToRedCorner, 0.99) << "X" << objective;  // a warm rim
        lastRatio = shape.cornerToCentre;
        if (objective == 4) EXPECT_LT(shape.cornerToCentre, 0.6);
    }
}

// Live frames of a blank slide are the noise-free blank field plus noise: nothing of the
// specimen, and the shading stays put while the stage drifts.
TEST_F(ZelcamOptics, BlankSlideShowsOnlyTheShading) {
    const RawFrame specimen = m_camera.freshFrame();
    ZelCamera_Demo_SetBlankSlide(m_camera.handle(), 1);
    int blank = 0;
    ZelCamera_Demo_GetBlankSlide(m_camera.handle(), &blank);
    EXPECT_EQ(blank, 1);
    const RawFrame shading = stillFrame(m_camera.handle(), ZelCamera_Demo_AllInFocus);
    const RawFrame live = m_camera.freshFrame();
    double blankError = 0, specimenError = 0;
    for (size_t i = 0; i < live.pixels.size(); ++i) {
        blankError += std::abs(live.pixels[i] - shading.pixels[i]);
        specimenError += std::abs(specimen.pixels[i] - shading.pixels[i]);
    }
    blankError /= double(live.pixels.size());
    specimenError /= double(live.pixels.size());
    EXPECT_LT(blankError, 2.0);  // the sensor's noise: about 1.2 DN at unity gain
    EXPECT_GT(specimenError, 5.0);
}

TEST_F(ZelcamOptics, LightOffLeavesOnlyTheSensorNoise) {
    ZelCamera_Demo_SetLightOff(m_camera.handle(), 1);
    int off = 0;
    ZelCamera_Demo_GetLightOff(m_camera.handle(), &off);
    EXPECT_EQ(off, 1);
    const RawFrame dark = m_camera.freshFrame();
    EXPECT_LT(meanRawLevel(dark), 1.0);
    EXPECT_LT(*std::max_element(dark.pixels.begin(), dark.pixels.end()), 12);
    const RawFrame noiseless = stillFrame(m_camera.handle(), ZelCamera_Demo_AllInFocus);
    EXPECT_EQ(*std::max_element(noiseless.pixels.begin(), noiseless.pixels.end()), 0);
    ZelCamera_Demo_SetLightOff(m_camera.handle(), 0);
    EXPECT_GT(meanRawLevel(m_camera.freshFrame()), 50.0);
}

// The truth is what dividing by the blank field gives: the specimen over clear glass,
// evenly lit; the stage micrometer and the dust tell them apart from the shaded view.
TEST_F(ZelcamOptics, TrueSpecimenIsTheViewDividedByTheBlankField) {
    ZelCamera_Demo_SetObjective(m_camera.handle(), 4);
    const RawFrame view = stillFrame(m_camera.handle(), ZelCamera_Demo_AllInFocus);
    const RawFrame truth = stillFrame(m_camera.handle(), ZelCamera_Demo_TrueSpecimen);
    ZelCamera_Demo_SetBlankSlide(m_camera.handle(), 1);
    const RawFrame blank = stillFrame(m_camera.handle(), ZelCamera_Demo_AllInFocus);
    // Clear glass in the truth: the brightest level of each colour, the same over the field.
    const double clear = 255.0 * 30000 / 40000 * 0.95;
    double error = 0, shadedError = 0;
    int sites = 0;
    for (size_t i = 0; i < view.pixels.size(); ++i) {
        if (blank.pixels[i] < 30) continue;  // where 8 bits hold too few levels
        const double flattened = double(view.pixels[i]) / blank.pixels[i] * clear;
        const int colour = ((i / 640) % 2 == 0) ? ((i % 2 == 0) ? 0 : 1) : ((i % 2 == 0) ? 1 : 2);
        const double lamp = siteMean(blank, colour, 288, 208, 352, 272);
        error += std::abs(flattened - truth.pixels[i]);
        shadedError += std::abs(double(view.pixels[i]) / lamp * clear - truth.pixels[i]);
        ++sites;
    }
    EXPECT_GT(sites, int(view.pixels.size() * 3 / 4));
    EXPECT_LT(error / sites, 2.0);
    EXPECT_GT(shadedError / sites, 10.0);
}

}  // namespace
