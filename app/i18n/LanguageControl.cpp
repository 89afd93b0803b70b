/*
 * Reads a language file, puts its texts into the shared m_texts and hands them to the window's
 * features. Loads by language go through loadLanguage, which also switches Qt's translation and
 * announces the language; loadLanguageFile takes a bare path and does neither. hasTexts checks
 * what was read before anything changes, so a failed load leaves the interface as it was.
 * reportProblem gathers messages while m_startupProblems holds a list and otherwise shows a box at
 * once.
 */
#include "LanguageControl.h"

#include "Languages.h"
#include "Logging.h"
#include "ResourceDir.h"
#include "SettingsStore.h"
#include "WindowFeature.h"

#include <QDir>
#include <QLocale>
#include <QMessageBox>
#include <QSettings>
#include <QWidget>

#include <utility>

// features is kept by reference, so the list must outlive this object, and features added to it
// later receive the next texts.
LanguageControl::LanguageControl(QWidget& window, QSettings& settings, LanguageTexts& texts,
                                 const QList<WindowFeature*>& features, QObject* parent)
    : QObject(parent), m_window(window), m_settings(settings), m_texts(texts), m_features(features), m_resourceDir(korvexResourceDir())
{
    setObjectName(QStringLiteral("feature_Languages"));
}

void LanguageControl::loadStartupLanguage()
{
    const LanguageChoice* stored = storedLanguage();
    const LanguageChoice& language = stored ? *stored : languageOfSystem(QLocale::system().language());
    // An engaged list makes reportProblem collect; the exchange below disengages it, so later
    // problems get their own box. Two messages can gather here, one for the language's own file
    // and one for English.
    m_startupProblems.emplace();
    loadLanguageOrEnglish(m_resourceDir, language);
    const QStringList problems = *std::exchange(m_startupProblems, std::nullopt);
    // Queued: the first event loop to run is the program's own, once the window shows.
    if (!problems.isEmpty())
        QMetaObject::invokeMethod(this, [this, problems] { showStartupProblems(problems); }, Qt::QueuedConnection);
}

const LanguageChoice* LanguageControl::storedLanguage()
{
    // A name that is no language is dropped, so the system's language applies again.
    const QVariant stored = SettingsStore::storedValue(m_settings, "Language");
    for (const LanguageChoice& choice : languageChoices())
        if (!stored.isNull() && stored.toString() == QLatin1String(choice.name))
            return &choice;
    m_settings.remove("Language");
    return nullptr;
}

bool LanguageControl::loadLanguageOrEnglish(const QString& folder, const LanguageChoice& language)
{
    const LanguageChoice& english = languageNamed(QStringLiteral("English"));
    // Comparing addresses works because both references lead into the table of languageChoices().
    // It spares a second read, and a second message, when English itself failed.
    return loadLanguage(folder, language) || (&language != &english && loadLanguage(folder, english));
}

void LanguageControl::useChosenLanguage(const LanguageChoice& language)
{
    m_settings.setValue("Language", QLatin1String(language.name));
    // There is no fallback to English here: if this load fails, the texts in use stay.
    loadLanguage(m_resourceDir, language);
}

bool LanguageControl::loadLanguage(const QString& folder, const LanguageChoice& language)
{
    // folder must not end in a slash, as the file part begins with one, for example
    // "/g11n/fr.xml".
    const QString path = folder + QLatin1String(language.file);
    const LanguageFileRead read = readLanguageFile(path);
    if (!hasTexts(path, read))
        return false;
    // Qt's texts first: the texts applied next name keys in Qt's words.
    m_qtTranslation.select(language);
    applyLanguage(read.texts);
    emit languageInUseChanged(language);
    return true;
}

bool LanguageControl::loadLanguageFile(const QString& path)
{
    const LanguageFileRead read = readLanguageFile(path);
    if (!hasTexts(path, read))
        return false;
    applyLanguage(read.texts);
    return true;
}

bool LanguageControl::hasTexts(const QString& path, const LanguageFileRead& read)
{
    // A file that cannot be opened is passed over without a message; the other failures are
    // reported below.
    if (read.outcome == LanguageFileRead::Outcome::Unopenable)
        return false;
    if (!read.ok())
        reportProblem(languageFileProblem(path, read));
    return read.ok();
}

// Each feature sets every text it owns, so an id missing from the file empties its
// targets instead of leaving the previous language behind.
void LanguageControl::applyLanguage(const LanguageMap& texts)
{
    // Replaced first, because the features are handed m_texts in the loop below.
    m_texts.replace(texts);
    for (WindowFeature* feature : m_features)
        feature->applyTexts(m_texts);
    emit languageApplied();
}

void LanguageControl::reportProblem(const QString& problem)
{
    qCWarning(lcLanguage).noquote() << problem;
    if (m_startupProblems)
        m_startupProblems->append(problem);
    else
        QMessageBox::critical(&m_window, tr("Error"), problem);
}

void LanguageControl::showStartupProblems(const QStringList& problems)
{
    auto* box = new QMessageBox(QMessageBox::Critical, tr("Error"), problems.join(QStringLiteral("\n\n")),
                                QMessageBox::Ok, &m_window);
    box->setObjectName(QStringLiteral("messageBox_StartupProblems"));
    // open() returns at once, so the box lives on the heap and deletes itself when closed.
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
}

QString LanguageControl::languageFileProblem(const QString& path, const LanguageFileRead& read) const
{
    const QString file = QDir::toNativeSeparators(path);
    switch (read.outcome) {
    case LanguageFileRead::Outcome::Malformed:
        return tr("Parse error in %1 at line %2, column %3: %4").arg(file).arg(read.line).arg(read.column).arg(read.detail);
    case LanguageFileRead::Outcome::WrongRoot:
        return tr("%1 is not a language file: its root element is \"%2\", not \"language\".").arg(file, read.detail);
    case LanguageFileRead::Outcome::TooLarge:
        return tr("%1 is too large for a language file (more than %2 bytes).").arg(file).arg(LanguageFileRead::kMaxBytes);
    case LanguageFileRead::Outcome::TooDeep:
        return tr("%1 is nested too deeply for a language file (more than %2 levels).").arg(file).arg(LanguageFileRead::kMaxDepth);
    case LanguageFileRead::Outcome::TooManyEntries:
        return tr("%1 holds more than %2 entries, more than a language file has.").arg(file).arg(LanguageFileRead::kMaxEntries);
    // Read and Unopenable would end up here; hasTexts sends neither.
    default:
        return file;
    }
}
