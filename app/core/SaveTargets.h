#pragma once

#include <QString>

// Where snapshots and movies go and the snapshot format. The window owns the one
// instance and hands it to every part that saves or edits them, so a folder chosen in
// the recording window is the folder the preferences show, and the other way round.
// Read and written on the GUI thread only.
struct SaveTargets {
    QString snapDir;       // ends in "/"
    int snapFormat = 0;    // index into the snapshot formats (BMP, PNG, JPG, TIFF)
    QString recordDir;     // ends in "/"
};
