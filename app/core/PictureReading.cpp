#include "PictureReading.h"

#include "SettingsStore.h"
#include "SnapshotFiles.h"
#include "TiffFiles.h"

#include <QFileInfo>

#include <QImageReader>

bool PictureLimit::allows(const QSize& size) const
{
    return size.isValid() && size.width() <= maxSide && size.height() <= maxSide
           && qint64(size.width()) * size.height() <= qint64(maxMegapixels) * 1000000;
}

PictureLimit PictureLimit::fromSettings(QSettings& settings)
{
    PictureLimit limit;
    limit.maxSide = SettingsStore::readInt(settings, QStringLiteral("MaxPictureSide"), kDefaultMaxSide, 1, 1 << 20);
    limit.maxMegapixels = SettingsStore::readInt(settings, QStringLiteral("MaxPictureMegapixels"),
                                                 kDefaultMaxMegapixels, 1, 100000);
    return limit;
}

PictureRead readPictureWithin(const QString& path, const PictureLimit& limit)
{
    PictureRead result;
    // TIFF goes to its own reader (the image reader may know no TIFF at all), which
    // also takes the scale the file carries.
    const bool tiff = isTiffSuffix(QFileInfo(path).suffix());
    QImageReader reader(path);
    result.size = tiff ? tiffSize(path) : reader.size();
    if (!result.size.isValid())
        return result; // no picture, or one whose size nobody can tell before decoding it
    if (!limit.allows(result.size)) {
        result.outcome = PictureRead::Outcome::TooLarge;
        return result;
    }
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
    // The reader's own cap (256 MB by default) would refuse pictures the limit allows;
    // eight bytes a pixel covers the deepest formats.
    QImageReader::setAllocationLimit(int(qMin<qint64>(qint64(limit.maxMegapixels) * 8 + 1, 1 << 30)));
#endif
    result.picture = tiff ? readPicture(path) : reader.read();
    result.outcome = result.picture.isNull() ? PictureRead::Outcome::Unreadable : PictureRead::Outcome::Read;
    return result;
}
