/*
 * Encodes pictures as TIFF in memory and decodes TIFF files, carrying the physical scale both ways
 * in the description text and the resolution tags. Writing goes from encodeTiff() through
 * libtiff's client callbacks into a MemoryFile, while writePixels() sets the tags, then writes the
 * rows, then the directory. Reading opens the path, decodes with readPixels() and, while the file
 * is still open, has scaleOfTiff() work out the scale. Each opening gets its own error string
 * through reportingOptions(), and that string must outlive the TIFF handle.
 */
#include "TiffFiles.h"

#include "PictureScale.h"

#include <QFile>
#include <QLoggingCategory>

#include <tiffio.h>

#include <algorithm>
#include <cstdarg>
#include <climits>
#include <cstring>
#include <memory>
#include <utility>
#include <map>

Q_LOGGING_CATEGORY(lcTiff, "korvex.tiff")

namespace {

// The version ImageJ writes into its own files' descriptions; readers only look for the key.
const char* const kImageJVersion = "1.11a";

// ImageJ's names for the units it knows; micrometres are "micron" in plain ASCII.
const std::map<QString, QString>& imageJUnits()
{
    static const std::map<QString, QString> units{{QStringLiteral("um"), QStringLiteral("micron")},
                                                   {QStringLiteral("mm"), QStringLiteral("mm")},
                                                   {QStringLiteral("cm"), QStringLiteral("cm")},
                                                   {QStringLiteral("inch"), QStringLiteral("inch")},
                                                   {QStringLiteral("dm"), QStringLiteral("dm")}};
    return units;
}

QString unitOfImageJ(const QString& name)
{
    // Micrometres come in several spellings; the last one is the escape sequence written out as
    // plain characters, not the sign itself. A unit not known here gives an empty string, which
    // makes scaleOfTiff() report no scale.
    if (name == QLatin1String("micron") || name == QStringLiteral("µm") || name == QLatin1String("\\u00B5m"))
        return QStringLiteral("um");
    for (const auto& [unit, imageJ] : imageJUnits())
        if (imageJ == name)
            return unit;
    return {};
}

// An in-memory file for libtiff's client interface.
struct MemoryFile {
    QByteArray bytes;
    toff_t position = 0;
};

// encodeTiff() opens its MemoryFile for writing only, so there is nothing to hand back.
tmsize_t readNothing(thandle_t, void*, tmsize_t)
{
    return 0;
}

tmsize_t writeMemory(thandle_t handle, void* data, tmsize_t size)
{
    auto* file = static_cast<MemoryFile*>(handle);
    const qint64 end = qint64(file->position) + size;
    // Grows the buffer but never cuts it, because libtiff goes back to patch offsets it has
    // already written. Four bytes written at position 4 of a 1000-byte file end at 8: the size
    // stays 1000 and only the position moves.
    if (end > file->bytes.size())
        file->bytes.resize(int(end));
    std::memcpy(file->bytes.data() + file->position, data, size_t(size));
    file->position = toff_t(end);
    return size;
}

toff_t seekMemory(thandle_t handle, toff_t offset, int whence)
{
    auto* file = static_cast<MemoryFile*>(handle);
    // An offset counted backwards arrives wrapped, as toff_t is unsigned; the cast to qint64 below
    // makes it negative again. With 100 bytes held, SEEK_END and -8 give position 92.
    const qint64 base = whence == SEEK_CUR ? qint64(file->position) : whence == SEEK_END ? file->bytes.size() : 0;
    file->position = toff_t(base + qint64(offset));
    return file->position;
}

int closeMemory(thandle_t)
{
    // Nothing to release: the MemoryFile belongs to encodeTiff(), which takes the bytes out after
    // the close.
    return 0;
}

toff_t sizeOfMemory(thandle_t handle)
{
    return toff_t(static_cast<MemoryFile*>(handle)->bytes.size());
}

int noMapping(thandle_t, void**, toff_t*)
{
    // Zero says the file cannot be mapped, so libtiff keeps to the read, write and seek callbacks.
    return 0;
}

void noUnmapping(thandle_t, void*, toff_t) {}

// libtiff's messages go to the log; the last error becomes the reason the caller reports.
int collectError(TIFF*, void* user, const char* module, const char* format, va_list args)
{
    const QString message = QString::vasprintf(format, args);
    qCWarning(lcTiff) << module << message;
    *static_cast<QString*>(user) = message;
    // A nonzero result marks the message as handled, which keeps libtiff from also calling its
    // global handler.
    return 1;
}

int logWarning(TIFF*, void*, const char* module, const char* format, va_list args)
{
    qCDebug(lcTiff) << module << QString::vasprintf(format, args);
    return 1;
}

struct TiffCloser {
    void operator()(TIFF* tiff) const { TIFFClose(tiff); }
};
using TiffHandle = std::unique_ptr<TIFF, TiffCloser>;

struct OptionsDeleter {
    void operator()(TIFFOpenOptions* options) const { TIFFOpenOptionsFree(options); }
};

std::unique_ptr<TIFFOpenOptions, OptionsDeleter> reportingOptions(QString* error)
{
    std::unique_ptr<TIFFOpenOptions, OptionsDeleter> options(TIFFOpenOptionsAlloc());
    TIFFOpenOptionsSetErrorHandlerExtR(options.get(), collectError, error);
    TIFFOpenOptionsSetWarningHandlerExtR(options.get(), logWarning, nullptr);
    return options;
}

// Does nothing for a picture without a known scale, which then gets neither a description nor a
// resolution.
void setScaleTags(TIFF* tiff, const QImage& picture)
{
    const PictureScale scale = pictureScaleOfTexts(picture);
    if (!scale.isKnown())
        return;
    const QByteArray description = imageJDescription(picture);
    TIFFSetField(tiff, TIFFTAG_IMAGEDESCRIPTION, description.constData());
    // The tag holds the inverse of the scale: 0.25 um per pixel becomes 4 pixels per um.
    const float pixelsPerUnit = float(1.0 / scale.unitsPerPixel);
    TIFFSetField(tiff, TIFFTAG_XRESOLUTION, pixelsPerUnit);
    TIFFSetField(tiff, TIFFTAG_YRESOLUTION, pixelsPerUnit);
    // No unit here means that the resolution counts in the unit the description names;
    // scaleOfTiff() accepts an ImageJ scale only with this value.
    TIFFSetField(tiff, TIFFTAG_RESOLUTIONUNIT, RESUNIT_NONE);
}

// Classic TIFF addresses 4 GiB; beyond (less room for the tags) a picture needs BigTIFF,
// which ImageJ and libtiff also read.
const char* writeModeFor(const QImage& picture)
{
    // The bytes per pixel must match the samples writePixels() chooses. An RGB picture of 40000 by
    // 40000 takes 4800000000 bytes, which is above the limit and selects "w8".
    const qint64 pixelBytes = qint64(picture.width()) * picture.height() * (picture.hasAlphaChannel() ? 4 : 3);
    constexpr qint64 kClassicLimit = (qint64(1) << 32) - (qint64(1) << 20);
    return pixelBytes > kClassicLimit ? "w8" : "w";
}

bool writePixels(TIFF* tiff, const QImage& picture)
{
    const bool alpha = picture.hasAlphaChannel();
    // RGBA8888 keeps the colours unmultiplied, as the EXTRASAMPLE_UNASSALPHA tag below declares; a
    // premultiplied format here would darken translucent pixels in readers.
    const QImage rows = picture.convertToFormat(alpha ? QImage::Format_RGBA8888 : QImage::Format_RGB888);
    const uint16_t samples = alpha ? 4 : 3;
    TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, uint32_t(rows.width()));
    TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, uint32_t(rows.height()));
    TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, samples);
    TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, uint16_t(8));
    TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tiff, TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT);
    // Uncompressed: every TIFF reader opens it, ImageJ included.
    TIFFSetField(tiff, TIFFTAG_COMPRESSION, COMPRESSION_NONE);
    // The default strip size is worked out from the width, samples and bit depth, so those tags
    // have to be set before this line.
    TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, TIFFDefaultStripSize(tiff, 0));
    TIFFSetField(tiff, TIFFTAG_SOFTWARE, "Korvex");
    if (alpha) {
        const uint16_t extra[] = {EXTRASAMPLE_UNASSALPHA};
        TIFFSetField(tiff, TIFFTAG_EXTRASAMPLES, uint16_t(1), extra);
    }
    setScaleTags(tiff, picture);
    for (int y = 0; y < rows.height(); ++y) {
        if (TIFFWriteScanline(tiff, const_cast<uchar*>(rows.constScanLine(y)), uint32_t(y), 0) < 0)
            return false;
    }
    return TIFFWriteDirectory(tiff) != 0;
}

QString descriptionOf(TIFF* tiff)
{
    const char* text = nullptr;
    if (!TIFFGetField(tiff, TIFFTAG_IMAGEDESCRIPTION, &text) || !text)
        return {};
    // The text belongs to libtiff and goes away with the handle, hence the copy.
    return QString::fromUtf8(text);
}

std::map<QString, QString> descriptionFields(const QString& description)
{
    std::map<QString, QString> fields;
    for (const QString& line : description.split(QLatin1Char('\n'))) {
        const int equals = line.indexOf(QLatin1Char('='));
        // Lines without "=" or with nothing before it are skipped. Only the first "=" splits, so a
        // value may contain more of them, and a repeated key keeps its last value.
        if (equals > 0)
            fields[line.left(equals).trimmed()] = line.mid(equals + 1).trimmed();
    }
    return fields;
}

// Our own texts when the file has them, else what ImageJ's unit and resolution say.
PictureScale scaleOfTiff(TIFF* tiff)
{
    std::map<QString, QString> fields = descriptionFields(descriptionOf(tiff));
    PictureScale scale;
    // A missing key yields an empty string and so 0, which counts as unknown. These texts come
    // before the resolution tag because that one is a float and would round the scale.
    scale.unitsPerPixel = fields[QString::fromLatin1(kScaleUnitsPerPixelKey)].toDouble();
    scale.unit = fields[QString::fromLatin1(kScaleUnitKey)];
    scale.magnification = fields[QString::fromLatin1(kScaleMagnificationKey)];
    if (scale.isKnown() && !scale.unit.isEmpty())
        return scale;
    float pixelsPerUnit = 0.0f;
    uint16_t resolutionUnit = RESUNIT_INCH;
    TIFFGetFieldDefaulted(tiff, TIFFTAG_RESOLUTIONUNIT, &resolutionUnit);
    const QString unit = unitOfImageJ(fields[QStringLiteral("unit")]);
    // A file that lacks the unit tag reads as inches by default and is refused here. The negated
    // comparison also refuses a NaN resolution, and zero never reaches the division below.
    if (resolutionUnit != RESUNIT_NONE || unit.isEmpty() || !TIFFGetField(tiff, TIFFTAG_XRESOLUTION, &pixelsPerUnit) ||
        !(pixelsPerUnit > 0.0f))
        return {};
    return {1.0 / double(pixelsPerUnit), unit, {}};
}

QImage readPixels(TIFF* tiff)
{
    uint32_t width = 0, height = 0;
    TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &width);
    TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &height);
    // The tighter bound on the width keeps the row length, width times 4, within an int.
    if (width == 0 || height == 0 || width > uint32_t(INT_MAX / 4) || height > uint32_t(INT_MAX))
        return {};
    // libtiff hands out red in the lowest byte of each word, which is Qt's RGBA8888 in
    // memory, with the colours multiplied by alpha whatever the file holds.
    QImage picture(int(width), int(height), QImage::Format_RGBA8888_Premultiplied);
    // libtiff fills the buffer as one unbroken run of width times height words, so rows with
    // padding would shift the picture.
    if (picture.isNull() || picture.bytesPerLine() != int(width) * 4)
        return {};
    if (!TIFFReadRGBAImageOriented(tiff, width, height, reinterpret_cast<uint32_t*>(picture.bits()),
                                   ORIENTATION_TOPLEFT, 0))
        return {};
    uint16_t extra = 0;
    uint16_t* kinds = nullptr;
    const bool alpha = TIFFGetField(tiff, TIFFTAG_EXTRASAMPLES, &extra, &kinds) && extra > 0;
    // In place: a second copy of a big picture would double the memory it costs.
    return std::move(picture).convertToFormat(alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
}

} // namespace

bool isTiffSuffix(const QString& suffix)
{
    return suffix.compare(QLatin1String("tif"), Qt::CaseInsensitive) == 0 ||
           suffix.compare(QLatin1String("tiff"), Qt::CaseInsensitive) == 0;
}

QByteArray imageJDescription(const QImage& picture)
{
    const PictureScale scale = pictureScaleOfTexts(picture);
    // A unit ImageJ has no name for gets no "unit" line, but the texts below still carry it for
    // scaleOfTiff().
    const auto imageJ = imageJUnits().find(scale.unit);
    QByteArray text = QByteArray("ImageJ=") + kImageJVersion + '\n';
    if (imageJ != imageJUnits().end())
        text += "unit=" + imageJ->second.toUtf8() + '\n';
    for (const char* key : {kScaleUnitsPerPixelKey, kScaleUnitKey, kScaleMagnificationKey})
        text += QByteArray(key) + '=' + picture.text(QString::fromLatin1(key)).toUtf8() + '\n';
    return text;
}

QByteArray encodeTiff(const QImage& picture, QString* error)
{
    // Declared before the handle, as the callbacks use both file and reason until the handle is
    // closed.
    MemoryFile file;
    QString reason;
    auto options = reportingOptions(&reason);
    TiffHandle tiff(TIFFClientOpenExt("picture", writeModeFor(picture), &file, readNothing, writeMemory, seekMemory,
                                      closeMemory, sizeOfMemory, noMapping, noUnmapping, options.get()));
    bool written = tiff && !picture.isNull() && writePixels(tiff.get(), picture);
    // Closed before the bytes are taken, since libtiff may still write while it closes.
    tiff.reset();
    if (!written) {
        *error = reason.isEmpty() ? QStringLiteral("The picture could not be encoded") : reason;
        return {};
    }
    return file.bytes;
}

QImage readTiff(const QString& path, QString* error)
{
    QString reason;
    auto options = reportingOptions(&reason);
    TiffHandle tiff(TIFFOpenExt(QFile::encodeName(path).constData(), "r", options.get()));
    QImage picture = tiff ? readPixels(tiff.get()) : QImage();
    if (picture.isNull()) {
        *error = reason.isEmpty() ? QStringLiteral("The picture could not be read") : reason;
        return {};
    }
    // Needs the handle still open, because the scale is read from its tags. An unknown scale
    // leaves the picture unchanged.
    applyPictureScale(picture, scaleOfTiff(tiff.get()));
    return picture;
}

QSize tiffSize(const QString& path)
{
    QString reason;
    auto options = reportingOptions(&reason);
    TiffHandle tiff(TIFFOpenExt(QFile::encodeName(path).constData(), "r", options.get()));
    uint32_t width = 0, height = 0;
    // Opening has read the first directory, so the size is there without decoding a pixel. The
    // bounds keep both numbers within the int that QSize holds.
    if (!tiff || !TIFFGetField(tiff.get(), TIFFTAG_IMAGEWIDTH, &width) ||
        !TIFFGetField(tiff.get(), TIFFTAG_IMAGELENGTH, &height) || width == 0 || height == 0 ||
        width > uint32_t(INT_MAX) || height > uint32_t(INT_MAX))
        return {};
    return {int(width), int(height)};
}
