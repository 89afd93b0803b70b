/*
 * Replaces QDialog's key handling: Return emits a signal, keypad Enter does nothing.
 */
#include "MyDialog.h"

#include <QKeyEvent>

void MyDialog::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return)
        emit rejectSignal();
}
