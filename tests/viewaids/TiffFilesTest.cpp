// TIFF pictures: ImageJ's calibration as another reader (tifffile) sees it, and the scale
// Korvex gets back from its own files.
#include "PictureScale.h"
#include "SnapshotFiles.h"
#include "TiffFiles.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>

namespace {

// Debian's tifffile lives with the system's interpreter, whatever else is first on PATH.
QString systemPython()
{
    return QFile::exists(QStringLiteral("/usr/bin/python3")) ? QStringLiteral("/usr/bin/python3")
                                                             : QStringLiteral("python3");
}

// What tifffile reads: ImageJ's unit, the resolution tags and the shape.
QJsonObject readWithTifffile(const QString& path)
{
    // The path is passed as an argument, not pasted into the script, so it needs no quoting. A
    // missing resolution tag reads as 0/1 and ends up as 0.0. The array is indexed by row and then
    // column, so [3, 5] is the pixel at x 5, y 3.
    const QString script = QStringLiteral(R"(
import json, sys, tifffile
with tifffile.TiffFile(sys.argv[1]) as tif:
    page = tif.pages[0]
    tags = page.tags
    def tag(name, missing):
        found = tags.get(name)
        return found.value if found is not None else missing
    x = tag('XResolution', (0, 1))
    y = tag('YResolution', (0, 1))
    print(json.dumps({
        'imagej': tif.is_imagej,
        'unit': (tif.imagej_metadata or {}).get('unit', ''),
        'xres': x[0] / x[1], 'yres': y[0] / y[1],
        'resunit': int(tag('ResolutionUnit', 0)),
        'shape': list(page.shape),
        'pixel': [int(v) for v in page.asarray()[3, 5]],
    }))
)");
    QProcess python;
    python.start(systemPython(), {QStringLiteral("-c"), script, path});
    // A failed start, a timeout after 30 seconds or a Python error is recorded as a test failure.
    // The caller then gets an empty object, whose fields read as false, zero or empty. ASSERT
    // macros cannot be used here because the function returns a value.
    if (!python.waitForFinished(30000) || python.exitCode() != 0) {
        ADD_FAILURE() << python.readAllStandardError().toStdString();
        return {};
    }
    return QJsonDocument::fromJson(python.readAllStandardOutput()).object();
}

// Width and height differ, and the one odd pixel has three different channels away from the
// diagonal. Swapped axes or swapped colours therefore show up in the comparisons.
QImage testPicture()
{
    QImage picture(40, 30, QImage::Format_RGB32);
    picture.fill(qRgb(30, 60, 90));
    picture.setPixel(5, 3, qRgb(200, 100, 50));
    return picture;
}

// One calibration from both ends: unitsPerPixel and unit go in, imageJUnit and pixelsPerUnit are
// expected in the file. The second number is the inverse of the first, so 0.3125 um per pixel
// becomes 3.2 pixels per micron.
struct TiffCase {
    const char* name;
    double unitsPerPixel;
    const char* unit;
    const char* imageJUnit;
    double pixelsPerUnit;
};

// Failure messages show the case by this name.
std::ostream& operator<<(std::ostream& out, const TiffCase& c)
{
    return out << c.name;
}

const TiffCase kCases[] = {
    {"Micrometres", 0.25, "um", "micron", 4.0},
    {"OddMicrometres", 0.3125, "um", "micron", 3.2},
    {"Millimetres", 0.004, "mm", "mm", 250.0},
    {"Inches", 0.0005, "inch", "inch", 2000.0},
};

class TiffCalibration : public ::testing::TestWithParam<TiffCase> {
protected:
    // Attaches the scale to the test picture before writing it, since the writer is given just the
    // picture and the path. The file lives as long as the fixture's temporary folder.
    QString written(const PictureScale& scale)
    {
        QImage picture = testPicture();
        applyPictureScale(picture, scale);
        const QString path = m_folder.filePath(QStringLiteral("picture.tif"));
        const PictureWrite result = writePicture(picture, path);
        EXPECT_TRUE(result.ok()) << result.error.toStdString();
        return path;
    }
    QTemporaryDir m_folder;
};

// Looks at the file through an independent reader, so an error shared by Korvex's own writer and
// reader cannot cancel itself out.
TEST_P(TiffCalibration, TifffileSeesImageJUnitAndPixelsPerUnit)
{
    const TiffCase& c = GetParam();
    const QJsonObject file = readWithTifffile(written({c.unitsPerPixel, QString::fromLatin1(c.unit), "X40"}));
    EXPECT_TRUE(file[QStringLiteral("imagej")].toBool());
    EXPECT_EQ(file[QStringLiteral("unit")].toString(), QString::fromLatin1(c.imageJUnit));
    // TIFF stores a resolution as a fraction of two 32-bit integers, so the value is compared with
    // a small relative tolerance.
    EXPECT_NEAR(file[QStringLiteral("xres")].toDouble(), c.pixelsPerUnit, c.pixelsPerUnit * 1e-6);
    EXPECT_NEAR(file[QStringLiteral("yres")].toDouble(), c.pixelsPerUnit, c.pixelsPerUnit * 1e-6);
    EXPECT_EQ(file[QStringLiteral("resunit")].toInt(), 1) << "ImageJ's calibration needs no resolution unit";
    // The shape is rows, columns, channels: 30 high, 40 wide, and three channels without alpha.
    EXPECT_EQ(file[QStringLiteral("shape")].toArray(), (QJsonArray{30, 40, 3}));
    EXPECT_EQ(file[QStringLiteral("pixel")].toArray(), (QJsonArray{200, 100, 50}));
}

TEST_P(TiffCalibration, KorvexReadsItsScaleAndPixelsBack)
{
    const TiffCase& c = GetParam();
    const QImage back = readPicture(written({c.unitsPerPixel, QString::fromLatin1(c.unit), "X40"}));
    ASSERT_FALSE(back.isNull());
    // QImage equality also compares the format, so the picture read back is converted to RGB32
    // first.
    EXPECT_EQ(back.convertToFormat(QImage::Format_RGB32), testPicture());
    const PictureScale scale = pictureScaleOfTexts(back);
    // Allows a difference of a few last binary digits, far tighter than the 1e-6 granted to the
    // resolution tags in the test above.
    EXPECT_DOUBLE_EQ(scale.unitsPerPixel, c.unitsPerPixel);
    EXPECT_EQ(scale.unit, QString::fromLatin1(c.unit));
    EXPECT_EQ(scale.magnification, QStringLiteral("X40"));
}

INSTANTIATE_TEST_SUITE_P(Units, TiffCalibration, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The picture is written without applyPictureScale. tifffile must then find no ImageJ description
// and a resolution of 0.0, and Korvex must not invent a scale when it reads the file.
TEST(TiffFiles, UncalibratedPictureHasNoScaleEitherWay)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("plain.tif"));
    ASSERT_TRUE(writePicture(testPicture(), path).ok());
    const QJsonObject file = readWithTifffile(path);
    EXPECT_FALSE(file[QStringLiteral("imagej")].toBool());
    EXPECT_EQ(file[QStringLiteral("xres")].toDouble(), 0.0) << "no resolution claimed";
    EXPECT_FALSE(pictureScaleOfTexts(readPicture(path)).isKnown());
}

// A file ImageJ calibrated itself: only its unit and resolution, none of our texts.
TEST(TiffFiles, ScaleOfAnImageJFileComesFromItsUnitAndResolution)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("imagej.tif"));
    // 2.5 pixels per micron must come back inverted, as 0.4 um per pixel, with ImageJ's "micron"
    // turned into Korvex's "um".
    const QString script = QStringLiteral(
        "import sys, numpy, tifffile\n"
        "tifffile.imwrite(sys.argv[1], numpy.zeros((8, 8), 'uint8'), imagej=True, resolution=(2.5, 2.5),"
        " metadata={'unit': 'micron'})\n");
    QProcess python;
    python.start(systemPython(), {QStringLiteral("-c"), script, path});
    ASSERT_TRUE(python.waitForFinished(30000) && python.exitCode() == 0) << python.readAllStandardError().toStdString();
    const PictureScale scale = pictureScaleOfTexts(readPicture(path));
    EXPECT_DOUBLE_EQ(scale.unitsPerPixel, 0.4);
    EXPECT_EQ(scale.unit, QStringLiteral("um"));
}

TEST(TiffFiles, AlphaSurvivesTheRoundTrip)
{
    QTemporaryDir folder;
    // This format keeps colour and alpha apart. The exact comparison below thus also fails if the
    // colours come back multiplied by the alpha of 128.
    QImage picture(6, 4, QImage::Format_ARGB32);
    picture.fill(qRgba(10, 20, 30, 128));
    const QString path = folder.filePath(QStringLiteral("alpha.tif"));
    ASSERT_TRUE(writePicture(picture, path).ok());
    const QImage back = readPicture(path);
    ASSERT_TRUE(back.hasAlphaChannel());
    EXPECT_EQ(back.pixel(2, 2), qRgba(10, 20, 30, 128));
}

TEST(TiffFiles, UnreadableFileGivesNullPicture)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("broken.tif"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The length is given because the text contains a zero byte, at which a plain C string would
    // end. The first four bytes are a valid little-endian TIFF signature, so the damage starts
    // after it.
    file.write("II*\0garbage", 11);
    // Closing flushes the bytes to disk before the file is read by name.
    file.close();
    EXPECT_TRUE(readPicture(path).isNull());
    // A file that does not exist gives the same null picture as a damaged one.
    EXPECT_TRUE(readPicture(folder.filePath(QStringLiteral("missing.tif"))).isNull());
}

} // namespace
