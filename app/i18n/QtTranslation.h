#pragma once

#include <QTranslator>

struct LanguageChoice;

// Qt's own texts (the buttons of message boxes, the file and colour dialogs) in the
// language of the interface, from the translations installed with Qt.
class QtTranslation {
public:
    QtTranslation() = default;
    QtTranslation(const QtTranslation&) = delete;
    QtTranslation& operator=(const QtTranslation&) = delete;
    ~QtTranslation();

    // Replaces the translation in use by language's; false when Qt has none installed
    // for it, and Qt's texts are then its built-in English.
    bool select(const LanguageChoice& language);

private:
    QTranslator m_translator;
    bool m_bInstalled = false;
};
