#pragma once

#include <QImage>
#include <QSize>
#include <QString>

// The largest picture Korvex opens; the size is read from the file's header, so a
// larger one is refused before any memory is spent on its pixels.
class QSettings;

struct PictureLimit {
    static constexpr int kDefaultMaxSide = 16384;
    static constexpr int kDefaultMaxMegapixels = 200;

    int maxSide = kDefaultMaxSide;
    int maxMegapixels = kDefaultMaxMegapixels;

    bool allows(const QSize& size) const;
    // The settings "MaxPictureSide" and "MaxPictureMegapixels", checked, defaults otherwise.
    static PictureLimit fromSettings(QSettings& settings);
};

struct PictureRead {
    enum class Outcome { Read, Unreadable, TooLarge };

    Outcome outcome = Outcome::Unreadable;
    QImage picture; // only when Read
    QSize size;     // as the header gives it; invalid when unknown
};

// Reads a picture in any format the image reader knows, refusing one above the limit
// without decoding it.
PictureRead readPictureWithin(const QString& path, const PictureLimit& limit);
