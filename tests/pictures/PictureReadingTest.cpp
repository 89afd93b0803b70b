// Pictures are sized up from their header before any pixel is decoded.
#include "PictureReading.h"
#include "ProcessMemory.h"
#include "SettingsFixture.h"
#include "SettingsStore.h"

#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>


namespace {

QByteArray bigEndian32(quint32 value)
{
    QByteArray bytes(4, '\0');
    qToBigEndian(value, bytes.data());
    return bytes;
}

quint32 crc32(const QByteArray& bytes)
{
    quint32 crc = 0xFFFFFFFFu;
    for (const char byte : bytes) {
        crc ^= quint8(byte);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

QByteArray pngChunk(const QByteArray& type, const QByteArray& data)
{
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
    qToLittleEndian<quint32>(54, bmp.data() + 10);
    qToLittleEndian<quint32>(40, bmp.data() + 14);
    qToLittleEndian<qint32>(width, bmp.data() + 18);
    qToLittleEndian<qint32>(height, bmp.data() + 22);
    qToLittleEndian<quint16>(1, bmp.data() + 26);
    qToLittleEndian<quint16>(32, bmp.data() + 28);
    return bmp;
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
    QString writePicture(const QString& name, QSize size)
    {
        QImage picture(size, QImage::Format_RGB32);
        picture.fill(Qt::darkGreen);
        const QString path = m_dir.path() + "/" + name;
        EXPECT_TRUE(picture.save(path));
        return path;
    }
    QTemporaryDir m_dir;
};

} // namespace

TEST_F(PictureReadingTest, PicturesAboveTheLimitAreRefusedFromTheirHeaderAlone)
{
    const qint64 peakBefore = peakResidentKb();
    using Outcome = PictureRead::Outcome;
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
        {writePicture("wide.png", {16385, 2}), Outcome::TooLarge, {16385, 2}},
        {writePicture("widest.png", {16384, 2}), Outcome::Read, {16384, 2}},
        {write("empty.png", {}), Outcome::Unreadable, {}},
        {write("notes.png", "just some text\n"), Outcome::Unreadable, {}},
    };
    for (const auto& c : cases) {
        const PictureRead read = readPictureWithin(c.path, PictureLimit::fromSettings());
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
        g_pSettings->setValue("MaxPictureSide", c.side);
        g_pSettings->setValue("MaxPictureMegapixels", c.megapixels);
        const PictureLimit limit = PictureLimit::fromSettings();
        EXPECT_EQ(limit.maxSide, c.expectedSide) << c.side;
        EXPECT_EQ(limit.maxMegapixels, c.expectedMegapixels) << c.megapixels;
        EXPECT_EQ(g_pSettings->value("MaxPictureSide").toInt(), c.expectedSide) << "written back";
    }
    EXPECT_EQ(readPictureWithin(writePicture("small.png", {101, 3}), PictureLimit::fromSettings()).outcome,
              PictureRead::Outcome::Read);
    g_pSettings->setValue("MaxPictureSide", 100);
    EXPECT_EQ(readPictureWithin(writePicture("over.png", {101, 3}), PictureLimit::fromSettings()).outcome,
              PictureRead::Outcome::TooLarge);
}
