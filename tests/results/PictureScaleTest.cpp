/*
 * Checks that a calibrated scale becomes a pixel density and text entries in a saved picture, and
 * that both come back when the file is read. Table-driven cases cover the unit conversion alone,
 * then the round trip, in which applyPictureScale stamps the picture in memory before writePicture
 * stores it. The snapshot test supplies the scale through the callback given to
 * setSnapshotScaleSource, which outlives the call and has to be cleared again. The last test lets
 * ImageMagick read the files, so the result does not rest on Qt reading its own output.
 */
#include "PictureScale.h"
#include "SnapshotFiles.h"

#include <QImage>
#include <QImageReader>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

QImage TestPicture()
{
    QImage picture(80, 60, QImage::Format_RGB32);
    picture.fill(qRgb(40, 120, 200));
    return picture;
}

PictureScale Scale(double dUnitsPerPixel, const char* szUnit)
{
    return {dUnitsPerPixel, QString::fromLatin1(szUnit), QStringLiteral("X40")};
}

struct DensityCase {
    const char* szName;
    PictureScale scale;
    int nDotsPerMetre;
};

// The expected density is one metre divided by the pixel size in metres: 0.5 um is 0.0000005 m and
// gives 2000000, 0.004 mm gives 250000. An inch scale and a scale of zero both expect 0, meaning
// no density.
const DensityCase kDensities[] = {
    {"Micrometres", Scale(0.5, "um"), 2000000},
    {"Millimetres", Scale(0.004, "mm"), 250000},
    {"Centimetres", Scale(0.01, "cm"), 10000},
    {"Decimetres", Scale(0.001, "dm"), 10000},
    {"InchesAreNotMetric", Scale(0.001, "inch"), 0},
    {"Uncalibrated", Scale(0.0, "um"), 0},
};

// Lets googletest print the case name in a failure message instead of the bytes of the struct.
std::ostream& operator<<(std::ostream& os, const DensityCase& c)
{
    return os << c.szName;
}

class PictureScaleDensity : public ::testing::TestWithParam<DensityCase> {};

TEST_P(PictureScaleDensity, DotsPerMetre)
{
    EXPECT_EQ(GetParam().scale.dotsPerMetre(), GetParam().nDotsPerMetre);
}

// googletest accepts only letters, digits and underscores in these names, and they must be unique
// within the table.
INSTANTIATE_TEST_SUITE_P(Units, PictureScaleDensity, ::testing::ValuesIn(kDensities),
                         [](const auto& info) { return std::string(info.param.szName); });

// Writes the picture through the snapshot writer, which is how every picture reaches the disk.
QImage WrittenAndRead(const QImage& picture, const QString& path)
{
    // EXPECT is used because ASSERT cannot leave a function that returns a value. After a failed
    // write the read below gives a null image.
    EXPECT_TRUE(writePicture(picture, path).ok());
    QImageReader reader(path);
    return reader.read();
}

struct FormatCase {
    const char* szName;
    const char* szSuffix;
    double dUnitsPerPixel;
    int nDotsPerMetreBack;  // what the file can hold: JPEG rounds to whole dots per inch or centimetre
};

// JPEG keeps its density in 16 bits, at most 65535. At 2.54 um per pixel that is 10000 dots per
// inch, which fits and reads back as 393700 per metre. At 0.2 um it would be 127000 per inch, too
// many, but 50000 per centimetre fits and gives back exactly 5000000.
const FormatCase kFormats[] = {
    {"Png", "png", 0.2, 5000000},
    {"JpegInDotsPerInch", "jpg", 2.54, 393700},
    {"JpegBeyondDotsPerInch", "jpg", 0.2, 5000000},
};

std::ostream& operator<<(std::ostream& os, const FormatCase& c)
{
    return os << c.szName;
}

class PictureScaleFile : public ::testing::TestWithParam<FormatCase> {};

TEST_P(PictureScaleFile, DensityAndTextsSurviveTheFile)
{
    QTemporaryDir dir;
    QImage picture = TestPicture();
    applyPictureScale(picture, Scale(GetParam().dUnitsPerPixel, "um"));
    const QImage read = WrittenAndRead(picture, dir.filePath(QStringLiteral("scaled.") + GetParam().szSuffix));
    ASSERT_FALSE(read.isNull());
    EXPECT_EQ(read.size(), picture.size());
    EXPECT_EQ(read.dotsPerMeterX(), GetParam().nDotsPerMetreBack);
    EXPECT_EQ(read.dotsPerMeterY(), GetParam().nDotsPerMetreBack);
    EXPECT_EQ(read.text(QString::fromLatin1(kScaleUnitsPerPixelKey)), QString::number(GetParam().dUnitsPerPixel));
    EXPECT_EQ(read.text(QString::fromLatin1(kScaleUnitKey)), QStringLiteral("um"));
    EXPECT_EQ(read.text(QString::fromLatin1(kScaleMagnificationKey)), QStringLiteral("X40"));
}

INSTANTIATE_TEST_SUITE_P(Formats, PictureScaleFile, ::testing::ValuesIn(kFormats),
                         [](const auto& info) { return std::string(info.param.szName); });

TEST(PictureScale, UncalibratedPictureCarriesNoScale)
{
    QTemporaryDir dir;
    QImage picture = TestPicture();
    // Taken before the scale is applied, so it keeps the density the picture started with,
    // whatever happens to the other copy.
    const QImage plain = picture;
    applyPictureScale(picture, Scale(0.0, "um"));
    const QImage read = WrittenAndRead(picture, dir.filePath(QStringLiteral("plain.png")));
    EXPECT_TRUE(read.textKeys().isEmpty());
    EXPECT_EQ(read.dotsPerMeterX(), plain.dotsPerMeterX());
}

TEST(PictureScale, InchScaleGivesTextsButKeepsTheDensity)
{
    QImage picture = TestPicture();
    const int plainDensity = picture.dotsPerMeterX();
    // The unit has no metric density, so only the text entries may change; the density stays at
    // the value read above.
    applyPictureScale(picture, Scale(0.001, "inch"));
    EXPECT_EQ(picture.dotsPerMeterX(), plainDensity);
    EXPECT_EQ(picture.text(QString::fromLatin1(kScaleUnitKey)), QStringLiteral("inch"));
}

TEST(PictureScale, SnapshotsCarryTheScaleOfTheirSource)
{
    QTemporaryDir dir;
    const QString folder = dir.path() + QLatin1Char('/');
    // The source stays set until it is replaced, so IMG1 is written with it and IMG2 after it is
    // cleared. Leaving it set would also stamp the snapshots of later tests. At 0.25 um per pixel
    // the density is 4000000 per metre.
    setSnapshotScaleSource([] { return Scale(0.25, "um"); });
    const PictureWrite scaled = writeNewPicture(TestPicture(), folder, QStringLiteral("IMG1"), QStringLiteral(".png"));
    setSnapshotScaleSource({});
    const PictureWrite plain = writeNewPicture(TestPicture(), folder, QStringLiteral("IMG2"), QStringLiteral(".png"));
    ASSERT_TRUE(scaled.ok() && plain.ok());
    const QImage scaledRead(folder + scaled.name + QStringLiteral(".png"));
    const QImage plainRead(folder + plain.name + QStringLiteral(".png"));
    EXPECT_EQ(scaledRead.dotsPerMeterX(), 4000000);
    EXPECT_EQ(scaledRead.text(QString::fromLatin1(kScaleMagnificationKey)), QStringLiteral("X40"));
    EXPECT_TRUE(plainRead.text(QString::fromLatin1(kScaleUnitKey)).isEmpty());
}

// What another image program makes of the files: ImageMagick's own readers.
QString Identified(const QString& path)
{
    QProcess identify;
    identify.start(QStringLiteral("identify"),
                   {QStringLiteral("-format"), QStringLiteral("%x %y %U|%c|%[UnitsPerPixel]"), path});
    identify.waitForFinished();
    return QString::fromUtf8(identify.readAllStandardOutput()).simplified();
}

TEST(PictureScale, AnotherImageProgramReadsTheScale)
{
    if (QStandardPaths::findExecutable(QStringLiteral("identify")).isEmpty())
        GTEST_SKIP() << "ImageMagick's identify is not installed";
    QTemporaryDir dir;
    QImage picture = TestPicture();
    applyPictureScale(picture, Scale(0.2, "um"));
    const QString png = dir.filePath(QStringLiteral("scaled.png"));
    const QString jpg = dir.filePath(QStringLiteral("scaled.jpg"));
    ASSERT_TRUE(writePicture(picture, png).ok());
    ASSERT_TRUE(writePicture(picture, jpg).ok());
    // 0.2 um per pixel is 5000000 dots per metre, or 50000 per centimetre. The PNG exposes the
    // text as a property and has no comment, hence the empty middle part; in the JPEG the texts
    // are found as "key: value" in the output.
    EXPECT_EQ(Identified(png), QStringLiteral("50000 50000 PixelsPerCentimeter||0.2"));
    EXPECT_TRUE(Identified(jpg).startsWith(QStringLiteral("50000 50000 PixelsPerCentimeter|"))) << Identified(jpg).toStdString();
    EXPECT_TRUE(Identified(jpg).contains(QStringLiteral("UnitsPerPixel: 0.2"))) << Identified(jpg).toStdString();
}

} // namespace
