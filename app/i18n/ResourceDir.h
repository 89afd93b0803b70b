#pragma once

#include <QString>

// The folder holding the language files under /g11n/: share/korvex beside the program's
// bin folder, both in the build tree and in an installed prefix.
QString korvexResourceDir();
