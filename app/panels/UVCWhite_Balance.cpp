#include "UVCWhite_Balance.h"
#include "ui_UVCWhite_Balance.h"

#include "PanelCamera.h"
#include "PanelStyle.h"

UVCWhite_Balance::UVCWhite_Balance(QWidget* parent)
    : QWidget(parent), ui(std::make_unique<Ui::UVCWhite_Balance>())
{
    ui->setupUi(this);
    applyPanelStyle(ui->widget);
}

UVCWhite_Balance::~UVCWhite_Balance() = default;

QWidget* UVCWhite_Balance::contentWidget() const
{
    return ui->widget;
}

void UVCWhite_Balance::refreshFromCamera()
{
    // What the camera holds now, so values just loaded from the settings stay.
    const PropertyRange autoWhiteBalance = readRangeAndValue(VideoProperty_WhiteBalanceAuto);
    const bool on = autoWhiteBalance.present && autoWhiteBalance.current != 0;
    ui->checkBox_UVCAWB->setEnabled(autoWhiteBalance.present);
    ui->checkBox_UVCAWB->setChecked(on);
    on_checkBox_UVCAWB_clicked(on);
    const PropertyRange temperature = readRangeAndValue(VideoProperty_ColorTemperature);
    showRangeOnSlider(ui->Slider_UVCColorTemp, temperature);
    m_colourTemperaturePresent = temperature.present;
    enableColourTemperature();
}

void UVCWhite_Balance::on_checkBox_UVCAWB_clicked(bool checked)
{
    enableColourTemperature();
    writeProperty(VideoProperty_WhiteBalanceAuto, checked ? 1 : 0);
}

void UVCWhite_Balance::enableColourTemperature()
{
    // A camera without the control keeps the slider disabled whatever the switch says.
    ui->Slider_UVCColorTemp->setEnabled(!ui->checkBox_UVCAWB->isChecked() && m_colourTemperaturePresent);
}

void UVCWhite_Balance::on_Slider_UVCColorTemp_valueChanged(int value)
{
    // Written also under automatic white balance; the slider is disabled then, so only
    // a refresh moves it.
    ui->label_ColorTempValue->setText(QString::number(value));
    writeProperty(VideoProperty_ColorTemperature, value);
}
