#pragma once

#include "FlatField.h"

#include <QSize>
#include <QString>

#include <optional>
#include <vector>

// Flat-field references on disk, beside the settings file: one TIFF per magnification,
// frame size and kind (blank field, dark frame), so a correction taken once serves again
// after a restart.
class FlatFieldStore {
public:
    // The files go into folder; by default "FlatField" beside the settings file.
    explicit FlatFieldStore(QString folder = defaultFolder());
    static QString defaultFolder();

    // Writes the references of field for this magnification ("X10") at the field's size,
    // replacing what was stored there; false with the reason in *error.
    bool save(const QString& magnification, const FlatField& field, QString* error) const;

    // The correction for this magnification at frameSize: the one stored at that size,
    // else one stored at another size of the same aspect, rescaled. As with calibrations,
    // only sizes the camera lists (cameraSizes) show the same field, so both must be listed.
    std::optional<FlatField> load(const QString& magnification, const QSize& frameSize,
                                  const std::vector<QSize>& cameraSizes = {}) const;

private:
    enum class Kind { Flat, Dark };
    QString filePath(const QString& magnification, const QSize& size, Kind kind) const;
    std::optional<FlatField> loadAt(const QString& magnification, const QSize& size) const;

    QString m_folder;
};
