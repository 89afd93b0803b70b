#pragma once

#include <QDateTime>
#include <QImage>
#include <QString>

#include "PictureScale.h"
#include "ScaleBar.h"

#include <functional>
#include <optional>

// Naming and writing of snapshot and saved pictures. No widgets, so it runs without a display.

// The extension of a snapshot format setting: 0 ".bmp", 1 ".png", 2 ".jpg", 3 ".tif", any
// other none.
QString snapshotExtension(int nFormat);
// How many snapshot formats there are: settings 0 to kSnapshotFormats - 1.
constexpr int kSnapshotFormats = 4;

// "IMG" and the time as yyMMddhhmmssz, the milliseconds without leading zeros.
QString snapshotName(const QDateTime& time);

// The local time snapshots are named by. Tests put a fixed clock in; an empty function
// brings the system clock back.
QDateTime snapshotTime();
void setSnapshotClock(std::function<QDateTime()> clock);

// The scale snapshots carry: the main window hands in the live view's calibration; no
// source means snapshots carry none.
void setSnapshotScaleSource(std::function<PictureScale()> source);

// The scale bar snapshots get drawn in; no source, or one giving nothing, draws none.
void setSnapshotScaleBarSource(std::function<std::optional<ScaleBarStyle>()> source);

// The outcome of a write: the name used, or why nothing was written.
struct PictureWrite {
    QString name;
    QString error;
    bool ok() const { return error.isEmpty(); }
};

// Writes picture as a new file folder + name + extension; the format follows the
// extension. A file already there is never replaced: the first free name among name,
// name_1, name_2, ... is used. Nothing stays behind when the write fails. The file carries
// the snapshot scale, and the snapshot scale bar when there is one.
PictureWrite writeNewPicture(const QImage& picture, const QString& folder, const QString& name,
                             const QString& extension);

// Writes picture to path in the format its suffix names. A file already at path is
// replaced only once the new picture is complete, so a failed write leaves it as it was.
PictureWrite writePicture(const QImage& picture, const QString& path);

// Reads a picture file, TIFF included, with the scale texts it carries (see
// pictureScaleOfTexts). Null when it cannot be read.
QImage readPicture(const QString& path);
