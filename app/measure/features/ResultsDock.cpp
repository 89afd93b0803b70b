/*
 * Puts the measurement results of the current view into a dock and keeps it in step with the
 * window. A change of tab hands the new view to the panel, and showing the dock sizes it for the
 * side it is docked on. An export request refreshes the panel, asks for a file name and writes the
 * model's cells there, ending in a message or a reported error. While the object lives, snapshots
 * get their scale through a callback set in the constructor and cleared in the destructor. Texts
 * for the panel and the dialogs are replaced together when a language is applied.
 */
#include "ResultsDock.h"

#include "CalibrationController.h"
#include "CsvDocument.h"
#include "FailedWrite.h"
#include "GVLWidget.h"
#include "LanguageTexts.h"
#include "ResultsPanel.h"
#include "SaveLocations.h"
#include "SaveTargets.h"
#include "SnapshotFiles.h"
#include "ToolbarDock.h"
#include "ViewTabs.h"
#include "WindowContext.h"

#include <QDockWidget>
#include <QLabel>
#include <QMainWindow>
#include <QTabWidget>
#include <QToolBar>

#include <iterator>
#include <tuple>

namespace {

// The order has to follow ResultsTexts::kinds, since applyTexts() pairs the two by index. The
// assertion below compares only the lengths, so two swapped ids would still compile and mislabel
// the rows.
const char* const kResultsKindIds[] = {
    "ids_results_line",       "ids_results_angle",       "ids_results_angle4",        "ids_results_rect",
    "ids_results_polygon",    "ids_results_circle",      "ids_results_circle3p",      "ids_results_twocircles1",
    "ids_results_twocircles2", "ids_results_twocirclesdistance", "ids_results_perpendicular"};
static_assert(std::size(kResultsKindIds) == std::tuple_size<decltype(ResultsTexts::kinds)>::value,
              "one language id per kind of measurement");

} // namespace

ResultsDock::ResultsDock(WindowContext& context, QToolBar& toolbar, QAction* before,
                         QComboBox* magnificationSelector, QObject* parent)
    : QObject(parent), m_context(context)
{
    setObjectName(QStringLiteral("feature_Results"));
    m_pResults = new ResultsPanel(magnificationSelector);
    // Ten columns fit the window's whole width far better than beside the picture, which
    // on a laptop screen they would squeeze to a sliver.
    m_pResultsDock = addToolbarDock(context.window, toolbar, m_pResults, "dockWidget_Results", QStringLiteral("测量结果"),
                                    "action_Results", before, Qt::BottomDockWidgetArea);
    connect(context.views.tabWidget(), &QTabWidget::currentChanged, this, &ResultsDock::watchCurrentTab);
    connect(m_pResults, &ResultsPanel::exportRequested, this, &ResultsDock::exportResults);
    // Sized whenever it becomes visible, because the right size depends on the window and the rows
    // at that moment, and on where the dock sits by then.
    connect(m_pResultsDock, &QDockWidget::visibilityChanged, this, [this](bool visible) {
        if (visible)
            fitResultsDock();
    });
    // A callback instead of a value: the live scale and the open overlays are looked up when a
    // snapshot asks. It captures `this`, so it must not outlive the feature.
    setSnapshotScaleSource([this] { return m_context.calibration.LiveScale(m_context.views.allOverlays()); });
}

// Snapshots must not ask a feature that is gone.
ResultsDock::~ResultsDock()
{
    setSnapshotScaleSource({});
}

void ResultsDock::watchCurrentTab()
{
    QTabWidget* tabs = m_context.views.tabWidget();
    const int index = tabs->currentIndex();
    // With no tab left the index is -1, for which Qt gives a null page and an empty caption.
    m_pResults->WatchOverlay(ViewTabs::overlayOf(tabs->widget(index)), tabs->tabText(index));
}

void ResultsDock::fitResultsDock()
{
    // Opened below the picture: a few rows, never more than a third of the window's height.
    // Beside it: all columns if there is room, always leaving a sliver of the picture.
    constexpr int kRowsShown = 5;
    constexpr int kPictureSliver = 200;
    QMainWindow& window = m_context.window;
    // A floating dock takes no room from the picture, so there is nothing to share out.
    if (m_pResultsDock->isFloating())
        return;
    switch (window.dockWidgetArea(m_pResultsDock)) {
    case Qt::TopDockWidgetArea:
    case Qt::BottomDockWidgetArea:
        // In a window 900 high the cap is 300: five rows needing 180 get 180, rows needing 340 get
        // 300.
        window.resizeDocks({m_pResultsDock}, {qMin(m_pResults->HeightForRows(kRowsShown), window.height() / 3)},
                           Qt::Vertical);
        break;
    case Qt::LeftDockWidgetArea:
    case Qt::RightDockWidgetArea:
        // In a window 1280 wide the columns get at most 1080, which leaves 200 for the picture.
        window.resizeDocks({m_pResultsDock}, {qMin(m_pResults->FitColumns(), window.width() - kPictureSliver)},
                           Qt::Horizontal);
        break;
    default:
        break;
    }
}

void ResultsDock::exportResults()
{
    m_pResults->Refresh();
    // A copy, because the dialog writes the chosen filter back into it and the member must keep
    // the translated text.
    QString filter = m_strResultsFilter;
    readySaveFolder(m_context.saveTargets.snapDir); // the dialog can only start in a folder that is there
    // The name is appended without a separator, so snapDir has to end in one.
    const QString proposed = m_context.saveTargets.snapDir + snapshotName(snapshotTime()) + QStringLiteral(".csv");
    QString fileName = m_context.fileDialogs.chooseFileToSave(&m_context.window, m_strResultsExportTitle, proposed,
                                                              filter, &filter);
    if (fileName.isEmpty())
        return;
    // "a.CSV" stays as it is, while "a.txt" becomes "a.txt.csv".
    if (!fileName.endsWith(QStringLiteral(".csv"), Qt::CaseInsensitive))
        fileName += QStringLiteral(".csv");
    // An empty string means success; anything else is the reason that is shown to the user.
    const QString error = WriteCsvFile(fileName, m_pResults->Model().AllCells());
    if (!error.isEmpty()) {
        reportFailedWrite(&m_context.window, m_context.texts, fileName, error);
        return;
    }
    m_context.message.setText(fileName);
}

void ResultsDock::applyTexts(const LanguageTexts& languageTexts)
{
    // Starts from the struct's defaults, so a caption the language lacks falls back to its default
    // and not to the previous language. The export texts further down fall back to their present
    // value instead.
    ResultsTexts texts;
    texts.strNumber = languageTexts.textOr("ids_results_number", texts.strNumber);
    texts.strKind = languageTexts.textOr("ids_results_kind", texts.strKind);
    texts.strLength = languageTexts.textOr("ids_results_length", texts.strLength);
    texts.strRadius = languageTexts.textOr("ids_results_radius", texts.strRadius);
    texts.strArea = languageTexts.textOr("ids_results_area", texts.strArea);
    texts.strAngle = languageTexts.textOr("ids_results_angle_caption", texts.strAngle);
    texts.strMagnification = languageTexts.textOr("ids_results_magnification", texts.strMagnification);
    texts.strUnitsPerPixel = languageTexts.textOr("ids_results_unitsperpixel", texts.strUnitsPerPixel);
    texts.strPoints = languageTexts.textOr("ids_results_points", texts.strPoints);
    texts.strSource = languageTexts.textOr("ids_results_source", texts.strSource);
    for (size_t i = 0; i < texts.kinds.size(); ++i)
        texts.kinds[i] = languageTexts.textOr(kResultsKindIds[i], texts.kinds[i]);
    m_strResultsExport = languageTexts.textOr("ids_results_export", m_strResultsExport);
    m_strResultsExportTitle = languageTexts.textOr("ids_results_exporttitle", m_strResultsExportTitle);
    m_strResultsFilter = languageTexts.textOr("ids_results_csvfilter", m_strResultsFilter);
    m_pResults->SetTexts(texts, m_strResultsExport);
    setDockTitle(m_pResultsDock, languageTexts.textOr("ids_results", m_pResultsDock->windowTitle()));
}
