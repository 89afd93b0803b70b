/*
 * Names snapshots and writes pictures to disk, reporting failure as a text. writeNewPicture adds
 * the scale and optional bar from the registered sources and tries numbered names until one is
 * free; writePicture replaces the file at a given path and adds nothing to the picture. Both check
 * the format before opening a file and encode through encodeInto. The clock and the two sources
 * are process-wide and may stay unset.
 */
#include "SnapshotFiles.h"

#include "PictureScale.h"
#include "TiffFiles.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <QSaveFile>

namespace {

// A local static is built on first use, so a setter works even during static initialisation. The
// reference lets the setter assign to the same object that is read here.
std::function<QDateTime()>& snapshotClock()
{
    static std::function<QDateTime()> clock;
    return clock;
}

std::function<PictureScale()>& snapshotScaleSource()
{
    static std::function<PictureScale()> source;
    return source;
}

std::function<std::optional<ScaleBarStyle>()>& snapshotScaleBarSource()
{
    static std::function<std::optional<ScaleBarStyle>()> source;
    return source;
}

QImage withSnapshotScale(const QImage& picture)
{
    const std::function<PictureScale()>& source = snapshotScaleSource();
    if (!source)
        return picture;
    // QImage shares its pixels until one copy is changed, so drawing on this one leaves the
    // caller's picture as it was.
    QImage scaled = picture;
    const PictureScale scale = source();
    const std::function<std::optional<ScaleBarStyle>()>& barSource = snapshotScaleBarSource();
    // No source and a source that returns nothing both mean no bar.
    if (const std::optional<ScaleBarStyle> bar = barSource ? barSource() : std::nullopt)
        paintScaleBarOnPicture(scaled, scale, *bar);
    applyPictureScale(scaled, scale);
    return scaled;
}

// Lower case, because the supported format names and the JPEG test in encodePicture are compared
// exactly: "JPG" has to become "jpg".
QByteArray formatOfSuffix(const QString& suffix)
{
    return suffix.toLower().toLatin1();
}

// Checked before any file is created, so an unknown format leaves nothing on disk.
QString formatError(const QByteArray& format)
{
    if (isTiffSuffix(QString::fromLatin1(format)))
        return {};
    if (!format.isEmpty() && QImageWriter::supportedImageFormats().contains(format))
        return {};
    return QCoreApplication::translate("QImageWriter", "Unsupported image format");
}

// Encodes into an open file; a full disk often shows only when the buffer is flushed.
QString encodeInto(QFileDevice& file, const QByteArray& format, const QImage& picture)
{
    QString error;
    const QByteArray encoded = encodePicture(picture, format, &error);
    if (!error.isEmpty())
        return error;
    // A short write counts as a failure as well.
    if (file.write(encoded) != encoded.size() || !file.flush())
        return file.errorString();
    return {};
}

// Gives name, name_1, name_2 and so on.
QString numberedName(const QString& name, int number)
{
    return number == 0 ? name : name + QLatin1Char('_') + QString::number(number);
}

} // namespace

QString snapshotExtension(int nFormat)
{
    switch (nFormat) {
    case 0: return QStringLiteral(".bmp");
    case 1: return QStringLiteral(".png");
    case 2: return QStringLiteral(".jpg");
    case 3: return QStringLiteral(".tif");
    // The empty extension leads to an empty format, which formatError refuses, so an unknown index
    // writes nothing.
    default: return {};
    }
}

// The date and time take a fixed twelve digits and the milliseconds follow unpadded: second 09 and
// 7 ms end the name in "097".
QString snapshotName(const QDateTime& time)
{
    // Qt builds differ in whether the format letter z pads, so the bare number is written here.
    return QStringLiteral("IMG") + time.toString(QStringLiteral("yyMMddhhmmss")) +
           QString::number(time.time().msec());
}

QDateTime snapshotTime()
{
    const std::function<QDateTime()>& clock = snapshotClock();
    return clock ? clock() : QDateTime::currentDateTime();
}

void setSnapshotClock(std::function<QDateTime()> clock)
{
    snapshotClock() = std::move(clock);
}

void setSnapshotScaleSource(std::function<PictureScale()> source)
{
    snapshotScaleSource() = std::move(source);
}

void setSnapshotScaleBarSource(std::function<std::optional<ScaleBarStyle>()> source)
{
    snapshotScaleBarSource() = std::move(source);
}

PictureWrite writeNewPicture(const QImage& picture, const QString& folder, const QString& name,
                             const QString& extension)
{
    const QByteArray format = formatOfSuffix(extension.mid(1));
    if (QString error = formatError(format); !error.isEmpty())
        return {{}, error};
    for (int number = 0;; ++number) {
        const QString candidate = numberedName(name, number);
        QFile file(folder + candidate + extension);
        // Creating the file exclusively is what keeps an earlier picture of the same name.
        if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            // Only a taken name is worth another number; a missing folder, say, would fail for
            // each one and loop forever.
            if (file.exists())
                continue;
            return {{}, file.errorString()};
        }
        QString error = encodeInto(file, format, withSnapshotScale(picture));
        file.close();
        // Closing can fail too, so the file is asked once more, but an earlier message is kept.
        if (error.isEmpty() && file.error() != QFileDevice::NoError)
            error = file.errorString();
        if (!error.isEmpty()) {
            // This call created the file, so removing it cannot hit an earlier picture.
            file.remove();
            return {{}, error};
        }
        return {candidate, {}};
    }
}

PictureWrite writePicture(const QImage& picture, const QString& path)
{
    const QByteArray format = formatOfSuffix(QFileInfo(path).suffix());
    if (QString error = formatError(format); !error.isEmpty())
        return {{}, error};
    // QSaveFile writes to a temporary file and replaces the target only in commit, so the early
    // returns leave an existing picture intact.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return {{}, file.errorString()};
    if (QString error = encodeInto(file, format, picture); !error.isEmpty())
        return {{}, error};
    if (!file.commit())
        return {{}, file.errorString()};
    return {QFileInfo(path).fileName(), {}};
}

QImage readPicture(const QString& path)
{
    QString error;
    // The suffix alone picks the reader. On failure the caller gets just a null image, as the
    // error text is dropped.
    if (isTiffSuffix(QFileInfo(path).suffix()))
        return readTiff(path, &error);
    return QImageReader(path).read();
}
