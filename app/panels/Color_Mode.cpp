/*
 * Shows the camera's monochrome property on two radio buttons and writes it when one of them is
 * clicked.
 */
#include "Color_Mode.h"
#include "ui_Color_Mode.h"

#include "PanelCamera.h"
#include "PanelStyle.h"

Color_Mode::Color_Mode(QWidget* parent)
    : QWidget(parent), ui(std::make_unique<Ui::Color_Mode>())
{
    ui->setupUi(this);
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    applyPanelStyle(ui->widget);
}

Color_Mode::~Color_Mode() = default;

QWidget* Color_Mode::contentWidget() const
{
    return ui->widget;
}

void Color_Mode::refreshFromCamera()
{
    const bool monochrome = readPropertyRange(VideoProperty_Monochrome).current != 0;
    (monochrome ? ui->radioButton_Gray_Level : ui->radioButton_Colours)->setChecked(true);
    // setChecked does not emit clicked, so neither slot runs and the value has to be written here.
    // Any non-zero reading goes back as 1.
    writeProperty(VideoProperty_Monochrome, monochrome ? 1 : 0);
}

void Color_Mode::on_radioButton_Colours_clicked(bool checked)
{
    if (checked)
        writeProperty(VideoProperty_Monochrome, 0);
}

void Color_Mode::on_radioButton_Gray_Level_clicked(bool checked)
{
    if (checked)
        writeProperty(VideoProperty_Monochrome, 1);
}
