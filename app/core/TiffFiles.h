#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

// TIFF pictures through libtiff, written so that ImageJ opens them calibrated: the
// description block names the unit and the resolution tags give pixels per unit. The
// picture's scale texts (see PictureScale.h) go into the same description, so Korvex gets
// its scale back exactly.

// Encodes picture (8-bit RGB, or RGBA when it has an alpha channel) with the scale its
// texts carry. Empty on failure, with the reason in *error.
QByteArray encodeTiff(const QImage& picture, QString* error);

// Decodes a TIFF file; the picture carries the scale texts and density of its calibration
// when it has one, whether Korvex or ImageJ wrote it. Null on failure, with the reason in
// *error.
QImage readTiff(const QString& path, QString* error);

// The size of a TIFF file's first picture from its header alone; invalid when the file is
// no TIFF or names no size.
QSize tiffSize(const QString& path);

// The text of the description block for a scale: "ImageJ=...\nunit=...\n" and the texts.
QByteArray imageJDescription(const QImage& picture);

bool isTiffSuffix(const QString& suffix);
