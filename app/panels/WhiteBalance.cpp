/*
 * Links the gain and colour temperature sliders to the camera: a changed slider runs its
 * valueChanged slot, which writes the property and updates the label. The one-shot balance takes a
 * detour: the button only triggers it, the result comes to whiteBalanceResult on another thread,
 * and a queued call hands it to showBalancedGains. That needs refreshFromCamera to have run
 * before, as it registers the callback.
 */
#include "WhiteBalance.h"
#include "ui_WhiteBalance.h"

#include "CameraGlobals.h"
#include "CameraHub.h"
#include "PanelCamera.h"
#include "PanelStyle.h"
#include "SettingsStore.h"

#include <QMetaObject>
#include <QSettings>

namespace {

// USB SDK cameras: gain 1.00 on every channel, and daylight, which needs no correction.
constexpr int kZelNeutralGain = 100;
constexpr int kZelDaylightKelvin = 6500;

QString gainText(int value)
{
    // Gains count hundredths: 150 reads 1.50.
    return decimalText(value / 100.0, 2);
}

} // namespace

WhiteBalance::WhiteBalance(QWidget* parent)
    : QWidget(parent), ui(std::make_unique<Ui::WhiteBalance>())
{
    // setupUi also connects the on_..._... slots by name, so renaming a widget or its slot breaks
    // the link without a compile error.
    ui->setupUi(this);
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    applyPanelStyle(ui->widget);
    // Only hidden: the slider still gets its range on refresh and its value from the default
    // button, and its slot still writes.
    ui->label_ColorTemp->hide();
    ui->label_ColorTempValue->hide();
    ui->Slider_ColorTemp->hide();
}

WhiteBalance::~WhiteBalance() = default;

QWidget* WhiteBalance::contentWidget() const
{
    return ui->widget;
}

void WhiteBalance::refreshFromCamera()
{
    // The callback is a static function, so the panel passes itself along as the user pointer to
    // be found again.
    g_pCameraHub->SetWhiteBalanceCallback(&WhiteBalance::whiteBalanceResult, this);
    showRangeOnSlider(ui->Slider_Red, readPropertyRange(VideoProperty_RedGain));
    showRangeOnSlider(ui->Slider_Blue, readPropertyRange(VideoProperty_BlueGain));
    showRangeOnSlider(ui->Slider_Green, readPropertyRange(VideoProperty_GreenGain));
    showRangeOnSlider(ui->Slider_ColorTemp, readPropertyRange(VideoProperty_ColorTemperature));
}

void WhiteBalance::on_Slider_Red_valueChanged(int value)
{
    writeProperty(VideoProperty_RedGain, value);
    ui->label_RedValue->setText(gainText(value));
}

void WhiteBalance::on_Slider_Green_valueChanged(int value)
{
    writeProperty(VideoProperty_GreenGain, value);
    ui->label_GreenValue->setText(gainText(value));
}

void WhiteBalance::on_Slider_Blue_valueChanged(int value)
{
    writeProperty(VideoProperty_BlueGain, value);
    ui->label_BlueValue->setText(gainText(value));
}

void WhiteBalance::on_Slider_ColorTemp_valueChanged(int value)
{
    ui->label_ColorTempValue->setText(QString::number(value));
    writeProperty(VideoProperty_ColorTemperature, value);
}

void WhiteBalance::on_pushButton_WB_clicked()
{
    writeProperty(VideoProperty_OnePushWhiteBalance, 1);
    // The values of the moment of the click; the balanced gains arrive later.
    if (!m_pSettings)
        return;
    // Each property goes under the camera's key prefix plus its own key; changing a key would
    // orphan the values already stored.
    const struct {
        const char* key;
        ZelCamVideoProperty property;
    } stored[] = {{"/WB_R", VideoProperty_RedGain},
                  {"/WB_B", VideoProperty_BlueGain},
                  {"/WB_G", VideoProperty_GreenGain},
                  {"/Color_Temp", VideoProperty_ColorTemperature}};
    for (const auto& entry : stored)
        m_pSettings->setValue(g_cameraKeyPrefix + entry.key, int(readPropertyRange(entry.property).current));
}

void WhiteBalance::on_pushButton_Def_clicked()
{
    // The neutral values below hold for this camera type; for others the button does nothing.
    if (g_curDevInfo.nType != CAMERA_ZEL)
        return;
    showValueOnSlider(ui->Slider_Red, kZelNeutralGain);
    showValueOnSlider(ui->Slider_Green, kZelNeutralGain);
    showValueOnSlider(ui->Slider_Blue, kZelNeutralGain);
    showValueOnSlider(ui->Slider_ColorTemp, kZelDaylightKelvin);
}


// Runs outside the GUI thread, so it must not touch the sliders; it just copies the three gains
// into the queued call.
int WhiteBalance::whiteBalanceResult(int, int red, int green, int blue, void* user)
{
    // Widgets belong to the GUI thread: the gains travel there as a queued call, which
    // Qt drops if the panel is gone by then.
    auto* panel = static_cast<WhiteBalance*>(user);
    QMetaObject::invokeMethod(
        panel, [panel, red, green, blue] { panel->showBalancedGains(red, green, blue); }, Qt::QueuedConnection);
    return 0;
}

void WhiteBalance::showBalancedGains(int red, int green, int blue)
{
    // setValue limits the gain to the slider's range. If that changes the slider, its slot writes
    // the gain to the camera and updates the label; an equal value triggers nothing.
    ui->Slider_Red->setValue(red);
    ui->Slider_Green->setValue(green);
    ui->Slider_Blue->setValue(blue);
}
