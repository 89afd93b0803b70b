/*
 * Keeps flat-field references as TIFF files and rebuilds a correction from them. Saving and
 * loading meet only in the file name, which carries the magnification, the size and the kind, so
 * no index is kept. The flat file decides whether a reference exists, and a dark file is read only
 * beside one. load tries the exact size first and then the other sizes the camera lists, each
 * through loadAt.
 */
#include "FlatFieldStore.h"

#include "Logging.h"
#include "SettingsStore.h"
#include "TiffFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>

namespace {

// Only letters and digits of the magnification reach a file name, "x10" and "X10" alike.
QString fileKey(const QString& magnification)
{
    QString key;
    // The ASCII test is separate because isLetterOrNumber accepts letters of other scripts too.
    // Separators and dots are dropped, so the key adds no folder level: "10 x/a" becomes "10XA".
    for (const QChar c : magnification)
        if (c.isLetterOrNumber() && c.unicode() < 128)
            key += c.toUpper();
    return key;
}

// error must not be null. QSaveFile replaces path only on commit, so a failed or short write
// leaves the earlier file as it was.
bool writeFile(const QString& path, const QImage& picture, QString* error)
{
    const QByteArray bytes = encodeTiff(picture, error);
    if (bytes.isEmpty())
        return false;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        *error = file.errorString();
        return false;
    }
    return true;
}

bool listed(const std::vector<QSize>& sizes, const QSize& size)
{
    return std::find(sizes.begin(), sizes.end(), size) != sizes.end();
}

} // namespace

FlatFieldStore::FlatFieldStore(QString folder) : m_folder(std::move(folder)) {}

QString FlatFieldStore::defaultFolder()
{
    return QFileInfo(SettingsStore::filePath()).absolutePath() + QStringLiteral("/FlatField");
}

// For "x10" at 1920 by 1080 the flat file is X10_1920x1080_flat.tif in the folder.
QString FlatFieldStore::filePath(const QString& magnification, const QSize& size, Kind kind) const
{
    return QStringLiteral("%1/%2_%3x%4_%5.tif")
        .arg(m_folder, fileKey(magnification))
        .arg(size.width())
        .arg(size.height())
        .arg(kind == Kind::Flat ? QStringLiteral("flat") : QStringLiteral("dark"));
}

bool FlatFieldStore::save(const QString& magnification, const FlatField& field, QString* error) const
{
    if (!QDir().mkpath(m_folder)) {
        *error = QStringLiteral("Cannot create %1").arg(m_folder);
        return false;
    }
    const QString darkPath = filePath(magnification, field.size(), Kind::Dark);
    // A field without a dark reference deletes the stored dark file, which loadAt would otherwise
    // pair with the new flat one.
    const QImage dark = field.darkReference();
    if (dark.isNull())
        QFile::remove(darkPath);
    else if (!writeFile(darkPath, dark, error))
        return false;
    return writeFile(filePath(magnification, field.size(), Kind::Flat), field.flatReference(), error);
}

std::optional<FlatField> FlatFieldStore::loadAt(const QString& magnification, const QSize& size) const
{
    const QString flatPath = filePath(magnification, size, Kind::Flat);
    if (!QFileInfo::exists(flatPath))
        return std::nullopt;
    QString error;
    const QImage flat = readTiff(flatPath, &error);
    // A null image has size 0 by 0, so this test catches it as well as a picture that does not
    // match the size in its name.
    if (flat.size() != size) {
        qCWarning(lcPictures) << "Flat-field reference" << flatPath << "unusable:" << error << flat.size();
        return std::nullopt;
    }
    const QString darkPath = filePath(magnification, size, Kind::Dark);
    QList<QImage> dark;
    if (QFileInfo::exists(darkPath))
        dark.append(readTiff(darkPath, &error));
    FlatField::Refusal refusal = FlatField::Refusal::None;
    auto field = FlatField::fromFrames({flat}, dark, &refusal);
    if (!field)
        qCWarning(lcPictures) << "Flat-field reference" << flatPath << "refused:" << int(refusal);
    return field;
}

std::optional<FlatField> FlatFieldStore::load(const QString& magnification, const QSize& frameSize,
                                              const std::vector<QSize>& cameraSizes) const
{
    if (auto exact = loadAt(magnification, frameSize))
        return exact;
    // With the default empty list the search ends here, so only an exact match can succeed.
    if (!listed(cameraSizes, frameSize))
        return std::nullopt;
    for (const QSize& stored : cameraSizes) {
        if (stored == frameSize)
            continue;
        // A missing reference and one that rescaled turns down both give no value and the search
        // goes on. The first fit in list order wins, not the closest size.
        const auto field = loadAt(magnification, stored);
        if (auto fitted = field ? field->rescaled(frameSize) : std::nullopt)
            return fitted;
    }
    return std::nullopt;
}
