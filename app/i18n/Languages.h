#pragma once

#include <QLocale>
#include <QString>

#include <array>

// One user-interface language: its name under the "Language" setting, its file below
// the resources folder, its button in the preferences and the locale of Qt's own
// translation.
struct LanguageChoice {
    const char* name;
    const char* file;
    const char* buttonName;
    const char* qtLocale;
};

// English, Chinese, French, German, Spanish, Italian: the order in which the
// preferences test their buttons.
const std::array<LanguageChoice, 6>& languageChoices();

// The language of a stored name, compared case-sensitively; English for anything else.
const LanguageChoice& languageNamed(const QString& name);

// The language of the system when none is stored. German has no file of its own at
// start-up and falls back to English like every language without one.
const LanguageChoice& languageOfSystem(QLocale::Language systemLanguage);
