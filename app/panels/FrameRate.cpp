#include "FrameRate.h"
#include "ui_FrameRate.h"

#include "CameraGlobals.h"
#include "CameraHub.h"
#include "PanelStyle.h"

namespace {

constexpr int kNormal = 0;
constexpr int kHigh = 1;
constexpr int kSuper = 2;
constexpr int kUsb2Link = 1; // too slow for the super frame speed

} // namespace

FrameRate::FrameRate(QWidget* parent)
    : QWidget(parent), ui(std::make_unique<Ui::FrameRate>())
{
    ui->setupUi(this);
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    applyPanelStyle(ui->widget);
}

FrameRate::~FrameRate() = default;

QWidget* FrameRate::contentWidget() const
{
    return ui->widget;
}

void FrameRate::refreshFromCamera()
{
    const int speedType = g_pCameraHub->GetUsbSpeedType();
    for (int level : {kNormal, kHigh, kSuper})
        buttonOfLevel(level)->setEnabled(true);
    if (speedType == kUsb2Link)
        ui->radioButton_FrameSuper->setEnabled(false);

    // Always the level of the camera now open: a stored frame speed was applied to it
    // just before, and another camera may run at another level.
    int level = kNoLevel;
    if (g_pCameraHub->GetFrameSpeed(&level) != 0)
        level = kNoLevel;
    if (QRadioButton* button = buttonOfLevel(level)) {
        button->setChecked(true);
        chooseLevel(level);
    }
}

void FrameRate::on_radioButton_FrameNormal_clicked(bool)
{
    chooseLevel(kNormal);
}

void FrameRate::on_radioButton_FrameHight_clicked(bool)
{
    chooseLevel(kHigh);
}

void FrameRate::on_radioButton_FrameSuper_clicked(bool)
{
    chooseLevel(kSuper);
}

void FrameRate::chooseLevel(int level)
{
    m_nLevel = level;
    g_pCameraHub->SetFrameSpeed(level);
}

QRadioButton* FrameRate::buttonOfLevel(int level) const
{
    switch (level) {
    case kNormal: return ui->radioButton_FrameNormal;
    case kHigh: return ui->radioButton_FrameHight;
    case kSuper: return ui->radioButton_FrameSuper;
    default: return nullptr;
    }
}
