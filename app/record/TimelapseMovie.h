#pragma once

#include <QString>
#include <QStringList>

class CameraHub;

// Puts the pictures of a time-lapse series, in order, into a movie at framesPerSecond
// through the program's movie recorder, which must not be recording anything else.
// Pictures of another size are scaled to the first one's. Returns why it failed, or
// an empty text.
QString assembleTimelapseMovie(const QStringList& picturePaths, const QString& moviePath,
                               float framesPerSecond, CameraHub& hub);
