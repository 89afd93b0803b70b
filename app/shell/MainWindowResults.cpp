// Measurements to take away: the results table of the current view with its CSV export,
// and the scale that snapshots and saved pictures carry.
#include "MainWindow.h"
#include "ui_MainWindow.h"

#include "ToolbarDock.h"
#include "ViewTabs.h"

#include "CsvDocument.h"
#include "FailedWrite.h"
#include "GVLWidget.h"
#include "PictureScale.h"
#include "ResultsPanel.h"
#include "SaveLocations.h"
#include "SnapshotFiles.h"

#include <QComboBox>
#include <QDockWidget>
#include <QToolBar>

#include <iterator>
#include <tuple>

namespace {

// The order must match ResultsTexts::kinds, because applyResultsTexts pairs the two by index. The
// assertion below compares just the number of entries: two swapped ids would still compile and put
// the wrong caption on both kinds.
const char* const kResultsKindIds[] = {
    "ids_results_line",       "ids_results_angle",       "ids_results_angle4",        "ids_results_rect",
    "ids_results_polygon",    "ids_results_circle",      "ids_results_circle3p",      "ids_results_twocircles1",
    "ids_results_twocircles2", "ids_results_twocirclesdistance", "ids_results_perpendicular"};
static_assert(std::size(kResultsKindIds) == std::tuple_size<decltype(ResultsTexts::kinds)>::value,
              "one language id per kind of measurement");

} // namespace

void MainWindow::setUpResults()
{
    m_pResults = new ResultsPanel(m_pRateCombo);
    // Ten columns fit the window's whole width far better than beside the picture, which
    // on a laptop screen they would squeeze to a sliver.
    m_pResultsDock = addToolbarDock(*this, *ui->mainToolBar, m_pResults, "dockWidget_Results", QStringLiteral("测量结果"), "action_Results",
                                    ui->action_CalibrationRuler, Qt::BottomDockWidgetArea);

    connect(ui->tabWidget_View, &QTabWidget::currentChanged, this,
            [this] {
                const int index = ui->tabWidget_View->currentIndex();
                m_pResults->WatchOverlay(ViewTabs::overlayOf(ui->tabWidget_View->widget(index)),
                                         ui->tabWidget_View->tabText(index));
            });
    connect(m_pResults, &ResultsPanel::exportRequested, this, &MainWindow::exportResults);
    connect(m_pResultsDock, &QDockWidget::visibilityChanged, this, [this](bool visible) {
        if (visible)
            fitResultsDock();
    });
    setSnapshotScaleSource([this] { return m_calib->LiveScale(m_pViews->allOverlays()); });
    // Snapshots must not ask a window that is gone.
    connect(this, &QObject::destroyed, [] { setSnapshotScaleSource({}); });
}

void MainWindow::fitResultsDock()
{
    // Opened below the picture: a few rows, never more than a third of the window's height.
    // Beside it: all columns if there is room, always leaving a sliver of the picture.
    constexpr int kRowsShown = 5;
    // Width in pixels kept for the picture when the dock stands beside it. In a window 1280 wide
    // the dock gets at most 1080: columns needing 900 are shown in full, columns needing 1400 are
    // cut to 1080.
    constexpr int kPictureSliver = 200;
    // A floating dock is a window of its own, outside the layout that resizeDocks divides up.
    if (m_pResultsDock->isFloating())
        return;
    switch (dockWidgetArea(m_pResultsDock)) {
    case Qt::TopDockWidgetArea:
    case Qt::BottomDockWidgetArea:
        resizeDocks({m_pResultsDock}, {qMin(m_pResults->HeightForRows(kRowsShown), height() / 3)}, Qt::Vertical);
        break;
    case Qt::LeftDockWidgetArea:
    case Qt::RightDockWidgetArea:
        resizeDocks({m_pResultsDock}, {qMin(m_pResults->FitColumns(), width() - kPictureSliver)}, Qt::Horizontal);
        break;
    default:
        break;
    }
}

ResultsPanel* MainWindow::resultsPanel() const
{
    return m_pResults;
}

void MainWindow::exportResults()
{
    m_pResults->Refresh();
    QString filter = m_strResultsFilter;
    readySaveFolder(m_saveTargets.snapDir); // the dialog can only start in a folder that is there
    const QString proposed = m_saveTargets.snapDir + snapshotName(snapshotTime()) + QStringLiteral(".csv");
    QString fileName = m_fileDialogs.chooseFileToSave(this, m_strResultsExportTitle, proposed, filter, &filter);
    if (fileName.isEmpty())
        return;
    if (!fileName.endsWith(QStringLiteral(".csv"), Qt::CaseInsensitive))
        fileName += QStringLiteral(".csv");
    const QString error = WriteCsvFile(fileName, m_pResults->Model().AllCells());
    if (!error.isEmpty()) {
        reportFailedWrite(this, m_texts, fileName, error);
        return;
    }
    m_pMessage->setText(fileName);
}


void MainWindow::applyResultsTexts()
{
    // A fresh object carries the built-in captions, so an id that the language lacks falls back to
    // those and not to the caption of the language used before.
    ResultsTexts texts;
    texts.strNumber = m_texts.textOr("ids_results_number", texts.strNumber);
    texts.strKind = m_texts.textOr("ids_results_kind", texts.strKind);
    texts.strLength = m_texts.textOr("ids_results_length", texts.strLength);
    texts.strRadius = m_texts.textOr("ids_results_radius", texts.strRadius);
    texts.strArea = m_texts.textOr("ids_results_area", texts.strArea);
    texts.strAngle = m_texts.textOr("ids_results_angle_caption", texts.strAngle);
    texts.strMagnification = m_texts.textOr("ids_results_magnification", texts.strMagnification);
    texts.strUnitsPerPixel = m_texts.textOr("ids_results_unitsperpixel", texts.strUnitsPerPixel);
    texts.strPoints = m_texts.textOr("ids_results_points", texts.strPoints);
    texts.strSource = m_texts.textOr("ids_results_source", texts.strSource);
    for (size_t i = 0; i < texts.kinds.size(); ++i)
        texts.kinds[i] = m_texts.textOr(kResultsKindIds[i], texts.kinds[i]);
    // These three are members and fall back to their own present value, so a missing id leaves the
    // text that was there. They have to be set before SetTexts, which is given the export caption.
    m_strResultsExport = m_texts.textOr("ids_results_export", m_strResultsExport);
    m_strResultsExportTitle = m_texts.textOr("ids_results_exporttitle", m_strResultsExportTitle);
    m_strResultsFilter = m_texts.textOr("ids_results_csvfilter", m_strResultsFilter);
    m_pResults->SetTexts(texts, m_strResultsExport);
    setDockTitle(m_pResultsDock, m_texts.textOr("ids_results", m_pResultsDock->windowTitle()));
}
