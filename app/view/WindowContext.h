#pragma once

#include "PictureFileDialogs.h"

class CalibrationController;
class LanguageTexts;
class QLabel;
class QMainWindow;
class QSettings;
class ViewTabs;
struct SaveTargets;

// What the window's features share. The window owns every part of it and hands it to
// each feature; features reach each other only through it and through signals.
struct WindowContext {
    QMainWindow& window;          // the parent of the features' docks and dialogs
    ViewTabs& views;
    const LanguageTexts& texts;   // the language in use
    SaveTargets& saveTargets;
    QLabel& message;              // the status bar's line on what was just done
    CalibrationController& calibration;
    PictureFileDialogs& fileDialogs;
    QSettings& settings;          // the user's settings, flushed when the program ends
};
