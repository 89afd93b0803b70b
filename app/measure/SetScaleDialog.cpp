/*
 * Sets up the calibration dialog and hands its widgets to the owner through accessors. The dialog
 * itself only computes the length per pixel in ShowRuler and keeps that factor's unit label in
 * step with the unit box.
 */
#include "SetScaleDialog.h"

#include "ui_SetScaleDialog.h"

#include <QListView>

namespace {
void UseListPopup(QComboBox* pBox)
{
    pBox->setView(new QListView(pBox));
    pBox->setStyleSheet(QStringLiteral("QComboBox QAbstractItemView::item {\n    height: 15px;  \n}"));
}
} // namespace

SetScaleDialog::SetScaleDialog(QWidget* parent)
    : QDialog(parent), m_strPixelText(QStringLiteral("/像素")), ui(std::make_unique<Ui::SetScaleDialog>())
{
    // Must come first: it creates the widgets that the lines below style and connect.
    ui->setupUi(this);
    setFixedSize(550, 300);
    setWindowFlags(Qt::Dialog | Qt::WindowCloseButtonHint);
    UseListPopup(ui->comboBox_Unit);
    UseListPopup(ui->comboBox_Rate);
    connect(ui->comboBox_Unit, &QComboBox::currentTextChanged, this,
            &SetScaleDialog::on_comboBox_Unit_currentIndexChanged);
}

SetScaleDialog::~SetScaleDialog() = default;

QComboBox* SetScaleDialog::unitBox() const
{
    return ui->comboBox_Unit;
}

QComboBox* SetScaleDialog::rateBox() const
{
    return ui->comboBox_Rate;
}

QDoubleSpinBox* SetScaleDialog::realLengthBox() const
{
    return ui->doubleSpinBox_dcxReal;
}

QDoubleSpinBox* SetScaleDialog::pixelBox() const
{
    return ui->doubleSpinBox_dcPixel;
}

QDoubleSpinBox* SetScaleDialog::factorBox() const
{
    return ui->doubleSpinBox_dcPrePixel;
}

QLabel* SetScaleDialog::factorUnitLabel() const
{
    return ui->label_PrePixelUnit;
}

QLabel* SetScaleDialog::pixelCaption() const
{
    return ui->label_pix;
}

QPushButton* SetScaleDialog::saveButton() const
{
    return ui->pushButton_OK;
}

void SetScaleDialog::ShowRuler(double dRealLen, double dPixelLength)
{
    ui->doubleSpinBox_dcPixel->setValue(dPixelLength);
    // A real length of 100 over 400 pixels gives 0.25; the test keeps a zero length from dividing.
    ui->doubleSpinBox_dcPrePixel->setValue(dPixelLength > 0.0 ? dRealLen / dPixelLength : 0.0);
}

void SetScaleDialog::on_comboBox_Unit_currentIndexChanged(const QString& arg1)
{
    // The suffix is read at each unit change, so replacing m_strPixelText alone leaves the label
    // as it was.
    ui->label_PrePixelUnit->setText(arg1 + m_strPixelText);
}
