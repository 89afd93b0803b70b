#pragma once

class LanguageTexts;
class QString;
class QWidget;

// Tells the user that a file could not be written: its path, then why.
void reportFailedWrite(QWidget* parent, const LanguageTexts& texts, const QString& path, const QString& reason);
