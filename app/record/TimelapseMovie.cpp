#include "TimelapseMovie.h"

#include "CameraHub.h"
#include "SnapshotFiles.h"

#include <QFile>
#include <QImage>
#include <QThread>

namespace {

// The encoder takes one frame at a time; a frame it is not ready for is offered again.
bool addFrame(CameraHub& hub, QImage& frame)
{
    constexpr int kAttempts = 2000;
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        if (hub.AddDataToRecord(reinterpret_cast<char*>(frame.bits()), frame.width(), frame.height()) == 0)
            return true;
        QThread::msleep(1);
    }
    return false;
}

// 4-byte pixels in blue, green, red order, as the camera frames the recorder takes.
QImage recorderFrame(const QString& path, const QSize& size)
{
    QImage picture = readPicture(path);
    if (picture.isNull())
        return picture;
    if (picture.size() != size)
        picture = picture.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return picture.convertToFormat(QImage::Format_RGB32);
}

} // namespace

QString assembleTimelapseMovie(const QStringList& picturePaths, const QString& moviePath,
                               float framesPerSecond, CameraHub& hub)
{
    if (picturePaths.isEmpty())
        return QStringLiteral("no pictures");
    const QImage first = readPicture(picturePaths.first());
    if (first.isNull())
        return picturePaths.first() + QStringLiteral(": cannot be read");
    QByteArray path = moviePath.toUtf8();
    if (hub.StartRecordAtFixedRate(path.data(), first.width(), first.height(), framesPerSecond) != 0)
        return moviePath + QStringLiteral(": cannot be written");
    QString error;
    for (const QString& picturePath : picturePaths) {
        QImage frame = recorderFrame(picturePath, first.size());
        if (frame.isNull()) {
            error = picturePath + QStringLiteral(": cannot be read");
            break;
        }
        if (!addFrame(hub, frame)) {
            error = moviePath + QStringLiteral(": the encoder takes no more frames");
            break;
        }
    }
    hub.StopRecord();
    // Half a series is not the movie that was asked for.
    if (!error.isEmpty())
        QFile::remove(moviePath);
    return error;
}
