/*
 * Derives the resource folder from the program's: /opt/k/bin gives /opt/k/share/korvex.
 */
#include "ResourceDir.h"

#include <QCoreApplication>
#include <QDir>

QString korvexResourceDir()
{
    return QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/../share/korvex"));
}
