// Pictures are sized up from their header before any pixel is decoded.
#include "PictureReading.h"
#include "ProcessMemory.h"
#include "SettingsFixture.h"
#include "SettingsStore.h"
#include "TiffFiles.h"

#include <QColor>
#include <QFile>
#include <QFileInfo>
#include <QImageWriter>
#include <QSettings>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>
#include <tiffio.h>

#include <iterator>
#include <vector>


namespace {

QByteArray bigEndian32(quint32 value)
{
    QByteArray bytes(4, '\0');
    qToBigEndian(value, bytes.data());
    return bytes;
}

// The CRC-32 that PNG puts after each chunk, worked out a bit at a time. A decoder can check it,
// so with a wrong sum the test files could be refused as damaged and not for their size.
quint32 crc32(const QByteArray& bytes)
{
    quint32 crc = 0xFFFFFFFFu;
    for (const char byte : bytes) {
        // The cast keeps a byte such as 0x89 from being sign-extended to 0xFFFFFF89 where char is
        // signed, which would spoil the upper bits of the sum.
        crc ^= quint8(byte);
        // 0 minus the low bit is all ones when the bit is set and zero when it is not, so the
        // polynomial is mixed in for set bits alone, without a branch.
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

QByteArray pngChunk(const QByteArray& type, const QByteArray& data)
{
    // The length counts the data alone, while the checksum covers type and data. The 13-byte
    // header thus makes a chunk of 4 + 4 + 13 + 4 = 25 bytes.
    return bigEndian32(quint32(data.size())) + type + data + bigEndian32(crc32(type + data));
}

// A PNG whose header claims width x height and whose pixel data is cut short: any
// attempt to decode it costs width x height x 4 bytes before failing.
QByteArray pngHeaderOnly(quint32 width, quint32 height)
{
    const QByteArray header = bigEndian32(width) + bigEndian32(height) + QByteArray::fromHex("0806000000");
    return QByteArray::fromHex("89504e470d0a1a0a") + pngChunk("IHDR", header)
           + pngChunk("IDAT", QByteArray::fromHex("789c63"));
}

// A BMP header of width x height at 32 bits a pixel, without its pixels.
QByteArray bmpHeaderOnly(qint32 width, qint32 height)
{
    QByteArray bmp(54, '\0');
    bmp[0] = 'B';
    bmp[1] = 'M';
    // The pixels would start at byte 54, after a 14-byte file header and the 40-byte header whose
    // size is set next. Bytes that are not set here stay zero.
    qToLittleEndian<quint32>(54, bmp.data() + 10);
    qToLittleEndian<quint32>(40, bmp.data() + 14);
    qToLittleEndian<qint32>(width, bmp.data() + 18);
    qToLittleEndian<qint32>(height, bmp.data() + 22);
    qToLittleEndian<quint16>(1, bmp.data() + 26);
    qToLittleEndian<quint16>(32, bmp.data() + 28);
    return bmp;
}

// A TIFF header of width x height grey pixels whose one strip holds a single byte.
QByteArray tiffHeaderOnly(quint32 width, quint32 height)
{
    const struct {
        quint16 tag, type;
        quint32 value;
    } entries[] = {
        {256, 4, width}, {257, 4, height}, {258, 3, 8}, {259, 3, 1}, {262, 3, 1},
        {273, 4, 8}, {277, 3, 1}, {278, 4, height}, {279, 4, 1},
    };
    // The length is given because the text ends in a zero byte that a plain conversion would drop.
    // With the four bytes added next the header is 8 bytes long, so the pixel byte sits at offset
    // 8 and the directory at 9.
    QByteArray tiff("II*\0", 4);
    tiff += QByteArray(4, '\0');
    qToLittleEndian<quint32>(9, tiff.data() + 4); // the directory follows the one pixel byte
    tiff += '\x80';
    // A two-byte count, 12 bytes an entry and four closing bytes, here 2 + 9 x 12 + 4 = 114. The
    // closing bytes stay zero, which says that no further directory follows.
    QByteArray directory(2 + int(std::size(entries)) * 12 + 4, '\0');
    qToLittleEndian<quint16>(quint16(std::size(entries)), directory.data());
    char* entry = directory.data() + 2;
    for (const auto& e : entries) {
        qToLittleEndian<quint16>(e.tag, entry);
        qToLittleEndian<quint16>(e.type, entry + 2);
        qToLittleEndian<quint32>(1, entry + 4);
        if (e.type == 3)
            qToLittleEndian<quint16>(quint16(e.value), entry + 8);
        else
            qToLittleEndian<quint32>(e.value, entry + 8);
        entry += 12;
    }
    return tiff + directory;
}

// A uniform RGB TIFF written a row at a time, so that even a huge one costs one row of memory.
void writeUniformTiff(const QString& path, QSize size, QRgb colour)
{
    TIFF* tiff = TIFFOpen(QFile::encodeName(path).constData(), "w");
    ASSERT_NE(tiff, nullptr);
    // The layout has to be set before the first row is written, since libtiff fixes it at that
    // point. The deflate level belongs to the codec, so it can be set only after the compression
    // has been chosen.
    TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, uint32_t(size.width()));
    TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, uint32_t(size.height()));
    TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, 3);
    TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tiff, TIFFTAG_COMPRESSION, COMPRESSION_ADOBE_DEFLATE);
    TIFFSetField(tiff, TIFFTAG_ZIPQUALITY, 1);
    TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, 64);
    std::vector<uint8_t> row;
    for (int x = 0; x < size.width(); ++x)
        row.insert(row.end(), {uint8_t(qRed(colour)), uint8_t(qGreen(colour)), uint8_t(qBlue(colour))});
    // The same row buffer serves for each line. Lines go in ascending order, as libtiff cannot
    // write compressed rows at random. A failed ASSERT leaves just this function, so the caller
    // carries on.
    for (int y = 0; y < size.height(); ++y)
        ASSERT_EQ(TIFFWriteScanline(tiff, row.data(), uint32_t(y), 0), 1);
    TIFFClose(tiff);
}

class PictureReadingTest : public SettingsFixture {
protected:
    QString write(const QString& name, const QByteArray& bytes)
    {
        const QString path = m_dir.path() + "/" + name;
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }
    // TIFF goes through libtiff a row at a time, other formats through a QImage that holds the
    // whole picture, so a 9000 x 9000 PNG already costs 324 MB here, before it is read.
    QString writePicture(const QString& name, QSize size)
    {
        const QString path = m_dir.path() + "/" + name;
        if (isTiffSuffix(QFileInfo(path).suffix())) {
            writeUniformTiff(path, size, QColor(Qt::darkGreen).rgb());
            return path;
        }
        QImage picture(size, QImage::Format_RGB32);
        picture.fill(Qt::darkGreen);
        QImageWriter writer(path);
        writer.setCompression(1); // uniform rows pack well even at the fastest level
        EXPECT_TRUE(writer.write(picture));
        return path;
    }
    QTemporaryDir m_dir;
};

} // namespace

TEST_F(PictureReadingTest, PicturesAboveTheLimitAreRefusedFromTheirHeaderAlone)
{
    // Taken before the cases are set up, so the growth checked at the end includes writing the
    // files. The real pictures are two rows high and stay small: 16385 x 2 pixels at 4 bytes is
    // about 128 KB.
    const qint64 peakBefore = peakResidentKb();
    using Outcome = PictureRead::Outcome;
    // The pairs at 16384 and 16385 pixels pin down the side limit exactly. A refused picture still
    // reports the size from its header; an unreadable one reports a default QSize, which is -1 x
    // -1.
    const struct {
        QString path;
        Outcome outcome;
        QSize size;
    } cases[] = {
        {write("huge.png", pngHeaderOnly(60000, 60000)), Outcome::TooLarge, {60000, 60000}},
        {write("square.png", pngHeaderOnly(20000, 20000)), Outcome::TooLarge, {20000, 20000}},
        {write("tall.bmp", bmpHeaderOnly(100, 16385)), Outcome::TooLarge, {100, 16385}},
        // 16000 x 12600 is within the sides but above 200 megapixels.
        {write("many.png", pngHeaderOnly(16000, 12600)), Outcome::TooLarge, {16000, 12600}},
        {write("huge.tif", tiffHeaderOnly(60000, 60000)), Outcome::TooLarge, {60000, 60000}},
        {writePicture("wide.tif", {16385, 2}), Outcome::TooLarge, {16385, 2}},
        {writePicture("widest.tif", {16384, 2}), Outcome::Read, {16384, 2}},
        {writePicture("wide.png", {16385, 2}), Outcome::TooLarge, {16385, 2}},
        {writePicture("widest.png", {16384, 2}), Outcome::Read, {16384, 2}},
        {write("empty.png", {}), Outcome::Unreadable, {}},
        {write("notes.png", "just some text\n"), Outcome::Unreadable, {}},
        {write("empty.tif", {}), Outcome::Unreadable, {}},
        {write("notes.tiff", "just some text\n"), Outcome::Unreadable, {}},
    };
    for (const auto& c : cases) {
        const PictureRead read = readPictureWithin(c.path, PictureLimit::fromSettings(settings()));
        EXPECT_EQ(read.outcome, c.outcome) << c.path.toStdString();
        EXPECT_EQ(read.size, c.size) << c.path.toStdString();
        EXPECT_EQ(read.picture.isNull(), c.outcome != Outcome::Read) << c.path.toStdString();
    }
    // Decoding the first picture alone would take 14 GB.
    EXPECT_LT(peakResidentKb() - peakBefore, 64 * 1024);
}

TEST_F(PictureReadingTest, LimitComesFromTheSettingsAndInvalidValuesAreReplaced)
{
    const struct {
        const char* side;
        const char* megapixels;
        int expectedSide, expectedMegapixels;
    } cases[] = {
        {"100", "1", 100, 1},
        {"-2147483648", "0", PictureLimit::kDefaultMaxSide, PictureLimit::kDefaultMaxMegapixels},
        {"lots", "1e99", PictureLimit::kDefaultMaxSide, PictureLimit::kDefaultMaxMegapixels},
    };
    for (const auto& c : cases) {
        settings().setValue("MaxPictureSide", c.side);
        settings().setValue("MaxPictureMegapixels", c.megapixels);
        const PictureLimit limit = PictureLimit::fromSettings(settings());
        EXPECT_EQ(limit.maxSide, c.expectedSide) << c.side;
        EXPECT_EQ(limit.maxMegapixels, c.expectedMegapixels) << c.megapixels;
        // The corrected side also replaces the bad entry in the store; text such as "lots" would
        // give 0 here.
        EXPECT_EQ(settings().value("MaxPictureSide").toInt(), c.expectedSide) << "written back";
    }
    // The last case has left the default side in the settings, so 101 pixels pass; with the side
    // set to 100 the same size is one pixel too wide.
    EXPECT_EQ(readPictureWithin(writePicture("small.png", {101, 3}), PictureLimit::fromSettings(settings())).outcome,
              PictureRead::Outcome::Read);
    settings().setValue("MaxPictureSide", 100);
    EXPECT_EQ(readPictureWithin(writePicture("over.png", {101, 3}), PictureLimit::fromSettings(settings())).outcome,
              PictureRead::Outcome::TooLarge);
}

// 9000 x 9000 is 324 MB decoded: above the image reader's own default cap of 256 MB,
// within ours.
TEST_F(PictureReadingTest, LargeAcceptedPicturesDecode)
{
    const QSize size(9000, 9000);
    for (const char* name : {"large.png", "large.tif"}) {
        const QString path = writePicture(name, size);
        const PictureRead read = readPictureWithin(path, PictureLimit::fromSettings(settings()));
        ASSERT_EQ(read.outcome, PictureRead::Outcome::Read) << name;
        EXPECT_EQ(read.picture.size(), size) << name;
        // First, middle and last pixel, so a picture that was decoded only in part shows up.
        for (const QPoint& at : {QPoint(0, 0), QPoint(4500, 4500), QPoint(8999, 8999)})
            EXPECT_EQ(read.picture.pixel(at), QColor(Qt::darkGreen).rgb()) << name;
        QFile::remove(path);
    }
}
