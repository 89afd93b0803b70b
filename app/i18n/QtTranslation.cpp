/*
 * Installs Qt's own translation for one language at a time, through a single translator that
 * select refills and the destructor takes out again.
 */
#include "QtTranslation.h"

#include "Languages.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>

namespace {

QString qtTranslationsFolder()
{
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
    return QLibraryInfo::path(QLibraryInfo::TranslationsPath);
#else
    return QLibraryInfo::location(QLibraryInfo::TranslationsPath);
#endif
}

} // namespace

QtTranslation::~QtTranslation()
{
    if (m_bInstalled)
        QCoreApplication::removeTranslator(&m_translator);
}

bool QtTranslation::select(const LanguageChoice& language)
{
    if (m_bInstalled)
        QCoreApplication::removeTranslator(&m_translator);
    // For "fr" the file sought is qtbase_fr.qm. The translator is installed only if load
    // succeeded.
    m_bInstalled = m_translator.load(QLocale(QLatin1String(language.qtLocale)), QStringLiteral("qtbase"),
                                     QStringLiteral("_"), qtTranslationsFolder())
                   && QCoreApplication::installTranslator(&m_translator);
    return m_bInstalled;
}
