#pragma once

#include <QtGlobal>

// Registers the embedded images (":/img/img/..."). They live in a static library, so the
// linker keeps them only when the program calls this once, before the first image is used.
// Q_INIT_RESOURCE must expand outside any namespace, hence a global inline function.
inline void initKorvexResources()
{
    Q_INIT_RESOURCE(korvex_icons);
}
