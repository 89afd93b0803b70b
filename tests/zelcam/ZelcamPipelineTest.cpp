// ZelCameraISP: every property changes the processed picture the way its name says.
#include "DemoCameraSession.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>

namespace {

// Standard deviation of the plain average of blue, green and red, without the usual luma weights.
// More contrast pushes pixels away from the mean and raises it; a flat picture gives about 0.
double lumaSpread(const Picture& p) {
    const double mean = meanLevel(p);
    double sum = 0;
    for (size_t i = 0; i < p.bgra.size(); i += 4) {
        const double luma = (p.bgra[i] + p.bgra[i + 1] + p.bgra[i + 2]) / 3.0;
        sum += (luma - mean) * (luma - mean);
    }
    return std::sqrt(sum / double(p.bgra.size() / 4));
}

// Adds the red-green and green-blue distances of each pixel, so any grey gives 0 whatever its
// brightness. Red 200, green 150 and blue 120 give 50 + 30 = 80.
double chroma(const Picture& p) {
    double sum = 0;
    for (size_t i = 0; i < p.bgra.size(); i += 4)
        sum += std::abs(p.bgra[i + 2] - p.bgra[i + 1]) + std::abs(p.bgra[i + 1] - p.bgra[i]);
    return sum / double(p.bgra.size() / 4);
}

// Positive for a warm picture and negative for a cool one, so a hue turn can push it below zero.
double redMinusBlue(const Picture& p) {
    const ChannelMeans m = channelMeans(p);
    return m.red - m.blue;
}

// A ratio rather than a difference, so a change in overall brightness largely cancels out. The red
// mean must not be zero.
double blueOverRed(const Picture& p) {
    const ChannelMeans m = channelMeans(p);
    return m.blue / m.red;
}

// Mean difference to the four neighbours in green: the fine detail sharpening raises.
double detail(const Picture& p) {
    double sum = 0;
    for (int y = 1; y + 1 < p.height; ++y)
        for (int x = 1; x + 1 < p.width; ++x) {
            const int c = p.pixel(x, y)[1];
            sum += std::abs(4 * c - p.pixel(x - 1, y)[1] - p.pixel(x + 1, y)[1] -
                            p.pixel(x, y - 1)[1] - p.pixel(x, y + 1)[1]);
        }
    return sum / double((p.width - 2) * (p.height - 2));
}

// Each test gets one captured raw frame and the picture made from it before any property is
// changed. Since the same raw data is processed again and again, a difference from the baseline
// comes from the settings and not from noise or a moving scene.
class ZelcamPipeline : public ::testing::Test {
protected:
    void SetUp() override {
        ZelCamera_Set_ResolutionIndex(camera.handle(), 3);
        // Fixed exposure and gain keep automatic regulation from changing the level while the
        // frame is being taken.
        fixExposure(camera.handle(), 30000, 100);
        ASSERT_TRUE(camera.waitForFrameSize(640, 480));
        raw = camera.freshFrame(2);
        // Streaming is no longer needed; processing works on the stored frame through the handle,
        // which stays open.
        ZelCamera_Stop(camera.handle());
        baseline = camera.process(raw);
        ASSERT_EQ(baseline.width, 640);
    }

    // Order matters: the SDK must be running before the camera is opened, and members are
    // destroyed in reverse, so the camera closes first.
    DemoSdk sdk{1};
    OpenCamera camera;
    RawFrame raw;
    Picture baseline;
};

TEST_F(ZelcamPipeline, OutputIsBlueGreenRedAndOpaqueInRowsOfWidthTimesFour) {
    // A frame lit only at the red sites.
    const RawFrame red = uniformRaw(640, 480, 200, 0, 0);
    // The call takes writable input and rewrites the header to describe its 32-bit output, so it
    // works on copies of both.
    BITMAPINFOHEADER header = red.header;
    std::vector<unsigned char> input = red.pixels;
    const unsigned char* out = ZelCameraISP(camera.handle(), input.data(), &header);
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(header.biBitCount, 32);
    EXPECT_EQ(header.biSizeImage, 640u * 480u * 4u);
    EXPECT_EQ(header.biWidth, 640);
    EXPECT_EQ(header.biHeight, 480);
    // Picks corners, edges and the middle, on even and odd positions, because border sites have
    // fewer neighbours to interpolate the missing colours from.
    for (int y : {0, 1, 240, 479})
        for (int x : {0, 1, 320, 639}) {
            const unsigned char* px = out + (size_t(y) * 640 + x) * 4;
            EXPECT_EQ(px[0], 0) << x << "," << y;
            EXPECT_EQ(px[1], 0) << x << "," << y;
            EXPECT_GT(px[2], 200) << x << "," << y;
            EXPECT_EQ(px[3], 255) << x << "," << y;
        }
}

TEST_F(ZelcamPipeline, EachPropertyMovesThePictureItsWay) {
    const ZelCameraHandle h = camera.handle();
    // Each row changes one property, names the measure that should react and gives its direction.
    // The undo values must equal the settings the baseline was made with, or the exact comparison
    // after the loop fails.
    const struct {
        const char* name;
        std::function<void()> apply;
        std::function<void()> undo;
        std::function<double(const Picture&)> measure;
        bool raises;
    } cases[] = {
        {"brightness +60", [h] { ZelCamera_Set_Brightness(h, 60); }, [h] { ZelCamera_Set_Brightness(h, 0); }, meanLevel, true},
        {"brightness -60", [h] { ZelCamera_Set_Brightness(h, -60); }, [h] { ZelCamera_Set_Brightness(h, 0); }, meanLevel, false},
        {"contrast 200", [h] { ZelCamera_Set_Contrast(h, 200); }, [h] { ZelCamera_Set_Contrast(h, 100); }, lumaSpread, true},
        {"contrast 40", [h] { ZelCamera_Set_Contrast(h, 40); }, [h] { ZelCamera_Set_Contrast(h, 100); }, lumaSpread, false},
        {"gamma 200", [h] { ZelCamera_Set_Gamma(h, 200); }, [h] { ZelCamera_Set_Gamma(h, 100); }, meanLevel, true},
        {"gamma 50", [h] { ZelCamera_Set_Gamma(h, 50); }, [h] { ZelCamera_Set_Gamma(h, 100); }, meanLevel, false},
        {"saturation 200", [h] { ZelCamera_Set_Saturation(h, 200); }, [h] { ZelCamera_Set_Saturation(h, 100); }, chroma, true},
        {"saturation 0", [h] { ZelCamera_Set_Saturation(h, 0); }, [h] { ZelCamera_Set_Saturation(h, 100); }, chroma, false},
        {"hue 180 turns the warm picture cool", [h] { ZelCamera_Set_Hue(h, 180); }, [h] { ZelCamera_Set_Hue(h, 0); }, redMinusBlue, false},
        {"red gain 200", [h] { ZelCamera_Set_Gain(h, 200, 100, 100); }, [h] { ZelCamera_Set_Gain(h, 100, 100, 100); },
         [](const Picture& p) { return channelMeans(p).red; }, true},
        {"blue gain 300", [h] { ZelCamera_Set_Gain(h, 100, 100, 300); }, [h] { ZelCamera_Set_Gain(h, 100, 100, 100); },
         [](const Picture& p) { return channelMeans(p).blue; }, true},
        {"green gain 50", [h] { ZelCamera_Set_Gain(h, 100, 50, 100); }, [h] { ZelCamera_Set_Gain(h, 100, 100, 100); },
         [](const Picture& p) { return channelMeans(p).green; }, false},
        {"colour temperature 3200", [h] { ZelCamera_Set_ColorTemperature(h, 3200); }, [h] { ZelCamera_Set_ColorTemperature(h, 6500); }, blueOverRed, true},
        {"colour temperature 12000", [h] { ZelCamera_Set_ColorTemperature(h, 12000); }, [h] { ZelCamera_Set_ColorTemperature(h, 6500); }, blueOverRed, false},
        {"sharpen on", [h] { ZelCamera_Set_Sharpen(h, 1, 80); }, [h] { ZelCamera_Set_Sharpen(h, 0, 80); }, detail, true},
    };
    for (const auto& c : cases) {
        c.apply();
        const double changed = c.measure(camera.process(raw));
        // Undone before anything is checked, so the next row starts from the baseline settings
        // even when this one fails.
        c.undo();
        const double before = c.measure(baseline);
        // The change must exceed 5 % of the baseline: from 100, above 105 or below 95. The
        // absolute value keeps the margin pointing the right way for measures that can be
        // negative.
        if (c.raises)
            EXPECT_GT(changed, before + 0.05 * std::abs(before)) << c.name;
        else
            EXPECT_LT(changed, before - 0.05 * std::abs(before)) << c.name;
    }
    // Undoing every change gives the baseline back exactly.
    EXPECT_EQ(camera.process(raw).bgra, baseline.bgra);
}

TEST_F(ZelcamPipeline, SharpeningOffAtAnyLevelChangesNothing) {
    ZelCamera_Set_Sharpen(camera.handle(), 0, 100);
    EXPECT_EQ(camera.process(raw).bgra, baseline.bgra);
}

TEST_F(ZelcamPipeline, MonochromeGivesEqualChannels) {
    ZelCamera_Set_Monochrome(camera.handle(), 1);
    // Sharpening is on as well, so it too must leave the three channels equal.
    ZelCamera_Set_Sharpen(camera.handle(), 1, 60);
    const Picture grey = camera.process(raw);
    for (size_t i = 0; i < grey.bgra.size(); i += 4) {
        ASSERT_EQ(grey.bgra[i], grey.bgra[i + 1]) << i / 4;
        ASSERT_EQ(grey.bgra[i + 1], grey.bgra[i + 2]) << i / 4;
    }
    // A uniformly grey or black picture would also pass the loop above, so some contrast must
    // remain.
    EXPECT_GT(lumaSpread(grey), 10.0);
}

TEST_F(ZelcamPipeline, FlipsMirrorThePicture) {
    const ZelCameraHandle h = camera.handle();
    ZelCamera_Set_Sharpen(h, 1, 50);  // the flip must also mirror the sharpened picture
    const Picture upright = camera.process(raw);
    const struct {
        int hFlip, vFlip;
    } cases[] = {{1, 0}, {0, 1}, {1, 1}};
    // Both flips are set in every case, so nothing carries over from the one before.
    for (const auto& c : cases) {
        ZelCamera_Set_HFlip(h, c.hFlip);
        ZelCamera_Set_VFlip(h, c.vFlip);
        const Picture flipped = camera.process(raw);
        for (int y = 0; y < upright.height; ++y)
            for (int x = 0; x < upright.width; ++x) {
                // Finds the upright pixel that should appear at x, y: with a horizontal flip and a
                // width of 640, column 0 comes from 639. Comparing four bytes includes the alpha
                // value.
                const int sx = c.hFlip ? upright.width - 1 - x : x;
                const int sy = c.vFlip ? upright.height - 1 - y : y;
                ASSERT_EQ(std::memcmp(flipped.pixel(x, y), upright.pixel(sx, sy), 4), 0)
                    << "h" << c.hFlip << " v" << c.vFlip << " at " << x << "," << y;
            }
    }
}

TEST_F(ZelcamPipeline, HorizontalFlipPutsTheBrightHalfOnTheOtherSide) {
    // All sites get the same value, so the mosaic adds no colour and only the step between the
    // halves remains.
    RawFrame halves = uniformRaw(640, 480, 20, 20, 20);
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 320; ++x) halves.pixels[size_t(y) * 640 + x] = 220;
    ZelCamera_Set_HFlip(camera.handle(), 1);
    const Picture flipped = camera.process(halves);
    // Column 10 now shows what was at 629, in the dark half, and column 630 what was at 9, in the
    // bright one. Both lie far from the seam at 320, where interpolation mixes the two.
    EXPECT_LT(flipped.pixel(10, 240)[1], 100);
    EXPECT_GT(flipped.pixel(630, 240)[1], 150);
}

}  // namespace
