/*
 * Wraps a line edit in a dialog that Return closes by way of rejectSignal.
 */
#include "TextEditDialog.h"

#include "ui_TextEditDialog.h"

#include <QIcon>
#include <QKeyEvent>

TextEditDialog::TextEditDialog(QWidget* parent) : QDialog(parent), ui(std::make_unique<Ui::TextEditDialog>())
{
    ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::WindowCloseButtonHint);
    setWindowIcon(QIcon(QStringLiteral(":/img/img/icon/label.png")));
    connect(this, &TextEditDialog::rejectSignal, this, &QDialog::reject);
}

TextEditDialog::~TextEditDialog() = default;

QLineEdit* TextEditDialog::lineEdit() const
{
    return ui->lineEdit;
}

void TextEditDialog::keyPressEvent(QKeyEvent* event)
{
    // The base handler is not called, which keeps Escape from closing the dialog. The keypad's
    // Enter has its own code, Key_Enter, and does nothing either.
    if (event->key() == Qt::Key_Return)
        emit rejectSignal();
}
