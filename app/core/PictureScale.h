#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

// The physical scale a picture was taken at, as the calibration in force gave it.
struct PictureScale {
    double unitsPerPixel = 0.0;  // 0: the picture has no known scale
    QString unit;                // "um", "mm", "cm", "inch", "dm"
    QString magnification;       // "X4" ... "X100"

    bool isKnown() const { return unitsPerPixel > 0.0; }
    // Metres per unit, 0 for a unit outside the metric system.
    double metresPerUnit() const;
    // Pixels per metre rounded to whole dots; 0 when there is none to give.
    int dotsPerMetre() const;
};

// Text keys of the scale in a picture's metadata (PNG text chunks, JPEG comments).
extern const char* const kScaleUnitsPerPixelKey;
extern const char* const kScaleUnitKey;
extern const char* const kScaleMagnificationKey;

// The scale a picture's texts carry, as applyPictureScale put them in; unknown without them.
PictureScale pictureScaleOfTexts(const QImage& picture);

// Puts the scale into the picture: density for a metric unit, the three texts always.
// An unknown scale leaves the picture as it is.
void applyPictureScale(QImage& picture, const PictureScale& scale);

// Encodes the picture in the given format. A JPEG density whose dots per inch overflow
// the 16-bit field, as those of microscope pictures do, is written in dots per centimetre;
// when even that does not fit, the file claims no density. Empty on failure, with the
// reason in *error.
QByteArray encodePicture(const QImage& picture, const QByteArray& format, QString* error);
