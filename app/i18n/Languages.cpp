/*
 * Holds the table of interface languages and looks entries up by stored name or by system
 * language. Both lookups return references into the one static table, so callers may keep pointers
 * to entries and compare addresses.
 */
#include "Languages.h"

const std::array<LanguageChoice, 6>& languageChoices()
{
    static const std::array<LanguageChoice, 6> choices{{
        {"English", "/g11n/en.xml", "radioButton_English", "en"},
        {"Chinese", "/g11n/zh.xml", "radioButton_Simplified_Chinese", "zh_CN"},
        {"French", "/g11n/fr.xml", "radioButton_French", "fr"},
        {"German", "/g11n/de.xml", "radioButton_German", "de"},
        {"Spanish", "/g11n/es.xml", "radioButton_Spanish", "es"},
        {"Italian", "/g11n/it.xml", "radioButton_Italian", "it"},
    }};
    return choices;
}

const LanguageChoice& languageNamed(const QString& name)
{
    for (const LanguageChoice& choice : languageChoices())
        if (name == QLatin1String(choice.name))
            return choice;
    // English must stay at index 0, since an unknown name falls back to it.
    return languageChoices()[0];
}

const LanguageChoice& languageOfSystem(QLocale::Language systemLanguage)
{
    // Only the language counts, not the territory: every Chinese locale gives the same entry.
    switch (systemLanguage) {
    case QLocale::Chinese: return languageNamed(QStringLiteral("Chinese"));
    case QLocale::French: return languageNamed(QStringLiteral("French"));
    case QLocale::Italian: return languageNamed(QStringLiteral("Italian"));
    case QLocale::Spanish: return languageNamed(QStringLiteral("Spanish"));
    default: return languageNamed(QStringLiteral("English"));
    }
}
