/*
 * Builds a form, styles its content widget and hands that out for hosting; it neither reads nor
 * writes the camera.
 */
#include "UVCColor_Adjustment.h"
#include "ui_UVCColor_Adjustment.h"

#include "PanelStyle.h"

UVCColor_Adjustment::UVCColor_Adjustment(QWidget* parent)
    : QWidget(parent), ui(std::make_unique<Ui::UVCColor_Adjustment>())
{
    ui->setupUi(this);
    applyPanelStyle(ui->widget_2);
}

UVCColor_Adjustment::~UVCColor_Adjustment() = default;

QWidget* UVCColor_Adjustment::contentWidget() const
{
    return ui->widget_2;
}
