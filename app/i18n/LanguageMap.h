#pragma once

#include <QMap>
#include <QString>

class QDomElement;

// Text id to text, as read from one language file.
using LanguageMap = QMap<QString, QString>;

// The entries of every section below root, in document order, so a later entry with
// the same id wins. Entries directly under root are not part of any section and are
// not read; a node without "id" or "val" reads as empty.
LanguageMap readLanguageEntries(const QDomElement& root);
