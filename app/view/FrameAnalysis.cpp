/*
 * Feeds displayed frames to the analysis panel, together with the picture area whose focus is to
 * be scored. offerFrame drops a frame unless the dock is visible; otherwise it asks the panel
 * whether a shape is wanted, derives the region from the live overlay's shapes and hands both on.
 * An empty rectangle means the whole picture. The panel exists from construction, but no frame is
 * passed on until placeDock has made the dock.
 */
#include "FrameAnalysis.h"

#include "FrameAnalysisPanel.h"
#include "GVLCircle.h"
#include "GVLCircleT.h"
#include "GVLElemMgr.h"
#include "GVLShape.h"
#include "GVLWidget.h"
#include "LanguageTexts.h"
#include "MeasureTypes.h"
#include "ToolbarDock.h"
#include "ViewTabs.h"
#include "WindowContext.h"

#include <QDockWidget>
#include <QImage>
#include <QPixmap>
#include <QRect>

#include <cmath>

namespace {

// Rounds the radius up so a fractional one does not lose its last pixel, and adds one for the
// centre: radius 2.5 gives r = 3 and a square 7 pixels wide.
QRect squareAround(const QPointF& centre, double radius)
{
    const int r = int(std::ceil(radius));
    return QRect(centre.toPoint() - QPoint(r, r), QSize(2 * r + 1, 2 * r + 1));
}

// The picture area a shape covers: its points' box, a circle's out to its rim.
QRect pictureBoxOf(const CGVLShape& shape)
{
    QRect box;
    // Each point counts as one pixel, so points (2, 3) and (5, 7) make a box 4 wide and 5 high.
    for (int i = 0; i < shape.PointCount(); ++i)
        box |= QRect(shape.Point(i), QSize(1, 1));
    if (const auto* circle = dynamic_cast<const CGVLCircle*>(&shape))
        box |= squareAround(shape.Point(0), circle->PixelRadius());
    if (const auto* circle = dynamic_cast<const CGVLCircleT*>(&shape); circle && circle->m_dRadius > 0.0)
        box |= squareAround(circle->m_ptCentre, circle->m_dRadius);
    return box;
}

// The selected shapes of the live view, else the one drawn last: the user draws a
// rectangle round what should be in focus, or picks a shape with the move tool.
QRect chosenShapesBox(const GVLWidget* live)
{
    if (!live)
        return {};
    const CGVLElemMgr& shapes = *live->GetElemMgr();
    QRect selected;
    for (int i = 0; i < shapes.ElemCount(); ++i)
        if (const CGVLShape* shape = shapes.Elem(i); shape->m_bSelected && !shape->m_bDeleted)
            selected |= pictureBoxOf(*shape);
    if (!selected.isEmpty())
        return selected;
    // Walks back from the end of the list; deleted shapes keep their place there, flagged, so they
    // are stepped over.
    for (int i = shapes.ElemCount() - 1; i >= 0; --i)
        if (!shapes.Elem(i)->m_bDeleted)
            return pictureBoxOf(*shapes.Elem(i));
    return {};
}

} // namespace

FrameAnalysis::FrameAnalysis(WindowContext& context, QObject* parent) : QObject(parent), m_context(context)
{
    setObjectName(QStringLiteral("feature_FrameAnalysis"));
    // Made here rather than with the dock, as resetFocus and applyTexts use it without checking.
    m_pPanel = new FrameAnalysisPanel;
}

void FrameAnalysis::placeDock(QToolBar& toolbar, QAction* before)
{
    m_pDock = addToolbarDock(m_context.window, toolbar, m_pPanel, "dockWidget_Histogram", QStringLiteral("直方图与清晰度"),
                             "action_Histogram", before);
}

void FrameAnalysis::offerFrame(const QImage&, const QPixmap& pixmap)
{
    // Checked first, so a closed dock costs no conversion or region search.
    if (!m_pDock || !m_pDock->isVisible())
        return;
    const QRect region = m_pPanel->scoresShape() ? chosenShapesBox(m_context.views.liveOverlay()) : QRect();
    // A raster pixmap hands out its pixels without a copy.
    m_pPanel->offerFrame(pixmap.toImage(), region);
}

void FrameAnalysis::resetFocus()
{
    m_pPanel->resetFocus();
}

void FrameAnalysis::applyTexts(const LanguageTexts& texts)
{
    // Starts from the built-in captions, not the ones on show, so a text missing in the new
    // language does not keep the previous language's wording.
    FrameAnalysisTexts panelTexts;
    panelTexts.strLuminance = texts.textOr("ids_histogram_luminance", panelTexts.strLuminance);
    panelTexts.strRed = texts.textOr("ids_histogram_red", panelTexts.strRed);
    panelTexts.strGreen = texts.textOr("ids_histogram_green", panelTexts.strGreen);
    panelTexts.strBlue = texts.textOr("ids_histogram_blue", panelTexts.strBlue);
    panelTexts.strLogarithmic = texts.textOr("ids_histogram_log", panelTexts.strLogarithmic);
    panelTexts.strFocus = texts.textOr("ids_focus_score", panelTexts.strFocus);
    panelTexts.strBest = texts.textOr("ids_focus_best", panelTexts.strBest);
    panelTexts.strRegion = texts.textOr("ids_focus_region", panelTexts.strRegion);
    panelTexts.strWholePicture = texts.textOr("ids_focus_wholepicture", panelTexts.strWholePicture);
    panelTexts.strShape = texts.textOr("ids_focus_shape", panelTexts.strShape);
    panelTexts.strNoShape = texts.textOr("ids_focus_noshape", panelTexts.strNoShape);
    m_pPanel->setTexts(panelTexts);
    if (m_pDock)
        setDockTitle(m_pDock, texts.textOr("ids_histogram", m_pDock->windowTitle()));
}
