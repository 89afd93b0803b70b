#pragma once

class LanguageTexts;

// One feature of the main window (the live view, pictures, measuring, ...): it owns its
// actions, docks, settings and texts. The window keeps them in a list, and the language
// code hands each one the texts of every language loaded.
class WindowFeature {
public:
    virtual ~WindowFeature() = default;
    // Sets every text the feature owns; an id the language lacks empties its target
    // instead of leaving the previous language behind.
    virtual void applyTexts(const LanguageTexts& texts) = 0;
};
