/*
 * Keeps two check boxes in step with the camera's two flip controls. A refresh reads each flip,
 * shows it and writes it back as 0 or 1; a click writes just the flip of its own box.
 */
#include "Overturn.h"
#include "ui_Overturn.h"

#include "PanelCamera.h"
#include "PanelStyle.h"

Overturn::Overturn(QWidget* parent)
    : QWidget(parent), ui(std::make_unique<Ui::Overturn>())
{
    ui->setupUi(this);
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    applyPanelStyle(ui->widget);
}

Overturn::~Overturn() = default;

QWidget* Overturn::contentWidget() const
{
    return ui->widget;
}

void Overturn::refreshFromCamera()
{
    // A query the camera does not answer leaves current at 0, so the box is unchecked and 0 is
    // written.
    const bool vertical = readPropertyRange(VideoProperty_VerticalFlip).current != 0;
    ui->checkBox_VOverturn->setChecked(vertical);
    writeProperty(VideoProperty_VerticalFlip, vertical ? 1 : 0);
    const bool horizontal = readPropertyRange(VideoProperty_HorizontalFlip).current != 0;
    ui->checkBox_HOverturn->setChecked(horizontal);
    writeProperty(VideoProperty_HorizontalFlip, horizontal ? 1 : 0);
}

void Overturn::on_checkBox_HOverturn_clicked(bool checked)
{
    writeProperty(VideoProperty_HorizontalFlip, checked ? 1 : 0);
}

void Overturn::on_checkBox_VOverturn_clicked(bool checked)
{
    writeProperty(VideoProperty_VerticalFlip, checked ? 1 : 0);
}
