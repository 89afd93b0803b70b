/*
 * Shows a modal warning box that blocks the caller until the user dismisses it.
 */
#include "FailedWrite.h"

#include "LanguageTexts.h"

#include <QMessageBox>

void reportFailedWrite(QWidget* parent, const LanguageTexts& texts, const QString& path, const QString& reason)
{
    QMessageBox::warning(parent, texts.text(QStringLiteral("ids_notice")), path + QLatin1Char('\n') + reason);
}
