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
    QTableView* pTable = ui->tableView_Results;
    pTable->setModel(&m_model);
    // One line a shape: a long points list ends in an ellipsis rather than wrapping
    // into a row too low for two lines.
    pTable->setWordWrap(false);
    pTable->setTextElideMode(Qt::ElideRight);
    pTable->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    // Sized here rather than by the header, which would only ever grow the points.
    connect(&m_model, &QAbstractItemModel::modelReset, this, &ResultsPanel::FitColumns);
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
    // A picture that carries its own scale was taken at its own magnification.
    const PictureScale& ownScale = m_pOverlay->PictureScaleOfFile();
    const QString strMagnification = ownScale.isKnown() ? ownScale.magnification : m_pRateSelector->currentText();
    m_model.SetResults(CollectMeasurementRows(mgr), {mgr.Unit(), strMagnification, mgr.m_dUnitPerPixelX, m_strSource});
}

int ResultsPanel::FitColumns()
{
    QTableView* pTable = ui->tableView_Results;
    QHeaderView* pHeader = pTable->horizontalHeader();
    pTable->resizeColumnsToContents();
    const int nScrollBar = pTable->verticalScrollBar()->sizeHint().width();
    const int nWhole = pHeader->length() + pTable->verticalHeader()->width() + 2 * pTable->frameWidth() + nScrollBar;

    // Only the points grow without bound (a polygon's list); they give way first, down to
    // their caption, and what still does not fit scrolls.
    const int nPoints = ResultsTableModel::Points;
    const int nAvailable = pTable->width() - (nWhole - pHeader->length());
    const int nRoom = nAvailable - (pHeader->length() - pHeader->sectionSize(nPoints));
    if (!pHeader->isSectionHidden(nPoints) && nRoom < pHeader->sectionSize(nPoints))
        pHeader->resizeSection(nPoints, qMax(pHeader->sectionSizeHint(nPoints), nRoom));
    return nWhole + width() - pTable->width();
}

int ResultsPanel::HeightForRows(int nRows) const
{
    const QTableView* pTable = ui->tableView_Results;
    const int nRow = pTable->verticalHeader()->defaultSectionSize();
    const int nTable = pTable->horizontalHeader()->sizeHint().height() + nRows * nRow + 2 * pTable->frameWidth()
                       + pTable->horizontalScrollBar()->sizeHint().height();
    return nTable + height() - pTable->height();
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

void ResultsPanel::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    FitColumns();
}

void ResultsPanel::on_pushButton_Export_clicked()
{
    emit exportRequested();
}
