#pragma once

#include <QString>

// The caption under a thumbnail. Snapshot names differ only in their last digits, so a
// snapshot ("IMG" or "EDF", yyMMddhhmmss, milliseconds, maybe "_1") is captioned with the
// time it was taken, "14:07:09.042"; any other file keeps its name.
QString stripCaption(const QString& fileName);
