/*
 * Keeps five picture sliders in step with a camera without echoing its reports back. Qt emits
 * sliderMoved only while the user drags the handle, so those slots write; valueChanged also fires
 * when the program moves a slider, so those slots only set the label. Refresh, sync and the
 * default button all walk the table from controls(). The default button relies on an earlier
 * refreshFromCamera, since the stored defaults are 0 until then.
 */
#include "wificolor_adjust.h"
#include "ui_wificolor_adjust.h"

#include "PanelCamera.h"
#include "PanelStyle.h"

wificolor_adjust::wificolor_adjust(QWidget* parent)
    : QWidget(parent), ui(std::make_unique<Ui::wificolor_adjust>())
{
    ui->setupUi(this);
    applyPanelStyle(ui->widget);
}

wificolor_adjust::~wificolor_adjust() = default;

QWidget* wificolor_adjust::contentWidget() const
{
    return ui->widget;
}

// The entries point into this panel: writing through defaultValue changes the member itself, and
// the table must not outlive the panel.
std::array<wificolor_adjust::Control, 5> wificolor_adjust::controls()
{
    return {{
        {VideoProperty_Hue, ui->Slider_Hue, &m_nHueDefault},
        {VideoProperty_Saturation, ui->Slider_Saturation, &m_nSaturationDefault},
        {VideoProperty_Brightness, ui->Slider_Bright, &m_nBrightnessDefault},
        {VideoProperty_Sharpness, ui->Slider_Sharpness, &m_nSharpnessDefault},
        {VideoProperty_Contrast, ui->Slider_Contrast, &m_nContrastDefault},
    }};
}

void wificolor_adjust::refreshFromCamera()
{
    for (const Control& control : controls()) {
        // The current value of this reading is kept as the default; syncFromCamera takes the live
        // value from readProperty instead.
        const PropertyRange range = readPropertyRange(control.property);
        *control.defaultValue = int32_t(range.current);
        showRangeOnSlider(control.slider, range);
    }
}

void wificolor_adjust::syncFromCamera()
{
    // QSlider clamps to its range, so the ranges from refreshFromCamera must be in place before
    // live values are shown correctly.
    for (const Control& control : controls())
        control.slider->setValue(int(readProperty(control.property)));
}

void wificolor_adjust::on_Slider_Hue_valueChanged(int value)
{
    ui->label_Hue->setText(QString::number(value));
}

void wificolor_adjust::on_Slider_Saturation_valueChanged(int value)
{
    ui->label_Saturation->setText(QString::number(value));
}

void wificolor_adjust::on_Slider_Bright_valueChanged(int value)
{
    ui->label_Bright->setText(QString::number(value));
}

void wificolor_adjust::on_Slider_Contrast_valueChanged(int value)
{
    ui->label_Contrast->setText(QString::number(value));
}

void wificolor_adjust::on_Slider_Sharpness_valueChanged(int value)
{
    ui->label_Sharpness_Val->setText(QString::number(value));
}

void wificolor_adjust::on_pushButton_Def_clicked()
{
    // Sent even where the sliders already show them; the camera's reports move the sliders.
    for (const Control& control : controls())
        writeProperty(control.property, *control.defaultValue);
}

void wificolor_adjust::on_Slider_Hue_sliderMoved(int position)
{
    writeValue(VideoProperty_Hue, position, ui->label_Hue);
}

void wificolor_adjust::on_Slider_Saturation_sliderMoved(int position)
{
    writeValue(VideoProperty_Saturation, position, ui->label_Saturation);
}

void wificolor_adjust::on_Slider_Bright_sliderMoved(int position)
{
    writeValue(VideoProperty_Brightness, position, ui->label_Bright);
}

void wificolor_adjust::on_Slider_Contrast_sliderMoved(int position)
{
    writeValue(VideoProperty_Contrast, position, ui->label_Contrast);
}

void wificolor_adjust::on_Slider_Sharpness_sliderMoved(int position)
{
    writeValue(VideoProperty_Sharpness, position, ui->label_Sharpness_Val);
}

// Sets the label itself because QSlider holds valueChanged back until release when tracking is
// off; this way the number follows the drag in either mode.
void wificolor_adjust::writeValue(ZelCamVideoProperty property, int position, QLabel* label)
{
    writeProperty(property, position);
    label->setText(QString::number(position));
}
