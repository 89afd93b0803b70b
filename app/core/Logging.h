#pragma once

#include <QLoggingCategory>

// Diagnostics of each area. Debug lines are off unless switched on, for example with
// QT_LOGGING_RULES="korvex.*.debug=true"; warnings go to the standard error stream.
Q_DECLARE_LOGGING_CATEGORY(lcCamera)
Q_DECLARE_LOGGING_CATEGORY(lcLanguage)
Q_DECLARE_LOGGING_CATEGORY(lcMeasure)
Q_DECLARE_LOGGING_CATEGORY(lcPictures)
Q_DECLARE_LOGGING_CATEGORY(lcRecord)
