#pragma once

#include "LanguageMap.h"
#include "QtTranslation.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <optional>

class LanguageTexts;
class QSettings;
class QWidget;
class WindowFeature;
struct LanguageChoice;

// The language of the interface: the one chosen at start-up (the stored one, else the
// system's), each language file loaded and its texts handed to every feature of the
// window, and Qt's own texts in the same language.
class LanguageControl : public QObject {
    Q_OBJECT
public:
    // window: the parent of the error boxes; texts: the window's texts, which every load
    // replaces; features: the window's features, each handed the texts of every load.
    LanguageControl(QWidget& window, QSettings& settings, LanguageTexts& texts, const QList<WindowFeature*>& features,
                    QObject* parent = nullptr);

    // The stored language, else the system's; English when its file cannot be read. A
    // problem with the files is shown once the window is up, in a box that holds no quit back.
    void loadStartupLanguage();
    // Reads a language file and applies its texts; false (with nothing changed) when the
    // file cannot be read or is not a language file.
    bool loadLanguageFile(const QString& path);
    // The language's file below folder; when it cannot be read, English. The texts stay as
    // they are (the built-in ones at start-up) only when English cannot be read either.
    bool loadLanguageOrEnglish(const QString& folder, const LanguageChoice& language);
    void applyLanguage(const LanguageMap& texts);
    // Holds the language files under g11n/.
    void setResourceDir(const QString& folder) { m_resourceDir = folder; }

public slots:
    // The user's choice: stored at once, so it takes effect at the next start even when its
    // file cannot be read now.
    void useChosenLanguage(const LanguageChoice& language);

signals:
    // Every feature has the new texts; the window sets those it still holds itself.
    void languageApplied();
    // The language whose texts are in use, once its file was applied.
    void languageInUseChanged(const LanguageChoice& language);

private:
    // The language stored in the settings; none when absent or not a language's name.
    const LanguageChoice* storedLanguage();
    QString languageFileProblem(const QString& path, const LanguageFileRead& read) const;
    // A modal box, or during start-up a note for showStartupProblems.
    void reportProblem(const QString& problem);
    // Window-modal: no event loop of its own that a quit would have to wait for.
    void showStartupProblems(const QStringList& problems);
    // Loads language's file below folder and makes it the language in use.
    bool loadLanguage(const QString& folder, const LanguageChoice& language);
    // False when read gave no texts; a file that exists but is no language file is reported.
    bool hasTexts(const QString& path, const LanguageFileRead& read);

    QWidget& m_window;
    QSettings& m_settings;
    LanguageTexts& m_texts;
    const QList<WindowFeature*>& m_features;
    QString m_resourceDir;
    QtTranslation m_qtTranslation;
    // Set only while the start-up language loads: collects its files' problems.
    std::optional<QStringList> m_startupProblems;
};
