/*
 * Asks for one integer and hands it to the caller's function when the dialog is rejected, which is
 * how closing it ends.
 */
#include "SpinValueDialog.h"

#include "ui_SpinValueDialog.h"

SpinValueDialog::SpinValueDialog(const QString& strTitle, const QString& strPrompt, int nMin, int nMax, int nValue,
                                 Apply apply)
    : ui(std::make_unique<Ui::SpinValueDialog>()), m_apply(std::move(apply))
{
    ui->setupUi(this);
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(360, 70);
    setWindowFlags(Qt::Dialog | Qt::WindowCloseButtonHint);
    setWindowTitle(strTitle);
    ui->label_Prompt->setText(strPrompt);
    // The range must come first: setValue clamps to the range in force, so a larger value would be
    // cut to the old maximum.
    ui->spinBox_Value->setRange(nMin, nMax);
    ui->spinBox_Value->setValue(nValue);
    connect(this, &QDialog::rejected, this, [this] { m_apply(ui->spinBox_Value->value()); });
}

SpinValueDialog::~SpinValueDialog() = default;

QSpinBox* SpinValueDialog::spinBox() const
{
    return ui->spinBox_Value;
}
