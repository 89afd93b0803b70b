// Aids over the views: the scale bar in a corner of every calibrated view (and in the
// pictures written from them), and the dock with the live histogram and focus meter.
#include "MainWindow.h"
#include "ui_MainWindow.h"

#include "ToolbarDock.h"
#include "ViewTabs.h"

#include "FrameAnalysisPanel.h"
#include "CalibrationController.h"
#include "GVLWidget.h"
#include "PictureScale.h"
#include "SettingDialog.h"
#include "SettingsStore.h"
#include "SnapshotFiles.h"
#include "TextTargets.h"

#include <QDockWidget>
#include <QSettings>
#include <QToolBar>

namespace {

// These names are what the settings file holds, so renaming one makes the user's stored value fall
// back to its default.
const char* const kScaleBarShownKey = "ScaleBar/shown";
const char* const kScaleBarCornerKey = "ScaleBar/corner";
const char* const kScaleBarColourKey = "ScaleBar/colour";
const char* const kScaleBarFontKey = "ScaleBar/fontSize";
const char* const kScaleBarSnapshotsKey = "ScaleBar/inSnapshots";

// Starts from the default style and lets stored values replace its parts, so a missing key or an
// unusable colour leaves that default in place.
ScaleBarStyle storedScaleBarStyle(const QSettings& settings)
{
    ScaleBarStyle style;
    const int corner = settings.value(kScaleBarCornerKey, int(style.corner)).toInt();
    // BottomRight is taken as the highest corner value; a corner added after it would be refused
    // here until this test is changed.
    if (corner >= 0 && corner <= int(ScaleBarCorner::BottomRight))
        style.corner = ScaleBarCorner(corner);
    const QColor colour(settings.value(kScaleBarColourKey, style.colour.name()).toString());
    if (colour.isValid())
        style.colour = colour;
    // Sizes are held within 8 to 96: a stored 4 becomes 8 and 200 becomes 96. Text that is no
    // number converts to 0 and so also ends up as 8.
    style.fontPixels = qBound(8, settings.value(kScaleBarFontKey, style.fontPixels).toInt(), 96);
    return style;
}

} // namespace

// Has to run before the other methods here that use the scale bar action, the analysis panel or
// its dock, since they use those pointers without testing them.
void MainWindow::setUpViewAids()
{
    m_pScaleBarAction = new QAction(QIcon(QStringLiteral(":/img/img/icon/action_ScaleBar.png")),
                                    QStringLiteral("图像比例尺"), this);
    m_pScaleBarAction->setObjectName(QStringLiteral("action_ScaleBar"));
    m_pScaleBarAction->setCheckable(true);
    ui->mainToolBar->insertAction(ui->action_LineWidth, m_pScaleBarAction);
    // Runs for a click and also for setChecked() when that changes the state, as
    // loadScaleBarPreferences may do; the value just read is then simply written back.
    connect(m_pScaleBarAction, &QAction::toggled, this, [this](bool shown) {
        if (g_pSettings)
            g_pSettings->setValue(kScaleBarShownKey, shown);
        // Repaints every view, so that the bar appears or goes at once.
        for (GVLWidget* overlay : m_pViews->allOverlays())
            overlay->update();
    });

    m_pAnalysis = new FrameAnalysisPanel;
    m_pAnalysisDock = addToolbarDock(*this, *ui->mainToolBar, m_pAnalysis, "dockWidget_Histogram", QStringLiteral("直方图与清晰度"),
                                     "action_Histogram", ui->action_LineWidth);

    // The lambda reads the members each time it is asked, so changed preferences hold for the next
    // snapshot. It goes by the snapshot preference alone, not by whether the toolbar action is
    // checked.
    setSnapshotScaleBarSource([this]() -> std::optional<ScaleBarStyle> {
        if (!m_bScaleBarInSnapshots)
            return std::nullopt;
        return m_scaleBarStyle;
    });
    // Snapshots must not ask a window that is gone.
    connect(this, &QObject::destroyed, [] { setSnapshotScaleBarSource({}); });
}

FrameAnalysisPanel* MainWindow::frameAnalysisPanel() const
{
    return m_pAnalysis;
}

QDockWidget* MainWindow::frameAnalysisDock() const
{
    return m_pAnalysisDock;
}

QAction* MainWindow::scaleBarAction() const
{
    return m_pScaleBarAction;
}

// A bar needs two things: the action switched on and a known scale for this view. An uncalibrated
// view therefore gets none, even while the action is checked.
std::optional<ScaleBarDrawing> MainWindow::scaleBarOf(const GVLWidget& overlay) const
{
    if (!m_pScaleBarAction->isChecked())
        return std::nullopt;
    const PictureScale scale = m_context->calibration.PictureScaleOf(overlay);
    if (!scale.isKnown())
        return std::nullopt;
    return ScaleBarDrawing{scale, m_scaleBarStyle};
}

// Frames that arrive while the dock is not visible are dropped, not kept, so a hidden panel costs
// no analysis.
void MainWindow::offerFrameForAnalysis(const QPixmap& frame)
{
    // A raster pixmap hands out its pixels without a copy.
    if (m_pAnalysisDock->isVisible())
        m_pAnalysis->offerFrame(frame.toImage());
}

void MainWindow::loadScaleBarPreferences()
{
    // Without settings the members, the dialog and the action keep the values they already have.
    if (!g_pSettings)
        return;
    m_scaleBarStyle = storedScaleBarStyle(*g_pSettings);
    m_bScaleBarInSnapshots = g_pSettings->value(kScaleBarSnapshotsKey, false).toBool();
    m_pSettingDialog->setScaleBarStyle(m_scaleBarStyle);
    m_pSettingDialog->setScaleBarInSnapshots(m_bScaleBarInSnapshots);
    // Comes last because a change of state fires toggled, which repaints the views; by then the
    // stored style is already in place.
    m_pScaleBarAction->setChecked(g_pSettings->value(kScaleBarShownKey, false).toBool());
}

// Takes the dialog's choices over into the members and the settings. Whether the bar is shown is
// not among them: the action's toggled handler stores that.
void MainWindow::storeScaleBarPreferences()
{
    m_scaleBarStyle = m_pSettingDialog->scaleBarStyle();
    m_bScaleBarInSnapshots = m_pSettingDialog->scaleBarInSnapshots();
    g_pSettings->setValue(kScaleBarCornerKey, int(m_scaleBarStyle.corner));
    // name() writes the colour as "#rrggbb", for example "#ff0000" for red, so an alpha value
    // would not be kept.
    g_pSettings->setValue(kScaleBarColourKey, m_scaleBarStyle.colour.name());
    g_pSettings->setValue(kScaleBarFontKey, m_scaleBarStyle.fontPixels);
    g_pSettings->setValue(kScaleBarSnapshotsKey, m_bScaleBarInSnapshots);
    // Corner, colour or size can change without the action being toggled, so the views have to be
    // repainted from here as well.
    for (GVLWidget* overlay : m_pViews->allOverlays())
        overlay->update();
}

void MainWindow::applyScaleBarPreferenceTexts()
{
    // Each row gives an object name, the property to set and the id of its text.
    applyTextTargets({m_pSettingDialog}, {
        {"groupBoxScaleBar", "title", "ids_scalebar_picture"},
        {"labelScaleBarCorner", "text", "ids_scalebar_corner"},
        {"labelScaleBarColour", "text", "ids_scalebar_colour"},
        {"labelScaleBarFont", "text", "ids_scalebar_font"},
        {"checkBoxScaleBarSnapshots", "text", "ids_scalebar_snapshots"},
    }, m_texts.map());
    // The names go by position: top left, top right, bottom left, bottom right. Keep them in step
    // with the ScaleBarCorner values, which are stored as plain numbers.
    m_pSettingDialog->setScaleBarCornerNames({m_texts.text(QStringLiteral("ids_scalebar_topleft")),
                                              m_texts.text(QStringLiteral("ids_scalebar_topright")),
                                              m_texts.text(QStringLiteral("ids_scalebar_bottomleft")),
                                              m_texts.text(QStringLiteral("ids_scalebar_bottomright"))});
}

void MainWindow::applyViewAidTexts()
{
    // The fallback is the action's present text, so a language without this id leaves the caption
    // as it was.
    const QString scaleBar = m_texts.textOr("ids_scalebar_picture", m_pScaleBarAction->text());
    m_pScaleBarAction->setText(scaleBar);
    m_pScaleBarAction->setToolTip(scaleBar);

    // A fresh object brings the default captions, so an id missing from the new language gives the
    // default and not the text of the language before.
    FrameAnalysisTexts texts;
    texts.strLuminance = m_texts.textOr("ids_histogram_luminance", texts.strLuminance);
    texts.strRed = m_texts.textOr("ids_histogram_red", texts.strRed);
    texts.strGreen = m_texts.textOr("ids_histogram_green", texts.strGreen);
    texts.strBlue = m_texts.textOr("ids_histogram_blue", texts.strBlue);
    texts.strLogarithmic = m_texts.textOr("ids_histogram_log", texts.strLogarithmic);
    texts.strFocus = m_texts.textOr("ids_focus_score", texts.strFocus);
    texts.strBest = m_texts.textOr("ids_focus_best", texts.strBest);
    m_pAnalysis->setTexts(texts);
    applyScaleBarPreferenceTexts();
    setDockTitle(m_pAnalysisDock, m_texts.textOr("ids_histogram", m_pAnalysisDock->windowTitle()));
}
