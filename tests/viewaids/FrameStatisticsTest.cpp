// Histograms of known pictures, and the focus score over a blurred series of the demo
// camera's specimen.
#include "FrameAnalyser.h"
#include "FrameStatistics.h"

#include "../zelcam/DemoCameraSession.h"

#include <QCoreApplication>
#include <QImage>
#include <QPainter>
#include <QThread>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Left half red, right half blue, except a grey band along the top rows.
QImage redBlueGrey(QImage::Format format)
{
    // Painted once in RGB32 and converted only on return, so every format under test starts from
    // the same pixels and can share one table of expected counts.
    QImage picture(64, 40, QImage::Format_RGB32);
    QPainter painter(&picture);
    painter.fillRect(0, 0, 32, 40, QColor(255, 0, 0));
    painter.fillRect(32, 0, 32, 40, QColor(0, 0, 255));
    // Painted last, over both halves: 64 x 8 = 512 grey pixels, which leaves 32 x 32 = 1024 red
    // and 1024 blue.
    painter.fillRect(0, 0, 64, 8, QColor(128, 128, 128));
    // Painting has to finish before the picture is read for the conversion, as the painter would
    // otherwise still be active on it.
    painter.end();
    return picture.convertToFormat(format);
}

struct FormatCase {
    const char* name;
    QImage::Format format;
};

// GoogleTest prints the parameter of a failing case through this operator; without it the message
// would show the raw bytes of the struct.
std::ostream& operator<<(std::ostream& out, const FormatCase& c)
{
    return out << c.name;
}

class KnownHistogram : public ::testing::TestWithParam<FormatCase> {};

TEST_P(KnownHistogram, CountsEveryValueOfEveryChannel)
{
    // With a step of 1 every pixel is a sample, so the counts are plain areas: 512 + 1024 + 1024 =
    // 2560 = 64 x 40.
    const FrameStatistics stats = analyseFrame(redBlueGrey(GetParam().format), 1);
    const std::uint32_t grey = 64 * 8, red = 32 * 32, blue = 32 * 32;
    EXPECT_EQ(stats.samples, grey + red + blue);
    struct Expected {
        int channel, value;
        std::uint32_t count;
    };
    // Rec. 601 luma: red 255 -> 77, blue 255 -> 29, grey 128 -> 128.
    const Expected expected[] = {
        {Luminance, 128, grey}, {Luminance, 77, red}, {Luminance, 29, blue},
        {Red, 128, grey},       {Red, 255, red},      {Red, 0, blue},
        {Green, 128, grey},     {Green, 0, red + blue},
        {Blue, 128, grey},      {Blue, 0, red},       {Blue, 255, blue},
    };
    for (const Expected& e : expected)
        EXPECT_EQ(stats.counts[size_t(e.channel)][size_t(e.value)], e.count)
            << "channel " << e.channel << " value " << e.value;
    // The table lists only the values that should occur. A total equal to the sample count rules
    // out strays in other bins: green has 512 at 128 and 2048 at 0, which already makes 2560.
    for (const auto& channel : stats.counts) {
        std::uint32_t total = 0;
        for (std::uint32_t count : channel)
            total += count;
        EXPECT_EQ(total, stats.samples);
    }
}

// The name becomes the suffix of the test's name, so it must be unique and made of letters, digits
// or underscores.
INSTANTIATE_TEST_SUITE_P(Formats, KnownHistogram,
                         ::testing::Values(FormatCase{"Rgb32", QImage::Format_RGB32},
                                           FormatCase{"Rgb888", QImage::Format_RGB888},
                                           FormatCase{"Argb32Premultiplied", QImage::Format_ARGB32_Premultiplied},
                                           FormatCase{"Rgbx8888", QImage::Format_RGBX8888},
                                           FormatCase{"Bgr888IsConvertedFirst", QImage::Format_BGR888}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(KnownHistogram, SamplesEveryStepthPixelOfEveryStepthRow)
{
    struct StepCase {
        int width, height, step;
        std::uint32_t samples;
    };
    // The grid starts at pixel 0, so odd sizes round up: 101 columns at step 2 are 0, 2 ... 100,
    // which makes 51, and 99 rows make 50. At step 3, 90 x 30 gives 30 x 10 = 300.
    for (const StepCase& c : {StepCase{100, 100, 2, 2500}, StepCase{101, 99, 2, 51 * 50}, StepCase{90, 30, 3, 300}}) {
        QImage picture(c.width, c.height, QImage::Format_RGB32);
        picture.fill(qRgb(10, 20, 30));
        const FrameStatistics stats = analyseFrame(picture, c.step);
        EXPECT_EQ(stats.samples, c.samples) << c.width << "x" << c.height << " step " << c.step;
        EXPECT_EQ(stats.counts[Red][10], c.samples);
        EXPECT_EQ(stats.focus, 0.0) << "a flat picture has no edges";
    }
}

TEST(KnownHistogram, GridKeepsFullFramesNearAQuarterMillionSamples)
{
    // The samples these steps leave are 640 x 480 = 307200, then 640 x 360 = 230400, then 648 x
    // 486 = 314928.
    EXPECT_EQ(statisticsStep(640, 480), 1);
    EXPECT_EQ(statisticsStep(1920, 1080), 3);
    EXPECT_EQ(statisticsStep(2592, 1944), 4);
}

QImage demoSpecimen()
{
    // Declared before the camera, so it is destroyed after it.
    DemoSdk sdk(1);
    OpenCamera camera;
    const Picture picture = camera.process(camera.freshFrame());
    // This constructor only wraps the bytes of the picture, with rows of width * 4 bytes; it
    // copies nothing.
    QImage image(picture.bgra.data(), picture.width, picture.height, picture.width * 4, QImage::Format_RGB32);
    // The deep copy gives the result its own pixels, as the wrapped buffer dies with the local
    // picture on return.
    return image.copy();
}

// Blurred by scaling down by `factor` and back up, as an objective out of focus spreads detail.
QImage blurred(const QImage& picture, int factor)
{
    // Factor 1 is the sharp position and must stay untouched by any scaling; the test also keeps a
    // factor of 0 away from the division.
    if (factor <= 1)
        return picture;
    // Scaling back to the exact original size keeps the scores comparable, since only the detail
    // differs and not the number of pixels.
    return picture.scaled(picture.size() / factor, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
        .scaled(picture.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

TEST(FocusScore, RisesAndPeaksAsTheDemoSpecimenComesIntoFocus)
{
    const QImage specimen = demoSpecimen();
    ASSERT_FALSE(specimen.isNull());
    // Turning the focus knob through the sharp position and beyond.
    const int sweep[] = {12, 8, 5, 3, 2, 1, 2, 3, 5, 8, 12};
    std::vector<double> scores;
    for (int factor : sweep)
        scores.push_back(focusScore(blurred(specimen, factor)));
    const size_t peak = size_t(std::max_element(scores.begin(), scores.end()) - scores.begin());
    // Index 5 is the entry with factor 1, the only unblurred picture of the sweep.
    EXPECT_EQ(peak, 5u);
    // Each score is compared strictly with the one before, so a plateau fails as well as a second
    // peak.
    for (size_t i = 1; i < scores.size(); ++i) {
        if (i <= peak)
            EXPECT_GT(scores[i], scores[i - 1]) << "blur " << sweep[i] << " after " << sweep[i - 1];
        else
            EXPECT_LT(scores[i], scores[i - 1]) << "blur " << sweep[i] << " after " << sweep[i - 1];
    }
}

// The picture with the part inside region taken from inside.
QImage withPart(const QImage& picture, const QImage& inside, const QRect& region)
{
    QImage out = picture.copy();
    QPainter painter(&out);
    // Source and target use the same coordinates, so the part lands exactly where it came from and
    // no pixel is shifted or scaled.
    painter.drawImage(region.topLeft(), inside, region);
    return out;
}

// What the user watches is blurred while the rest of the field is sharp, and the other
// way round: the whole picture's score follows the rest, the region's follows the region.
TEST(FocusScore, OfARegionFollowsOnlyTheRegion)
{
    const QImage sharp = demoSpecimen();
    ASSERT_FALSE(sharp.isNull());
    const QImage blurry = blurred(sharp, 5);
    // Starts a third of the way in and spans a quarter of each side, so it lies well inside the
    // frame and covers about a sixteenth of it.
    const QRect region(sharp.width() / 3, sharp.height() / 3, sharp.width() / 4, sharp.height() / 4);
    const QImage regionBlurred = withPart(sharp, blurry, region);
    const QImage regionSharp = withPart(blurry, sharp, region);
    EXPECT_GT(focusScore(regionBlurred), focusScore(regionSharp));
    EXPECT_LT(focusScore(regionBlurred, region), focusScore(regionSharp, region));
    // Equal only if no pixel outside the region counts: the surroundings are blurred in one
    // picture and sharp in the other.
    EXPECT_DOUBLE_EQ(focusScore(regionSharp, region), focusScore(sharp, region));
    // Moves the region's right edge to x = -10, so nothing of it overlaps the picture.
    EXPECT_DOUBLE_EQ(focusScore(sharp, region.translated(-region.right() - 10, 0)), 0.0) << "off the frame";
    EXPECT_DOUBLE_EQ(focusScore(sharp, sharp.rect().adjusted(-5, -5, 5, 5)), focusScore(sharp)) << "clipped";
}

TEST(FrameAnalyserTest, DeliversTheStatisticsOfTheOfferedFrameToTheReceiverThread)
{
    QObject receiver;
    std::vector<FrameStatistics> results;
    Qt::HANDLE deliveredOn = nullptr;
    // The callback writes to locals by reference. They are declared before the analyser, so they
    // outlive it.
    FrameAnalyser analyser(&receiver, [&](const FrameStatistics& stats) {
        results.push_back(stats);
        deliveredOn = QThread::currentThreadId();
    });
    const QImage picture = redBlueGrey(QImage::Format_RGB32);
    ASSERT_TRUE(analyser.offer(picture));
    analyser.waitForIdle();
    EXPECT_TRUE(results.empty()) << "results wait for the receiver's event loop";
    // Runs the queued delivery on this thread, which is the one the receiver belongs to.
    QCoreApplication::processEvents();
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(deliveredOn, QThread::currentThreadId());
    EXPECT_EQ(results[0].counts, analyseFrame(picture).counts);
    EXPECT_TRUE(results[0].focusRegion.isEmpty());
    const QRect region(20, 0, 30, 30);
    // The offered region starts at y = -5 and is 35 high; cutting off the part above the frame
    // leaves exactly the 30 x 30 region expected below.
    EXPECT_TRUE(analyser.offer(picture, region.adjusted(0, -5, 0, 0))) << "idle again once the measurement is done";
    analyser.waitForIdle();
    QCoreApplication::processEvents();
    ASSERT_EQ(results.size(), 2u);
    EXPECT_EQ(results[1].focusRegion, region) << "clipped to the frame";
    EXPECT_EQ(results[1].focus, focusScore(picture, region));
    EXPECT_EQ(results[1].counts, results[0].counts) << "the histogram stays the whole picture's";
}

} // namespace
