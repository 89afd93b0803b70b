/*
 * Carries a physical scale into and out of pictures. applyPictureScale stores it in a QImage as
 * density and texts, pictureScaleOfTexts reads the texts back, and encodePicture produces the
 * file's bytes. For JPEG those bytes are patched after encoding from the picture's density, so the
 * scale has to be applied before the picture is encoded.
 */
#include "PictureScale.h"

#include "TiffFiles.h"

#include <QBuffer>
#include <QImageWriter>

#include <algorithm>
#include <cmath>
#include <limits>

const char* const kScaleUnitsPerPixelKey = "UnitsPerPixel";
const char* const kScaleUnitKey = "Unit";
const char* const kScaleMagnificationKey = "Magnification";

namespace {

// Layout of the JFIF APP0 segment right after the start-of-image marker.
constexpr int kJfifSignatureAt = 6;
constexpr int kJfifUnitsAt = 13;
constexpr int kJfifDensityAt = 14;
constexpr char kJfifUnitsNone = 0;
constexpr char kJfifUnitsPerCentimetre = 2;
constexpr int kJfifMaxDensity = 0xFFFF;
constexpr double kInchesPerMetre = 100.0 / 2.54;

bool isJpeg(const QByteArray& format)
{
    return format == "jpg" || format == "jpeg";
}

// Requires at least 19 bytes, which covers the last density byte at offset 17, so writeJfifDensity
// can set its fields without checking the size again.
bool hasJfifHeader(const QByteArray& file)
{
    return file.size() > kJfifDensityAt + 4 && static_cast<unsigned char>(file[2]) == 0xFF &&
           static_cast<unsigned char>(file[3]) == 0xE0 && file.mid(kJfifSignatureAt, 5) == QByteArray("JFIF\0", 5);
}

// High byte first, as JPEG stores 16-bit numbers: 400 becomes 0x01 0x90.
void putDensityField(QByteArray& file, int at, int value)
{
    file[at] = static_cast<char>((value >> 8) & 0xFF);
    file[at + 1] = static_cast<char>(value & 0xFF);
}

bool fitsInDotsPerInch(const QImage& picture)
{
    const int maxDots = std::max(picture.dotsPerMeterX(), picture.dotsPerMeterY());
    return qRound(maxDots / kInchesPerMetre) <= kJfifMaxDensity;
}

// Qt writes dots per inch, which is right as long as the value fits its field.
void writeJfifDensity(QByteArray& file, const QImage& picture)
{
    if (!hasJfifHeader(file) || fitsInDotsPerInch(picture))
        return;
    // At 0.25 um per pixel the picture has 4000000 dots per metre: 101600 per inch overflows the
    // field, while 40000 per centimetre fits.
    const int xPerCm = qRound(picture.dotsPerMeterX() / 100.0);
    const int yPerCm = qRound(picture.dotsPerMeterY() / 100.0);
    const bool fits = xPerCm > 0 && yPerCm > 0 && xPerCm <= kJfifMaxDensity && yPerCm <= kJfifMaxDensity;
    // Without a density the fields say only that the pixels are square.
    file[kJfifUnitsAt] = fits ? kJfifUnitsPerCentimetre : kJfifUnitsNone;
    putDensityField(file, kJfifDensityAt, fits ? xPerCm : 1);
    putDensityField(file, kJfifDensityAt + 2, fits ? yPerCm : 1);
}

} // namespace

double PictureScale::metresPerUnit() const
{
    if (unit == QLatin1String("um"))
        return 1e-6;
    if (unit == QLatin1String("mm"))
        return 1e-3;
    if (unit == QLatin1String("cm"))
        return 1e-2;
    if (unit == QLatin1String("dm"))
        return 1e-1;
    // Inches and unknown units end here; dotsPerMetre then returns 0 and applyPictureScale writes
    // the texts but no density.
    return 0.0;
}

int PictureScale::dotsPerMetre() const
{
    const double metresPerPixel = unitsPerPixel * metresPerUnit();
    if (metresPerPixel <= 0.0)
        return 0;
    const double dots = std::round(1.0 / metresPerPixel);
    // Compared while still a double, because casting a value beyond int's range is undefined. 0.5
    // um per pixel gives 2000000.
    return dots > std::numeric_limits<int>::max() ? 0 : static_cast<int>(dots);
}

void applyPictureScale(QImage& picture, const PictureScale& scale)
{
    if (!scale.isKnown())
        return;
    if (const int dots = scale.dotsPerMetre(); dots > 0) {
        picture.setDotsPerMeterX(dots);
        picture.setDotsPerMeterY(dots);
    }
    picture.setText(QString::fromLatin1(kScaleUnitsPerPixelKey), QString::number(scale.unitsPerPixel, 'g', 10));
    picture.setText(QString::fromLatin1(kScaleUnitKey), scale.unit);
    picture.setText(QString::fromLatin1(kScaleMagnificationKey), scale.magnification);
}

PictureScale pictureScaleOfTexts(const QImage& picture)
{
    PictureScale scale{picture.text(QString::fromLatin1(kScaleUnitsPerPixelKey)).toDouble(),
                       picture.text(QString::fromLatin1(kScaleUnitKey)),
                       picture.text(QString::fromLatin1(kScaleMagnificationKey))};
    // A missing or unreadable number converts to 0 and so counts as unknown; a number without its
    // unit is dropped as well.
    if (!scale.isKnown() || scale.unit.isEmpty())
        return {};
    return scale;
}

QByteArray encodePicture(const QImage& picture, const QByteArray& format, QString* error)
{
    if (isTiffSuffix(QString::fromLatin1(format)))
        return encodeTiff(picture, error);
    QByteArray encoded;
    QBuffer buffer(&encoded);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    // encodeInto tells failure by a non-empty *error, so a writer that gives no reason still needs
    // a text here.
    if (!writer.write(picture)) {
        *error = writer.errorString().isEmpty() ? QStringLiteral("The picture could not be encoded")
                                                : writer.errorString();
        return {};
    }
    if (isJpeg(format))
        writeJfifDensity(encoded, picture);
    return encoded;
}
