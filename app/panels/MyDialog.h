#pragma once

#include <QDialog>

// A dialog that the Return key does not accept and Escape does not close: Return is
// reported as rejectSignal() and the owner decides.
class MyDialog : public QDialog {
    Q_OBJECT
public:
    using QDialog::QDialog;

signals:
    void rejectSignal();

protected:
    void keyPressEvent(QKeyEvent* event) override;
};
