#include "ResultsPanel.h"
#include "ui_ResultsPanel.h"

#include "GVLWidget.h"

#include <QComboBox>
#include <QEvent>
#include <QHeaderView>
#include <QScrollBar>
#include <QTableView>

ResultsPanel::ResultsPanel(QComboBox* pRateSelector, QWidget* parent)
    : QWidget(parent), ui(std::make_unique<Ui::ResultsPanel>()), m_pRateSelector(pRateSelector)
{
    ui->setupUi(this);
    ui->tableView_Results->setModel(&m_model);
    ui->tableView_Results->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
}

ResultsPanel::~ResultsPanel() = default;

void ResultsPanel::WatchOverlay(GVLWidget* pOverlay, const QString& strSource)
{
    if (m_pOverlay)
        m_pOverlay->removeEventFilter(this);
    m_pOverlay = pOverlay;
    m_pWatched = pOverlay;
    m_strSource = strSource;
    if (m_pOverlay)
        m_pOverlay->installEventFilter(this);
    Refresh();
}

void ResultsPanel::Refresh()
{
    if (!m_pOverlay) {
        m_model.SetResults({}, {});
        return;
    }
    const CGVLElemMgr& mgr = *m_pOverlay->GetElemMgr();
    m_model.SetResults(CollectMeasurementRows(mgr),
                       {mgr.Unit(), m_pRateSelector->currentText(), mgr.m_dUnitPerPixelX, m_strSource});
}

int ResultsPanel::FitColumns()
{
    QTableView* pTable = ui->tableView_Results;
    pTable->resizeColumnsToContents();
    const int nScrollBar = pTable->verticalScrollBar()->sizeHint().width();
    const int nTable = pTable->horizontalHeader()->length() + pTable->verticalHeader()->width()
                       + 2 * pTable->frameWidth() + nScrollBar;
    return nTable + width() - pTable->width();
}

void ResultsPanel::SetTexts(const ResultsTexts& texts, const QString& strExport)
{
    m_model.SetTexts(texts);
    ui->pushButton_Export->setText(strExport);
}

bool ResultsPanel::eventFilter(QObject* watched, QEvent* event)
{
    // Every change to a view's shapes or calibration ends in a repaint of the view; a
    // hidden table need not keep up, it catches up when shown.
    // The view may be half destroyed when its last events arrive: compare it as the plain
    // object it still is, never as the view.
    if (event->type() == QEvent::Paint && watched == m_pWatched && isVisible())
        Refresh();
    return QWidget::eventFilter(watched, event);
}

void ResultsPanel::showEvent(QShowEvent* event)
{
    Refresh();
    QWidget::showEvent(event);
}

void ResultsPanel::on_pushButton_Export_clicked()
{
    emit exportRequested();
}
