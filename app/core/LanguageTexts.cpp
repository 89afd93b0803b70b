/*
 * Looks up a text by id, with a built-in one as fallback.
 */
#include "LanguageTexts.h"

QString LanguageTexts::textOr(const char* id, const QString& builtIn) const
{
    const QString found = text(QString::fromLatin1(id));
    return found.isEmpty() ? builtIn : found;
}
