/*
 * Defines the logging categories; the QtWarningMsg threshold keeps info lines silent by default as
 * well as debug ones.
 */
#include "Logging.h"

Q_LOGGING_CATEGORY(lcCamera, "korvex.camera", QtWarningMsg)
Q_LOGGING_CATEGORY(lcLanguage, "korvex.language", QtWarningMsg)
Q_LOGGING_CATEGORY(lcMeasure, "korvex.measure", QtWarningMsg)
Q_LOGGING_CATEGORY(lcPictures, "korvex.pictures", QtWarningMsg)
Q_LOGGING_CATEGORY(lcRecord, "korvex.record", QtWarningMsg)
