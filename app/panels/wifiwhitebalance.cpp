/*
 * Switches between automatic and manual white balance and keeps the colour temperature and gain
 * sliders in line with the camera. autoWhiteBalanceOn is the shared state: it enables the manual
 * controls, decides whether a drag is written and which slot sets the temperature label. Values
 * from the camera pass through setValue and reach only the valueChanged slots, which write
 * nothing. User input arrives through clicked and sliderMoved, the only slots that write.
 */
#include "wifiwhitebalance.h"
#include "ui_wifiwhitebalance.h"

#include "PanelCamera.h"
#include "PanelStyle.h"

wifiwhitebalance::wifiwhitebalance(QWidget* parent)
    : QWidget(parent), ui(std::make_unique<Ui::wifiwhitebalance>())
{
    ui->setupUi(this);
    applyPanelStyle(ui->widget);
}

wifiwhitebalance::~wifiwhitebalance() = default;

QWidget* wifiwhitebalance::contentWidget() const
{
    return ui->widget;
}

void wifiwhitebalance::refreshFromCamera()
{
    // The mode has to be known before the sliders move, since the colour temperature slot looks at
    // it to decide whether to update its label.
    showAutoWhiteBalance(readPropertyRange(VideoProperty_WhiteBalanceAuto).current);
    showRangeOnSlider(ui->Slider_ColorTemp, readPropertyRange(VideoProperty_ColorTemperature));
    showRangeOnSlider(ui->Slider_Red, readPropertyRange(VideoProperty_RedGain));
    showRangeOnSlider(ui->Slider_Blue, readPropertyRange(VideoProperty_BlueGain));
    showRangeOnSlider(ui->Slider_Green, readPropertyRange(VideoProperty_GreenGain));
    enableGainSliders();
}

void wifiwhitebalance::syncFromCamera()
{
    showAutoWhiteBalance(readProperty(VideoProperty_WhiteBalanceAuto));
    ui->Slider_ColorTemp->setValue(int(readProperty(VideoProperty_ColorTemperature)));
    // The camera may have changed the mode itself, so the enabled state is set again with every
    // sync.
    ui->Slider_ColorTemp->setEnabled(autoWhiteBalanceOn == 0);
    ui->Slider_Red->setValue(int(readProperty(VideoProperty_RedGain)));
    ui->Slider_Blue->setValue(int(readProperty(VideoProperty_BlueGain)));
    ui->Slider_Green->setValue(int(readProperty(VideoProperty_GreenGain)));
    enableGainSliders();
}

// Leaves the sliders' enabled state alone; callers apply it afterwards from the stored mode.
void wifiwhitebalance::showAutoWhiteBalance(int64_t state)
{
    autoWhiteBalanceOn = int32_t(state);
    ui->check_awb->setChecked(state != 0);
}

void wifiwhitebalance::enableGainSliders()
{
    // The camera sets the gains itself while it balances automatically.
    const bool manual = autoWhiteBalanceOn == 0;
    ui->Slider_Red->setEnabled(manual);
    ui->Slider_Green->setEnabled(manual);
    ui->Slider_Blue->setEnabled(manual);
}

// Runs for user clicks only, not for setChecked, so a mode reported by the camera is not sent back
// to it.
void wifiwhitebalance::on_check_awb_clicked(bool checked)
{
    autoWhiteBalanceOn = checked ? 1 : 0;
    ui->Slider_ColorTemp->setEnabled(!checked);
    ui->pushButton_WB->setEnabled(!checked);
    enableGainSliders();
    writeProperty(VideoProperty_WhiteBalanceAuto, checked ? 1 : 0);
}

void wifiwhitebalance::on_Slider_ColorTemp_valueChanged(int value)
{
    // Under manual balance the label follows the user's drag instead.
    if (autoWhiteBalanceOn != 0)
        ui->label_ColorTempValue->setText(QString::number(value));
}

void wifiwhitebalance::on_Slider_Red_valueChanged(int value)
{
    // Gains are shown here as plain integers, without scaling.
    ui->label_RedValue->setText(QString::asprintf("%d", value));
}

void wifiwhitebalance::on_Slider_Green_valueChanged(int value)
{
    ui->label_GreenValue->setText(QString::asprintf("%d", value));
}

void wifiwhitebalance::on_Slider_Blue_valueChanged(int value)
{
    ui->label_BlueValue->setText(QString::asprintf("%d", value));
}

void wifiwhitebalance::on_pushButton_WB_clicked()
{
    enableGainSliders();
    // The new gains come back as the camera's reports.
    writeProperty(VideoProperty_OnePushWhiteBalance, 1);
}

void wifiwhitebalance::on_Slider_ColorTemp_sliderMoved(int position)
{
    // Tests the mode itself and not the slider's enabled state, so a drag under automatic balance
    // is never sent.
    if (autoWhiteBalanceOn != 0)
        return;
    ui->label_ColorTempValue->setText(QString::number(position));
    writeProperty(VideoProperty_ColorTemperature, position);
}

void wifiwhitebalance::on_Slider_Red_sliderMoved(int position)
{
    writeGain(VideoProperty_RedGain, position, ui->label_RedValue);
}

void wifiwhitebalance::on_Slider_Green_sliderMoved(int position)
{
    writeGain(VideoProperty_GreenGain, position, ui->label_GreenValue);
}

void wifiwhitebalance::on_Slider_Blue_sliderMoved(int position)
{
    writeGain(VideoProperty_BlueGain, position, ui->label_BlueValue);
}

// Shared by the three gain sliders. Under automatic balance it returns before writing, so the
// camera's own gains are not overridden by a drag.
void wifiwhitebalance::writeGain(ZelCamVideoProperty property, int position, QLabel* label)
{
    if (autoWhiteBalanceOn != 0)
        return;
    writeProperty(property, position);
    label->setText(QString::asprintf("%d", position));
}
