#pragma once

#include <QMap>
#include <QString>

// Text id to text, as read from one language file.
using LanguageMap = QMap<QString, QString>;

// The texts of the language in use. Features keep a reference to the window's one
// instance and take the texts of their messages from it when they show them.
class LanguageTexts {
public:
    const LanguageMap& map() const { return m_texts; }
    void replace(const LanguageMap& texts) { m_texts = texts; }

    // The language's text for id; empty when it has none.
    QString text(const QString& id) const { return m_texts.value(id); }
    // The language's text for id; builtIn when it has none or an empty one.
    QString textOr(const char* id, const QString& builtIn) const;

private:
    LanguageMap m_texts;
};
