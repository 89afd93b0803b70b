/*
 * Ties five sliders to the camera's picture properties: a slider's change is written to the camera
 * and shown in its label. refreshFromCamera() sets up the sliders from what the camera reports and
 * keeps the defaults it finds in m_defaults, which the default button later shows again for UVC
 * cameras.
 */
#include "ColorAdjustment.h"
#include "ui_ColorAdjustment.h"

#include "CameraGlobals.h"
#include "PanelCamera.h"
#include "PanelStyle.h"


namespace {

// Neutral picture of USB SDK cameras: no hue shift, unchanged saturation and contrast,
// no brightness offset, the usual display gamma.
constexpr int32_t kZelHue = 0;
constexpr int32_t kZelSaturation = 100;
constexpr int32_t kZelBrightness = 0;
constexpr int32_t kZelContrast = 100;
constexpr int32_t kZelGamma = 100;

} // namespace

ColorAdjustment::ColorAdjustment(QWidget* parent)
    : QWidget(parent), ui(std::make_unique<Ui::ColorAdjustment>())
{
    // Also connects the on_<object>_<signal> slots by name, so renaming a slider in the form or a
    // slot here still compiles but breaks the connection.
    ui->setupUi(this);
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    applyPanelStyle(ui->widget);
}

ColorAdjustment::~ColorAdjustment() = default;

QWidget* ColorAdjustment::contentWidget() const
{
    return ui->widget;
}

void ColorAdjustment::refreshFromCamera()
{
    // Pairs each property with its slider and its member of Values, so one loop serves them all.
    const struct {
        ZelCamVideoProperty property;
        QSlider* slider;
        int32_t Values::*defaultValue;
    } rows[] = {
        {VideoProperty_Hue, ui->Slider_Hue, &Values::hue},
        {VideoProperty_Saturation, ui->Slider_Saturation, &Values::saturation},
        {VideoProperty_Brightness, ui->Slider_Bright, &Values::brightness},
        {VideoProperty_Gamma, ui->Slider_Gamma, &Values::gamma},
        {VideoProperty_Contrast, ui->Slider_Contrast, &Values::contrast},
    };
    bool anyPresent = false;
    for (const auto& row : rows) {
        PropertyRange range = readPropertyRange(row.property);
        // The range arrives with the default in current, which has to be kept before the next line
        // replaces it. With a default of 50 and a camera now at 70, m_defaults gets 50 and the
        // slider is given 70.
        m_defaults.*row.defaultValue = int32_t(range.current);
        range.current = readProperty(row.property);
        showRangeOnSlider(row.slider, range);
        row.slider->setEnabled(range.present);
        anyPresent = anyPresent || range.present;
    }
    // One property present is enough to offer the button.
    ui->pushButton_Def->setEnabled(anyPresent);
}

void ColorAdjustment::on_Slider_Hue_valueChanged(int value)
{
    writeProperty(VideoProperty_Hue, value);
    // This is the slider's value, not one read back from the camera.
    ui->label_Hue->setText(QString::number(value));
}

void ColorAdjustment::on_Slider_Saturation_valueChanged(int value)
{
    writeProperty(VideoProperty_Saturation, value);
    ui->label_Saturation->setText(QString::number(value));
}

void ColorAdjustment::on_Slider_Bright_valueChanged(int value)
{
    writeProperty(VideoProperty_Brightness, value);
    ui->label_Bright->setText(QString::number(value));
}

void ColorAdjustment::on_Slider_Contrast_valueChanged(int value)
{
    writeProperty(VideoProperty_Contrast, value);
    ui->label_Contrast->setText(QString::number(value));
}

void ColorAdjustment::on_Slider_Gamma_valueChanged(int value)
{
    writeProperty(VideoProperty_Gamma, value);
    ui->label_Gamma->setText(QString::number(value));
}

void ColorAdjustment::on_pushButton_Def_clicked()
{
    // The UVC case relies on refreshFromCamera() having filled m_defaults; other kinds than these
    // two leave the sliders alone.
    switch (g_curDevInfo.nType) {
    case CAMERA_UVC: showValues(m_defaults); break;
    // Filled by position, so this order must match the order of the members in Values.
    case CAMERA_ZEL: showValues({kZelHue, kZelSaturation, kZelBrightness, kZelContrast, kZelGamma}); break;
    default: break;
    }
}

void ColorAdjustment::showValues(const Values& values)
{
    showValueOnSlider(ui->Slider_Hue, values.hue);
    showValueOnSlider(ui->Slider_Saturation, values.saturation);
    showValueOnSlider(ui->Slider_Bright, values.brightness);
    showValueOnSlider(ui->Slider_Contrast, values.contrast);
    showValueOnSlider(ui->Slider_Gamma, values.gamma);
}
