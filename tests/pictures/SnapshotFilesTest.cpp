/*
 * Checks how snapshot files are named and how pictures reach the disk. The naming tests compare
 * fixed local times with the expected text, while the write tests save generated patterns into a
 * temporary folder and decode the files again, so a mix-up between pictures shows in the pixels.
 * writeNewPicture has to step aside when a name is taken, whereas writePicture has to replace the
 * file at its path. Both are also run inside a FileSizeLimit scope that makes the write fail, and
 * the folder is examined once that scope has ended.
 */
#include "FileSizeLimit.h"
#include "SnapshotFiles.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>


namespace {

QDateTime localTime(int year, int month, int day, int hour, int minute, int second, int msec)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute, second, msec));
}

// A picture whose every pixel tells where it is, so a decoded file shows which picture it holds.
QImage patternPicture(int seed, int width = 64, int height = 48)
{
    QImage picture(width, height, QImage::Format_RGB32);
    // The seed shifts all three channels, so patterns with seeds 1 and 2 differ at each pixel.
    // With seed 7 the red value at x = 40 is 40 * 4 + 7 = 167.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            picture.setPixel(x, y, qRgb((x * 4 + seed) % 256, (y * 5 + seed) % 256, (x * y + seed) % 256));
    return picture;
}

bool samePixels(const QImage& a, const QImage& b)
{
    // QImage equality also compares the pixel format, and a decoder may choose another one than
    // RGB32, so both sides are converted first.
    return a.convertToFormat(QImage::Format_RGB32) == b.convertToFormat(QImage::Format_RGB32);
}

struct NameCase {
    QDateTime time;
    const char* expected;
};

} // namespace

TEST(PicturesNaming, NameIsImgWithTwoDigitFieldsAndBareMilliseconds)
{
    // Year to second take two digits each, but the milliseconds are not padded: 0 adds one digit,
    // 42 two and 999 three, so names are 16 to 18 characters long.
    const NameCase cases[] = {
        {localTime(2024, 3, 5, 14, 7, 9, 0), "IMG2403051407090"},
        {localTime(2024, 1, 2, 9, 5, 3, 42), "IMG24010209050342"},
        {localTime(2031, 12, 31, 23, 59, 59, 999), "IMG311231235959999"},
        {localTime(2009, 7, 1, 0, 0, 0, 5), "IMG0907010000005"},
    };
    for (const NameCase& c : cases)
        EXPECT_EQ(snapshotName(c.time), QString::fromLatin1(c.expected));
}

TEST(PicturesNaming, ExtensionFollowsFormatSetting)
{
    EXPECT_EQ(snapshotExtension(0), ".bmp");
    EXPECT_EQ(snapshotExtension(1), ".png");
    EXPECT_EQ(snapshotExtension(2), ".jpg");
    EXPECT_EQ(snapshotExtension(3), ".tif");
    // An index outside 0 to 3 gives an empty extension, which writeNewPicture has to refuse with
    // an error.
    EXPECT_EQ(snapshotExtension(4), "");
    EXPECT_EQ(snapshotExtension(-1), "");
}

TEST(PicturesNaming, InjectedClockNamesUntilSystemClockIsBack)
{
    const QDateTime fixed = localTime(2024, 3, 5, 14, 7, 9, 0);
    // The replacement clock stays in force after this call, so the test has to hand back an empty
    // function to let later callers see the system time again.
    setSnapshotClock([fixed] { return fixed; });
    EXPECT_EQ(snapshotTime(), fixed);
    setSnapshotClock({});
    EXPECT_NE(snapshotTime(), fixed);
}

TEST(PicturesSnapshotWrite, WritesDecodablePictureInEachFormat)
{
    QTemporaryDir folder;
    const QString dir = folder.path() + "/";
    const QImage picture = patternPicture(7);
    // Covers .bmp, .png and .jpg; index 3, .tif, is not written here.
    for (int format : {0, 1, 2}) {
        const PictureWrite result = writeNewPicture(picture, dir, "IMG2403051407090", snapshotExtension(format));
        ASSERT_TRUE(result.ok()) << result.error.toStdString();
        EXPECT_EQ(result.name, "IMG2403051407090");
        // A file that cannot be decoded gives a null image of size 0 x 0, so the size check below
        // ends the test before any pixel is read.
        const QImage decoded(dir + result.name + snapshotExtension(format));
        ASSERT_EQ(decoded.size(), picture.size()) << format;
        // JPEG changes pixel values, so one sample has to do: red at (40, 20) is 167 and may come
        // back as 143 to 191.
        if (format == 2)
            EXPECT_NEAR(qRed(decoded.pixel(40, 20)), qRed(picture.pixel(40, 20)), 24) << "JPEG is lossy";
        else
            EXPECT_TRUE(samePixels(decoded, picture)) << format;
    }
}

TEST(PicturesSnapshotWrite, TakenNameGetsSmallestFreeSuffixAndKeepsEarlierFile)
{
    QTemporaryDir folder;
    const QString dir = folder.path() + "/";
    const QImage first = patternPicture(1), second = patternPicture(2), third = patternPicture(3);
    // The returned name has no extension; the caller joins folder, name and extension to reach the
    // file.
    EXPECT_EQ(writeNewPicture(first, dir, "IMG2403051407090", ".png").name, "IMG2403051407090");
    EXPECT_EQ(writeNewPicture(second, dir, "IMG2403051407090", ".png").name, "IMG2403051407090_1");
    EXPECT_EQ(writeNewPicture(third, dir, "IMG2403051407090", ".png").name, "IMG2403051407090_2");
    EXPECT_EQ(writeNewPicture(first, dir, "IMG2403051407090", ".bmp").name, "IMG2403051407090")
        << "another extension is another file";

    // Read back only after all the writes, so a later picture written over an earlier one would be
    // noticed.
    EXPECT_TRUE(samePixels(QImage(dir + "IMG2403051407090.png"), first));
    EXPECT_TRUE(samePixels(QImage(dir + "IMG2403051407090_1.png"), second));
    EXPECT_TRUE(samePixels(QImage(dir + "IMG2403051407090_2.png"), third));
}

TEST(PicturesSnapshotWrite, FailedWriteTellsWhyAndLeavesNothing)
{
    QTemporaryDir folder;
    const QString dir = folder.path() + "/";
    QFile plainFile(dir + "notAFolder");
    ASSERT_TRUE(plainFile.open(QIODevice::WriteOnly));
    // The empty file stays on disk and plays the folder in the last case.
    plainFile.close();

    struct FailCase {
        const char* what;
        QString folder;
        QString extension;
    };
    const FailCase cases[] = {
        {"no extension", dir, ""},
        {"unknown extension", dir, ".txt"},
        {"missing folder", dir + "gone/", ".png"},
        {"folder is a file", dir + "notAFolder/", ".png"},
    };
    for (const FailCase& c : cases) {
        const PictureWrite result = writeNewPicture(patternPicture(1), c.folder, "IMG1", c.extension);
        EXPECT_FALSE(result.ok()) << c.what;
        EXPECT_FALSE(result.error.isEmpty()) << c.what;
    }
    // Directories are listed too, so creating the missing folder would fail the test just as a
    // leftover picture would.
    EXPECT_EQ(QDir(dir).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot), QStringList{"notAFolder"});
}

TEST(PicturesSnapshotWrite, FullDiskFailsAndRemovesPartialFile)
{
    QTemporaryDir folder;
    const QString dir = folder.path() + "/";
    const QImage large = patternPicture(9, 400, 300);
    PictureWrite result;
    {
        // 400 x 300 pixels are 120000, far too many for a BMP within this limit. The block ends
        // the limit before the checks run.
        FileSizeLimit limit(2000);
        result = writeNewPicture(large, dir, "IMG1", ".bmp");
    }
    EXPECT_FALSE(result.ok());
    EXPECT_FALSE(QFile::exists(dir + "IMG1.bmp"));
}

TEST(PicturesSaveFile, ReplacesFileWithNewPicture)
{
    QTemporaryDir folder;
    const QString path = folder.path() + "/measured.png";
    ASSERT_TRUE(writePicture(patternPicture(1), path).ok());
    const PictureWrite result = writePicture(patternPicture(2), path);
    ASSERT_TRUE(result.ok()) << result.error.toStdString();
    // Here the name includes the suffix, unlike the one writeNewPicture returns.
    EXPECT_EQ(result.name, "measured.png");
    EXPECT_TRUE(samePixels(QImage(path), patternPicture(2)));
}

TEST(PicturesSaveFile, FailedSaveKeepsExistingFile)
{
    QTemporaryDir folder;
    const QString path = folder.path() + "/measured.bmp";
    // Written before the limit exists, so there is a good file that the failing save could damage.
    ASSERT_TRUE(writePicture(patternPicture(1), path).ok());
    PictureWrite result;
    {
        FileSizeLimit limit(2000);
        result = writePicture(patternPicture(2, 400, 300), path);
    }
    EXPECT_FALSE(result.ok());
    EXPECT_TRUE(samePixels(QImage(path), patternPicture(1))) << "the earlier picture survives";
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList{"measured.bmp"}) << "no temporary file stays";
}

TEST(PicturesSaveFile, UnknownSuffixOrMissingFolderIsReported)
{
    QTemporaryDir folder;
    for (const QString& path : {folder.path() + "/notes.txt", folder.path() + "/noSuffix", folder.path() + "/gone/a.png"}) {
        const PictureWrite result = writePicture(patternPicture(1), path);
        EXPECT_FALSE(result.ok()) << path.toStdString();
        EXPECT_FALSE(QFile::exists(path)) << path.toStdString();
    }
}
