#include "LanguageMap.h"

#include <QDomElement>

LanguageMap readLanguageEntries(const QDomElement& root)
{
    LanguageMap entries;
    for (QDomElement section = root.firstChildElement(); !section.isNull();
         section = section.nextSiblingElement()) {
        for (QDomNode entry = section.firstChild(); !entry.isNull(); entry = entry.nextSibling()) {
            const QDomElement element = entry.toElement();
            entries.insert(element.attribute(QStringLiteral("id")), element.attribute(QStringLiteral("val")));
        }
    }
    return entries;
}
