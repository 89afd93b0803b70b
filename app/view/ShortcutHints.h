#pragma once

#include <initializer_list>

class QWidget;

// A button whose key is that of an action which presses it.
struct ButtonShortcut {
    const char* button;
    const char* action;
};

// Tooltips that name their keys: "Save picture" becomes "Save picture (Ctrl+S)" for each
// action of window that has a shortcut, and each button's text becomes its tooltip with
// the key of the action that presses it. Applying it again changes nothing, so the window
// calls it after the texts of every language.
void addShortcutHints(QWidget& window, std::initializer_list<ButtonShortcut> buttons);
