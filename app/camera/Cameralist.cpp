/*
 * Shows the merged device list as clickable rows and signals the choice. updateCameraList refills
 * the shared g_devList and the names together, so a row number is also the index into both; a
 * click sends that number on through SelectCameraSignal.
 */
#include "Cameralist.h"
#include "ui_Cameralist.h"

#include "CameraGlobals.h"
#include "CameraHub.h"

namespace {

constexpr int kItemPadding = 4; // as the list's style sheet pads its items

} // namespace

Cameralist::Cameralist(QWidget* parent)
    : QWidget(parent), ui(std::make_unique<Ui::Cameralist>())
{
    ui->setupUi(this);
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    // Four and a half rows: four cameras show at once, and half a row tells of a fifth.
    QListWidget* list = ui->listWidget_Camera;
    // A font height of 16 with spacing 0 gives 24 per row and 108 for four and a half; multiplying
    // by 9 before halving keeps the half row.
    const int rowHeight = list->fontMetrics().height() + 2 * kItemPadding + 2 * list->spacing();
    list->setMinimumHeight(rowHeight * 9 / 2 + 2 * list->frameWidth());
}

Cameralist::~Cameralist() = default;

void Cameralist::updateCameraList()
{
    ui->listWidget_Camera->clear();
    m_names.clear();
    int count = 0;
    if (g_pCameraHub)
        g_pCameraHub->GetDevList(g_devList, &count);
    g_devCount = count;
    m_nCount = count;
    if (count < 1) {
        m_nCurrentIndex = -1;
        ui->listWidget_Camera->addItem(m_strEmptyText);
        emit noCameraSignal();
        return;
    }
    emit haveCameraSignal();
    for (int i = 0; i < count; ++i)
        m_names << QString::fromLocal8Bit(g_devList[i].szName);
    ui->listWidget_Camera->addItems(m_names);
    m_nCurrentIndex = 0;
}

QString Cameralist::currentCameraName() const
{
    return m_names.value(m_nCurrentIndex);
}

void Cameralist::setCurrentRow(int row)
{
    ui->listWidget_Camera->setCurrentRow(row);
    // An out-of-range row leaves the last valid index in place.
    if (row >= 0 && row < m_nCount)
        m_nCurrentIndex = row;
}

QWidget* Cameralist::contentWidget() const
{
    return ui->widget;
}

void Cameralist::setEmptyText(const QString& text)
{
    m_strEmptyText = text;
    if (m_nCount <= 0 && ui->listWidget_Camera->count() > 0)
        ui->listWidget_Camera->item(0)->setText(text);
}

void Cameralist::on_listWidget_Camera_itemClicked(QListWidgetItem*)
{
    // The placeholder row shown when there is no camera can be clicked too, and must not select
    // anything.
    if (g_devCount <= 0)
        return;
    m_nCurrentIndex = ui->listWidget_Camera->currentRow();
    emit haveCameraSignal();
    emit SelectCameraSignal(m_nCurrentIndex);
}
