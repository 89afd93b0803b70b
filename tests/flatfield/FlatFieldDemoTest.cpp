// Flat-field correction of the demo camera's own shading: references taken with its
// blank-slide switch, judged by the blank field's evenness and by the specimen against
// the camera's evenly lit truth. The figures go into the test report (RecordProperty).
#include "DemoCameraSession.h"
#include "FlatField.h"

#include <QDir>
#include <QImage>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace {

constexpr int kReferenceFrames = 16;

QImage imageOf(const Picture& picture)
{
    return QImage(picture.bgra.data(), picture.width, picture.height, picture.width * 4, QImage::Format_RGB32).copy();
}

// The largest coefficient of variation of the three channels.
double largestVariation(const QImage& frame)
{
    double largest = 0.0;
    for (int shift : {0, 8, 16}) {
        double sum = 0.0, squares = 0.0;
        for (int y = 0; y < frame.height(); ++y) {
            const auto* line = reinterpret_cast<const QRgb*>(frame.constScanLine(y));
            for (int x = 0; x < frame.width(); ++x) {
                const double value = (line[x] >> shift) & 0xFF;
                sum += value;
                squares += value * value;
            }
        }
        const double count = double(frame.width()) * frame.height();
        const double mean = sum / count;
        largest = std::max(largest, std::sqrt(std::max(0.0, squares / count - mean * mean)) / mean);
    }
    return largest;
}

// Root mean square difference of a frame from the truth brought to the frame's mean
// brightness (one factor for all channels), relative to that mean.
double relativeError(const QImage& frame, const QImage& truth)
{
    double frameSum = 0.0, truthSum = 0.0;
    const auto channels = [](QRgb p) { return std::array<double, 3>{double(qRed(p)), double(qGreen(p)), double(qBlue(p))}; };
    for (int y = 0; y < frame.height(); ++y)
        for (int x = 0; x < frame.width(); ++x) {
            for (double v : channels(frame.pixel(x, y))) frameSum += v;
            for (double v : channels(truth.pixel(x, y))) truthSum += v;
        }
    const double scale = frameSum / truthSum;
    double squares = 0.0;
    for (int y = 0; y < frame.height(); ++y)
        for (int x = 0; x < frame.width(); ++x) {
            const auto a = channels(frame.pixel(x, y)), b = channels(truth.pixel(x, y));
            for (size_t c = 0; c < 3; ++c) squares += std::pow(a[c] - scale * b[c], 2.0);
        }
    const double count = 3.0 * frame.width() * frame.height();
    return std::sqrt(squares / count) / (frameSum / count);
}

QImage processedStill(OpenCamera& camera, int (*capture)(ZelCameraHandle, unsigned char*, BITMAPINFOHEADER*))
{
    RawFrame raw;
    raw.pixels.resize(size_t(2592) * 1944);
    capture(camera.handle(), raw.pixels.data(), &raw.header);
    raw.pixels.resize(size_t(raw.width()) * raw.height());
    return imageOf(camera.process(raw));
}

// Pictures for a person to look at: written when KORVEX_FLATFIELD_PICTURES names a folder.
void keepForInspection(const QImage& picture, const std::string& name)
{
    const QString folder = qEnvironmentVariable("KORVEX_FLATFIELD_PICTURES");
    if (!folder.isEmpty())
        picture.save(QDir(folder).filePath(QString::fromStdString(name)));
}

class FlatFieldDemo : public ::testing::TestWithParam<int> {};

TEST_P(FlatFieldDemo, BlankFieldIsEvenToTheNoiseAndTheSpecimenNearItsTruth)
{
    const int objective = GetParam();
    const std::string tag = "x" + std::to_string(objective);
    DemoSdk sdk(1);
    OpenCamera camera;
    ZelCamera_Demo_SetObjective(camera.handle(), objective);
    ZelCamera_Demo_SetBlankSlide(camera.handle(), 1);
    // As a user takes it: automatic exposure settles on the blank field first.
    ASSERT_TRUE(camera.waitForFrames(30));
    QList<QImage> blanks;
    for (int i = 0; i < kReferenceFrames; ++i)
        blanks.append(imageOf(camera.process(camera.freshFrame(1))));
    const auto flat = FlatField::fromFrames(blanks);
    ASSERT_TRUE(flat);

    QImage blank = imageOf(camera.process(camera.freshFrame(1)));
    const double before = largestVariation(blank);
    flat->apply(blank);
    const double after = largestVariation(blank);
    RecordProperty("blank_cv_before_" + tag, std::to_string(before));
    RecordProperty("blank_cv_after_" + tag, std::to_string(after));
    EXPECT_LE(after, 0.01);
    EXPECT_GT(before, 5 * after);

    ZelCamera_Demo_SetBlankSlide(camera.handle(), 0);
    QImage specimen = processedStill(camera, ZelCamera_Demo_AllInFocus);
    const QImage truth = processedStill(camera, ZelCamera_Demo_TrueSpecimen);
    const double shadedError = relativeError(specimen, truth);
    keepForInspection(specimen, "specimen-" + tag + "-before.png");
    flat->apply(specimen);
    keepForInspection(specimen, "specimen-" + tag + "-after.png");
    keepForInspection(truth, "specimen-" + tag + "-truth.png");
    const double correctedError = relativeError(specimen, truth);
    RecordProperty("specimen_error_before_" + tag, std::to_string(shadedError));
    RecordProperty("specimen_error_after_" + tag, std::to_string(correctedError));
    EXPECT_LT(correctedError, shadedError / 3);
}

INSTANTIATE_TEST_SUITE_P(Objectives, FlatFieldDemo, ::testing::Values(4, 10),
                         [](const auto& info) { return "X" + std::to_string(info.param); });

} // namespace
