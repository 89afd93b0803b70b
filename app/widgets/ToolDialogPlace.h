#pragma once

class QSettings;
class QWidget;

// A tool dialog (calibration, recording) opens where the user last left it, else at the
// right of the window it works on, so it covers neither the middle of the picture nor a
// ruler drawn there. The place is kept in the settings under the dialog's object name.
// Call once, after the dialog has its object name.
void keepToolDialogPlace(QWidget& dialog, QSettings& settings);
