#pragma once

#include "LanguageMap.h"

#include <QList>

#include <initializer_list>

class QObject;

// One widget property that takes a language text: the object is found by its name
// among the descendants of a root (or is the root itself), the property is a Qt
// property such as "text", "toolTip", "title" or "windowTitle".
struct TextTarget {
    const char* objectName;
    const char* property;
    const char* id;
};

// Sets every target found below any of roots to its text; an id missing from texts
// gives the empty text. Panels whose content moves between their own form and a dock
// section are reached by passing both as roots.
void applyTextTargets(const QList<QObject*>& roots, std::initializer_list<TextTarget> targets,
                      const LanguageMap& texts);
