/*
 * Ties a check box and two sliders to the camera's automatic exposure, exposure time and
 * sharpness. A refresh fills the controls from the camera, and the sliders' change slots write
 * back. m_nAutoExposureOn links the parts: while it is 1, the exposure slider is disabled and its
 * slot updates the label without writing.
 */
#include "UVCExposureControl.h"
#include "ui_UVCExposureControl.h"

#include "PanelCamera.h"
#include "PanelStyle.h"

UVCExposureControl::UVCExposureControl(QWidget* parent)
    : QWidget(parent), ui(std::make_unique<Ui::UVCExposureControl>())
{
    ui->setupUi(this);
    applyPanelStyle(ui->widget);
}

UVCExposureControl::~UVCExposureControl() = default;

QWidget* UVCExposureControl::contentWidget() const
{
    return ui->widget;
}

void UVCExposureControl::refreshFromCamera()
{
    // What the camera holds now, so values just loaded from the settings stay.
    const bool autoExposure = readProperty(VideoProperty_AutoExposure) != 0;
    // Must precede the sliders: showRangeOnSlider() runs the exposure slot, which looks at the
    // flag set here to decide whether to write.
    setAutoExposure(autoExposure);
    ui->checkBox_UVCAutoExposure->setChecked(autoExposure);
    showRangeOnSlider(ui->Slider_UVCExposureTime, readRangeAndValue(VideoProperty_ExposureTime));
    showRangeOnSlider(ui->Slider_UVCSharpness, readRangeAndValue(VideoProperty_Sharpness));
}

void UVCExposureControl::on_checkBox_UVCAutoExposure_clicked(bool checked)
{
    setAutoExposure(checked);
}

void UVCExposureControl::on_Slider_UVCExposureTime_valueChanged(int value)
{
    ui->label_UVCExposureTime->setText(QString::number(value));
    if (m_nAutoExposureOn == 0)
        writeProperty(VideoProperty_ExposureTime, value);
}

void UVCExposureControl::on_pushButton_Def_clicked()
{
    // setChecked() does not emit clicked(), so the mode itself is set by the call below.
    ui->checkBox_UVCAutoExposure->setChecked(true);
    setAutoExposure(true);
}

void UVCExposureControl::on_Slider_UVCSharpness_valueChanged(int value)
{
    writeProperty(VideoProperty_Sharpness, value);
    ui->label_UVCSharpness->setText(QString::number(value));
}

void UVCExposureControl::setAutoExposure(bool on)
{
    m_nAutoExposureOn = on ? 1 : 0;
    ui->Slider_UVCExposureTime->setEnabled(!on);
    writeProperty(VideoProperty_AutoExposure, m_nAutoExposureOn);
}
