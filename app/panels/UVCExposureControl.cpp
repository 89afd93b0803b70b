/*
 * Keeps the exposure, sharpness and gain controls in step with a UVC camera. refreshFromCamera
 * reads the properties, sets the controls and notes which properties are present; the default
 * button and the enabling of the time slider rely on those notes. Slider changes, by hand or by
 * code, reach the camera through the valueChanged slots, while the automatic switch goes through
 * setAutoExposure.
 */
#include "UVCExposureControl.h"
#include "ui_UVCExposureControl.h"

#include "PanelCamera.h"
#include "PanelStyle.h"

namespace {

constexpr int kMicrosecondsPerStep = 100; // UVC exposure time counts 100 microseconds

} // namespace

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
    const PropertyRange autoExposure = readRangeAndValue(VideoProperty_AutoExposure);
    // Must be noted before setAutoExposure, which writes to the camera only if the property is
    // present.
    m_autoExposurePresent = autoExposure.present;
    ui->checkBox_UVCAutoExposure->setEnabled(autoExposure.present);
    // Settled before the time slider gets its range, because that slider's slot looks at the
    // automatic state to decide whether to write.
    setAutoExposure(autoExposure.present && autoExposure.current != 0);
    // setChecked does not emit clicked, so the switch's slot stays out of this; the state was
    // already applied above.
    ui->checkBox_UVCAutoExposure->setChecked(m_nAutoExposureOn != 0);
    const PropertyRange exposureTime = readRangeAndValue(VideoProperty_ExposureTime);
    showRangeOnSlider(ui->Slider_UVCExposureTime, exposureTime);
    m_exposureTimePresent = exposureTime.present;
    // setAutoExposure enabled the slider by the previous presence flag; this repeats it with the
    // one just read.
    enableExposureTime();
    const PropertyRange sharpness = readRangeAndValue(VideoProperty_Sharpness);
    showRangeOnSlider(ui->Slider_UVCSharpness, sharpness);
    ui->Slider_UVCSharpness->setEnabled(sharpness.present);
    m_sharpnessPresent = sharpness.present;
    const PropertyRange gain = readRangeAndValue(VideoProperty_Gain);
    showRangeOnSlider(ui->Slider_UVCGain, gain);
    m_gainPresent = gain.present;
    QWidget* const gainRow[] = {ui->label_UVCGain_1, ui->label_UVCGain, ui->Slider_UVCGain};
    for (QWidget* widget : gainRow)
        widget->setVisible(gain.present);
    ui->pushButton_Def->setEnabled(m_autoExposurePresent || m_exposureTimePresent || m_sharpnessPresent ||
                                   m_gainPresent);
}

void UVCExposureControl::on_checkBox_UVCAutoExposure_clicked(bool checked)
{
    setAutoExposure(checked);
}

void UVCExposureControl::on_Slider_UVCExposureTime_valueChanged(int value)
{
    // Widened before multiplying, so a large value cannot overflow int. A value of 50 is 5000
    // microseconds, or 5 ms.
    ui->label_UVCExposureTime->setText(exposureMsText((long long)value * kMicrosecondsPerStep));
    // Under automatic exposure a moved slider changes just the label.
    if (m_nAutoExposureOn == 0)
        writeProperty(VideoProperty_ExposureTime, value);
}

// Exposure time, gain and sharpness back to the camera model's defaults, then automatic
// exposure on: the time is written while exposure is still manual, before the camera
// takes over.
void UVCExposureControl::on_pushButton_Def_clicked()
{
    if (m_exposureTimePresent)
        showValueOnSlider(ui->Slider_UVCExposureTime, int(readPropertyRange(VideoProperty_ExposureTime).current));
    if (m_sharpnessPresent)
        showValueOnSlider(ui->Slider_UVCSharpness, int(readPropertyRange(VideoProperty_Sharpness).current));
    if (m_gainPresent)
        showValueOnSlider(ui->Slider_UVCGain, int(readPropertyRange(VideoProperty_Gain).current));
    if (m_autoExposurePresent) {
        // As setChecked emits no clicked, the mode has to be applied by the call that follows.
        ui->checkBox_UVCAutoExposure->setChecked(true);
        setAutoExposure(true);
    }
}

void UVCExposureControl::on_Slider_UVCSharpness_valueChanged(int value)
{
    // Also runs when code moves the slider, so a refresh that changes the value writes it back.
    writeProperty(VideoProperty_Sharpness, value);
    ui->label_UVCSharpness->setText(QString::number(value));
}

void UVCExposureControl::on_Slider_UVCGain_valueChanged(int value)
{
    writeProperty(VideoProperty_Gain, value);
    ui->label_UVCGain->setText(QString::number(value));
}

void UVCExposureControl::setAutoExposure(bool on)
{
    // Stored first, since enableExposureTime and the write both use it.
    m_nAutoExposureOn = on ? 1 : 0;
    enableExposureTime();
    if (m_autoExposurePresent)
        writeProperty(VideoProperty_AutoExposure, m_nAutoExposureOn);
}

void UVCExposureControl::enableExposureTime()
{
    // A camera without the control keeps the slider disabled whatever the switch says.
    ui->Slider_UVCExposureTime->setEnabled(m_nAutoExposureOn == 0 && m_exposureTimePresent);
}
