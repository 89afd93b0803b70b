// The correction engine on synthetic frames whose optics are known exactly.
#include "FlatField.h"
#include "SyntheticField.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Both sides divide by four, so the every-fourth-pixel walk in noiseOnly visits exactly 160 x 120
// points, the number it averages over.
constexpr QSize kSize(640, 480);
constexpr int kBlankFrames = 16;
constexpr int kDarkFrames = 8;

// What noise alone leaves after correction, per channel, relative to the common level:
// the sensor's noise and the references' own, amplified where the field was dark, and
// the rounding to whole levels.
std::array<double, 3> noiseOnly(const SyntheticField& field, const SyntheticOptics& optics, bool withDark)
{
    const double sensor = optics.noise * optics.noise;
    // The blank references' averaged noise adds 1/16 of the sensor's variance. The dark average
    // counts twice, since it is subtracted from the frame and from the blank reference. Rounding
    // to whole levels has a variance of 1/12 and happens on rendering and again on correction.
    // With noise 1 and darks this gives 1 + 0.0625 + 0.25 + 0.167 = 1.479, without darks 1.229.
    const double variance = sensor * (1.0 + 1.0 / kBlankFrames + (withDark ? 2.0 / kDarkFrames : 0.0)) + 2.0 / 12.0;
    std::array<double, 3> sum{};
    for (int y = 0; y < kSize.height(); y += 4)
        for (int x = 0; x < kSize.width(); x += 4) {
            const auto light = field.shading(x, y);
            for (size_t c = 0; c < 3; ++c)
                sum[c] += variance / std::pow(optics.level * light[c], 2.0);
        }
    std::array<double, 3> variation{};
    for (size_t c = 0; c < 3; ++c)
        variation[c] = std::sqrt(sum[c] / ((kSize.width() / 4) * (kSize.height() / 4)));
    return variation;
}

// Root mean square difference per channel between a frame and truth * scale.
std::array<double, 3> rmsError(const QImage& frame, const SyntheticField& field, double scale)
{
    std::array<double, 3> sum{};
    for (int y = 0; y < frame.height(); ++y)
        for (int x = 0; x < frame.width(); ++x) {
            const QRgb pixel = frame.pixel(x, y);
            const double values[3] = {double(qRed(pixel)), double(qGreen(pixel)), double(qBlue(pixel))};
            const auto truth = field.specimen(x, y);
            // The truth is 1 for clear glass, so scale is the level that clear glass should have
            // in the frame.
            for (size_t c = 0; c < 3; ++c)
                sum[c] += std::pow(values[c] - scale * truth[c], 2.0);
        }
    std::array<double, 3> error{};
    for (size_t c = 0; c < 3; ++c)
        error[c] = std::sqrt(sum[c] / (double(frame.width()) * frame.height()));
    return error;
}

double meanOf(const std::array<double, 3>& values) { return (values[0] + values[1] + values[2]) / 3.0; }

struct Case {
    const char* name;
    double darkLevel;
    // False goes with a dark level of 0 in the cases below: with no dark frames there is no
    // measured offset to subtract, so the specimen could not match the truth if there were one.
    bool withDark;
};

class FlatFieldCorrection : public ::testing::TestWithParam<Case> {};

TEST_P(FlatFieldCorrection, BlankFieldBecomesNeutralGreyWithNoiseOnlyAndSpecimenMatchesTheTruth)
{
    SyntheticOptics optics;
    optics.darkLevel = GetParam().darkLevel;
    const SyntheticField field(kSize, optics);
    // Starts as a refusal so that the check for None proves that fromFrames wrote the result on
    // success.
    FlatField::Refusal refusal = FlatField::Refusal::Saturated;
    const auto flat = FlatField::fromFrames(field.blanks(kBlankFrames),
                                            GetParam().withDark ? field.darks(kDarkFrames) : QList<QImage>(), &refusal);
    ASSERT_TRUE(flat);
    EXPECT_EQ(refusal, FlatField::Refusal::None);
    EXPECT_EQ(flat->size(), kSize);

    // Seeds 7 here and 8 for the specimen lie outside those of blanks() and darks(), which start
    // at 1000 and 2000. The noise is therefore independent of the references, as noiseOnly
    // assumes.
    QImage blank = field.blank(7);
    const ChannelStatistics before = statisticsOf(blank);
    flat->apply(blank);
    const ChannelStatistics after = statisticsOf(blank);
    const auto expected = noiseOnly(field, optics, GetParam().withDark);
    // Grey as bright as before means the average of the three channel means, less the dark level
    // that correction removes. The means carry the cast 1 : 0.85 : 0.6, so red has to fall and
    // blue has to rise to meet it.
    const double common = meanOf(before.mean) - optics.darkLevel;
    for (size_t c = 0; c < 3; ++c) {
        // Guards the test itself: an input that was already even would let a correction that does
        // nothing pass.
        EXPECT_GT(before.variation[c], 0.1) << c;
        EXPECT_LT(after.variation[c], 1.15 * expected[c]) << "channel " << c << " expected " << expected[c];
        EXPECT_NEAR(after.mean[c], common, 0.5) << "channel " << c;  // grey, as bright as before
    }

    QImage specimen = field.withSpecimen(8);
    const auto uncorrected = rmsError(specimen, field, common);
    flat->apply(specimen);
    const auto corrected = rmsError(specimen, field, common);
    for (size_t c = 0; c < 3; ++c) {
        EXPECT_GT(uncorrected[c], 10.0) << c;
        // The expected variation is relative, so multiplying by the common level turns it into
        // levels. The bound holds on the discs too, because the synthetic noise is added at the
        // same strength whatever the signal.
        EXPECT_LT(corrected[c], 1.15 * expected[c] * common) << "channel " << c;
    }
}

INSTANTIATE_TEST_SUITE_P(References, FlatFieldCorrection,
                         ::testing::Values(Case{"BlankAndDark", 8.0, true}, Case{"BlankOnly", 0.0, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(FlatField, UnusableReferencesAreRefusedWithTheirReason)
{
    // Only level and cast vary; the dark level of 8 and the noise of 1 stay at their defaults, so
    // even a field of level 0 renders at about 8.
    const auto fieldOf = [](QSize size, double level, std::array<double, 3> cast = {1.0, 0.85, 0.6}) {
        SyntheticOptics optics;
        optics.level = level;
        optics.cast = cast;
        return SyntheticField(size, optics);
    };
    const auto noisyFieldOf = [](QSize size, double level, double noise) {
        SyntheticOptics optics;
        optics.level = level;
        optics.noise = noise;
        return SyntheticField(size, optics);
    };
    const SyntheticField good = fieldOf(kSize, 200.0);
    const QImage small = fieldOf(QSize(320, 240), 200.0).blank(1);
    // Each row is meant to break one condition. Level 400 drives the centre of red to 408, which
    // render clamps to 255. A blue cast of 0.05 leaves 10 levels at level 200 while red and green
    // are well lit, so one weak channel must be enough to refuse. The level 60 row is far brighter
    // than the level 12 row and differs from a usable field by its noise of 20.
    const struct {
        const char* name;
        QList<QImage> blank;
        QList<QImage> dark;
        FlatField::Refusal reason;
    } cases[] = {
        {"no frames", {}, {}, FlatField::Refusal::NoFrames},
        {"a null frame", {QImage()}, {}, FlatField::Refusal::NoFrames},
        {"blank frames of two sizes", {good.blank(1), small}, {}, FlatField::Refusal::MixedSizes},
        {"dark frames of two sizes", good.blanks(2), {good.dark(1), fieldOf(QSize(320, 240), 0).dark(2)},
         FlatField::Refusal::MixedSizes},
        {"dark frames of another size", good.blanks(2), {fieldOf(QSize(320, 240), 0).dark(2)},
         FlatField::Refusal::WrongSize},
        {"too dark", fieldOf(kSize, 12.0).blanks(2), {}, FlatField::Refusal::TooDark},
        {"no light, lifted by the camera's gain", noisyFieldOf(kSize, 60.0, 20.0).blanks(4), {},
         FlatField::Refusal::TooDark},
        {"no blue in the light", fieldOf(kSize, 200.0, {1.0, 1.0, 0.05}).blanks(2), {}, FlatField::Refusal::TooDark},
        {"dark frames as bright as the field", good.blanks(2), good.blanks(2), FlatField::Refusal::TooDark},
        {"saturated", fieldOf(kSize, 400.0).blanks(2), {}, FlatField::Refusal::Saturated},
    };
    for (const auto& c : cases) {
        // No row expects None, so a refusal that forgets to report its reason fails the comparison
        // below.
        FlatField::Refusal refusal = FlatField::Refusal::None;
        EXPECT_FALSE(FlatField::fromFrames(c.blank, c.dark, &refusal)) << c.name;
        EXPECT_EQ(refusal, c.reason) << c.name;
    }
}

TEST(FlatField, RescaledReferenceCorrectsAnotherSizeOfTheSameAspect)
{
    const SyntheticOptics optics;
    // No darks are given although the optics have a dark level of 8. The offset is in the
    // reference and in the blank frame alike, so a blank field can still come out even.
    const auto flat = FlatField::fromFrames(SyntheticField(kSize, optics).blanks(kBlankFrames));
    ASSERT_TRUE(flat);
    const QSize half(320, 240);
    const auto rescaled = flat->rescaled(half);
    ASSERT_TRUE(rescaled);
    EXPECT_EQ(rescaled->size(), half);
    const SyntheticField smaller(half, optics);
    QImage blank = smaller.blank(3);
    rescaled->apply(blank);
    // A fixed bound, because noiseOnly walks kSize and would sample points outside this smaller
    // field.
    for (double variation : statisticsOf(blank).variation)
        EXPECT_LT(variation, 0.015);

    // 640 x 360 is 16:9 against the reference's 4:3, and a default QSize is invalid; both must
    // give the same reason.
    for (const QSize& other : {QSize(640, 360), QSize()}) {
        FlatField::Refusal refusal = FlatField::Refusal::None;
        EXPECT_FALSE(flat->rescaled(other, &refusal)) << other.width() << "x" << other.height();
        EXPECT_EQ(refusal, FlatField::Refusal::WrongSize);
    }
}

TEST(FlatField, EveryPixelFormatIsCorrectedAlikeAndOtherSizesAreLeftAlone)
{
    // Rows of a width that is no multiple of four pixels end in a byte-wise tail.
    const SyntheticField field(QSize(638, 480), SyntheticOptics{});
    // 638 is 4 * 159 + 2, so two pixels remain in each row. In RGB888 a row takes 1914 bytes and
    // QImage pads it to 1916, so rows are not contiguous either.
    const auto flat = FlatField::fromFrames(field.blanks(4), field.darks(2));
    ASSERT_TRUE(flat);
    QImage expected = field.withSpecimen(5);
    // Shares its pixels with expected until apply writes there and QImage detaches, which leaves
    // the uncorrected picture here for the conversions below.
    const QImage original = expected;
    flat->apply(expected);
    for (QImage::Format format : {QImage::Format_RGB888, QImage::Format_ARGB32, QImage::Format_RGBX8888}) {
        QImage frame = original.convertToFormat(format);
        flat->apply(frame);
        EXPECT_EQ(frame.convertToFormat(QImage::Format_RGB32), expected) << int(format);
    }
    QImage other = SyntheticField(QSize(320, 240), SyntheticOptics{}).blank(1);
    const QImage untouched = other;
    flat->apply(other);
    EXPECT_EQ(other, untouched);
}

} // namespace
