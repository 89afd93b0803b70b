/*
 * Links the exposure, gain and sharpness sliders to the camera in both directions.
 * refreshFromCamera loads ranges and values, and the change slots it triggers write the values
 * back and fill the labels. autoExposureOn decides whether a moved exposure-time slider is
 * written, and the poll timer runs between enterAutoExposure and the unchecking of the box.
 * supportsAutoGain must be read before automatic exposure is entered, since it decides whether the
 * gain slider is locked and polled.
 */
#include "Exposure_Gain.h"
#include "ui_Exposure_Gain.h"

#include "CameraGlobals.h"
#include "CameraHub.h"
#include "PanelCamera.h"
#include "PanelStyle.h"

#include <QTimer>

namespace {

constexpr int kPollIntervalMs = 500;
constexpr int kMicrosecondsPerStep = 100; // one exposure-time slider step
// USB SDK cameras' defaults: the mean level automatic exposure aims at, gain 1x (in
// hundredths), medium sharpening.
constexpr int kZelExposureTarget = 120;
constexpr int kZelGain = 100;
constexpr int kZelSharpness = 50;

} // namespace

Exposure_Gain::Exposure_Gain(QWidget* parent)
    : QWidget(parent), ui(std::make_unique<Ui::Exposure_Gain>())
{
    ui->setupUi(this);
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    applyPanelStyle(ui->widget);
    m_pPollTimer = new QTimer(this);
    connect(m_pPollTimer, &QTimer::timeout, this, &Exposure_Gain::updateValue);
}

// Defaulted here because unique_ptr needs the complete Ui type to delete it.
Exposure_Gain::~Exposure_Gain() = default;

QWidget* Exposure_Gain::contentWidget() const
{
    return ui->widget;
}

void Exposure_Gain::refreshFromCamera()
{
    supportsAutoGain = g_pCameraHub->SupportsAutoGain();
    const PropertyRange autoExposureRange = readPropertyRange(VideoProperty_AutoExposure);
    const int64_t autoExposure = autoExposureRange.current;
    ui->checkBox_AutoExposure->setEnabled(autoExposureRange.present);
    // Called directly because setChecked does not emit clicked. It runs before the sliders are
    // filled, so that autoExposureOn is right when the exposure-time slot tests it.
    on_checkBox_AutoExposure_clicked(autoExposure != 0);
    ui->checkBox_AutoExposure->setChecked(autoExposure != 0);
    autoExposureOn = int(autoExposure);

    showRangeOnSlider(ui->Slider_ExposureTarget, readPropertyRange(VideoProperty_ExposureTarget));
    // Microseconds become slider steps by integer division: 30000 gives 300, and 30050 gives 300
    // too. A current value under 100 gives 0, which the slider raises to its minimum of 1.
    const PropertyRange exposureTime = readPropertyRange(VideoProperty_ExposureTime);
    // In slider steps; the camera's shortest exposure is not used as the minimum.
    showRangeOnSlider(ui->Slider_ExposureTime, {1, exposureTime.max / kMicrosecondsPerStep,
                                                exposureTime.current / kMicrosecondsPerStep});
    showRangeOnSlider(ui->Slider_Gain, readPropertyRange(VideoProperty_Gain));
    showRangeOnSlider(ui->Slider_Sharp, readPropertyRange(VideoProperty_Sharpness));
}

void Exposure_Gain::on_Slider_ExposureTarget_valueChanged(int value)
{
    writeProperty(VideoProperty_ExposureTarget, value);
    ui->label_ExposureTarget->setText(QString::number(value));
}

void Exposure_Gain::on_Slider_ExposureTime_valueChanged(int value)
{
    // Widened before multiplying, so the product is not limited to int. Step 300 becomes 30000
    // microseconds.
    const int64_t microseconds = int64_t(value) * kMicrosecondsPerStep;
    ui->label_ExposureTime->setText(exposureMsText(microseconds));
    // Under automatic exposure the slider only shows the camera's choice.
    if (autoExposureOn == 0)
        writeProperty(VideoProperty_ExposureTime, microseconds);
}

void Exposure_Gain::on_Slider_Gain_valueChanged(int value)
{
    writeProperty(VideoProperty_Gain, value);
    ui->label_Gain->setText(QString::number(value));
}

void Exposure_Gain::on_Slider_Sharp_valueChanged(int value)
{
    writeProperty(VideoProperty_Sharpness, value);
    ui->label_Sharp->setText(QString::number(value));
}

void Exposure_Gain::on_checkBox_AutoExposure_clicked(bool checked)
{
    if (checked) {
        enterAutoExposure();
    } else {
        // Cleared first, so from here on a moved exposure-time slider is written to the camera
        // again.
        autoExposureOn = 0;
        m_pPollTimer->stop();
        ui->Slider_Gain->setEnabled(true);
        ui->Slider_ExposureTime->setEnabled(true);
    }
    writeProperty(VideoProperty_AutoExposure, checked ? 1 : 0);
}

void Exposure_Gain::updateValue()
{
    // The poll outlives a switch to another kind of camera, and its gain slider writes
    // what it reads: clamped to this panel's range, that would change the other camera.
    if (g_curDevInfo.nType != CAMERA_ZEL)
        return;
    // setValue runs the change slot when the step differs. For exposure time that updates the
    // label without a write, because autoExposureOn is set.
    if (autoExposureOn != 0)
        ui->Slider_ExposureTime->setValue(int(readProperty(VideoProperty_ExposureTime) / kMicrosecondsPerStep));
    if (supportsAutoGain != 0)
        ui->Slider_Gain->setValue(int(readProperty(VideoProperty_Gain)));
}

void Exposure_Gain::on_pushButton_Def_clicked()
{
    // showValueOnSlider writes the default even if the slider already stands there. Exposure time
    // gets no default, as automatic exposure takes it over below.
    showValueOnSlider(ui->Slider_ExposureTarget, kZelExposureTarget);
    showValueOnSlider(ui->Slider_Gain, kZelGain);
    showValueOnSlider(ui->Slider_Sharp, kZelSharpness);
    enterAutoExposure();
    // enterAutoExposure changes only the panel's state, and setChecked does not run the clicked
    // slot, so the camera is told here.
    writeProperty(VideoProperty_AutoExposure, 1);
    ui->checkBox_AutoExposure->setChecked(true);
}

void Exposure_Gain::enterAutoExposure()
{
    autoExposureOn = 1;
    // Starting a timer that already runs restarts its interval, so entering twice is harmless.
    m_pPollTimer->start(kPollIntervalMs);
    if (supportsAutoGain != 0)
        ui->Slider_Gain->setEnabled(false);
    ui->Slider_ExposureTime->setEnabled(false);
}
