/*
 * Moves the auto-exposure state, exposure target, exposure time and gain between the camera's
 * properties and a panel of sliders. Values read from the camera enter through setChecked and
 * setValue, and the valueChanged slots they trigger rewrite labels alone. Writes to the camera
 * start in the clicked and sliderMoved slots. The shared autoExposureOn decides which sliders are
 * enabled and which drags are written. Exposure time is in microseconds at the camera and in steps
 * of 100 on the slider.
 */
#include "wifiexposure_gain.h"
#include "ui_wifiexposure_gain.h"

#include "PanelCamera.h"
#include "PanelStyle.h"

namespace {

constexpr int kMicrosecondsPerStep = 100; // one exposure-time slider step

} // namespace

wifiexposure_gain::wifiexposure_gain(QWidget* parent)
    : QWidget(parent), ui(std::make_unique<Ui::wifiexposure_gain>())
{
    ui->setupUi(this);
    applyPanelStyle(ui->widget);
}

wifiexposure_gain::~wifiexposure_gain() = default;

QWidget* wifiexposure_gain::contentWidget() const
{
    return ui->widget;
}

void wifiexposure_gain::refreshFromCamera()
{
    // The mode comes first, because the gain slider's valueChanged slot looks at autoExposureOn
    // when the range is shown below.
    showAutoExposure(readPropertyRange(VideoProperty_AutoExposure).current);
    showRangeOnSlider(ui->Slider_ExposureTarget, readPropertyRange(VideoProperty_ExposureTarget));
    // A maximum of 20000 µs becomes 200 steps; the fixed minimum of 1 stands for 100 µs.
    const PropertyRange exposureTime = readPropertyRange(VideoProperty_ExposureTime);
    // In slider steps; the camera's shortest exposure is not used as the minimum.
    showRangeOnSlider(ui->Slider_ExposureTime, {1, exposureTime.max / kMicrosecondsPerStep,
                                                exposureTime.current / kMicrosecondsPerStep});
    showRangeOnSlider(ui->Slider_Gain, readPropertyRange(VideoProperty_Gain));
}

// Sets values but no ranges. A slider clamps setValue to its range, so refreshFromCamera has to
// have run for this camera first.
void wifiexposure_gain::syncFromCamera()
{
    showAutoExposure(readProperty(VideoProperty_AutoExposure));
    ui->Slider_ExposureTarget->setValue(int(readProperty(VideoProperty_ExposureTarget)));
    ui->Slider_ExposureTime->setValue(int(readProperty(VideoProperty_ExposureTime) / kMicrosecondsPerStep));
    ui->Slider_Gain->setValue(int(readProperty(VideoProperty_Gain)));
}

void wifiexposure_gain::showAutoExposure(int64_t state)
{
    ui->checkBox_AutoExposure->setChecked(state != 0);
    autoExposureOn = int32_t(state);
    applyEnablingRule();
}

void wifiexposure_gain::applyEnablingRule()
{
    // The camera chooses time and gain itself while it aims at the target.
    const bool automatic = autoExposureOn != 0;
    ui->Slider_ExposureTime->setEnabled(!automatic);
    ui->Slider_Gain->setEnabled(!automatic);
    ui->Slider_ExposureTarget->setEnabled(automatic);
}

void wifiexposure_gain::on_checkBox_AutoExposure_clicked(bool checked)
{
    // setChecked does not raise clicked, so showing the camera's own state never ends in a write
    // here.
    autoExposureOn = checked ? 1 : 0;
    applyEnablingRule();
    writeProperty(VideoProperty_AutoExposure, checked ? 1 : 0);
}

void wifiexposure_gain::on_Slider_ExposureTarget_valueChanged(int value)
{
    ui->label_ExposureTarget->setText(QString::number(value));
}

void wifiexposure_gain::on_Slider_ExposureTime_valueChanged(int value)
{
    // Step 250 is shown as 25000 µs; widening to 64 bits comes before the multiplication.
    showExposureTime(int64_t(value) * kMicrosecondsPerStep);
}

void wifiexposure_gain::on_Slider_Gain_valueChanged(int value)
{
    if (autoExposureOn == 0)
        ui->label_Gain->setText(QString::number(value));
}

void wifiexposure_gain::on_Slider_ExposureTarget_sliderMoved(int position)
{
    // Repeats the enabling rule for writes: the target goes out in automatic mode, time and gain
    // in manual mode.
    if (autoExposureOn == 0)
        return;
    writeProperty(VideoProperty_ExposureTarget, position);
    ui->label_ExposureTarget->setText(QString::number(position));
}

void wifiexposure_gain::on_Slider_ExposureTime_sliderMoved(int position)
{
    const int64_t microseconds = int64_t(position) * kMicrosecondsPerStep;
    showExposureTime(microseconds);
    if (autoExposureOn == 0)
        writeProperty(VideoProperty_ExposureTime, microseconds);
}

void wifiexposure_gain::on_Slider_Gain_sliderMoved(int position)
{
    if (autoExposureOn != 0)
        return;
    writeProperty(VideoProperty_Gain, position);
    ui->label_Gain->setText(QString::number(position));
}

void wifiexposure_gain::showExposureTime(int64_t microseconds)
{
    ui->label_ExposureTime->setText(exposureMsText(microseconds));
}
