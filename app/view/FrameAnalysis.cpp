#include "FrameAnalysis.h"

#include "FrameAnalysisPanel.h"
#include "LanguageTexts.h"
#include "ToolbarDock.h"
#include "WindowContext.h"

#include <QDockWidget>
#include <QImage>
#include <QPixmap>

FrameAnalysis::FrameAnalysis(WindowContext& context, QObject* parent) : QObject(parent), m_context(context)
{
    setObjectName(QStringLiteral("feature_FrameAnalysis"));
    m_pPanel = new FrameAnalysisPanel;
}

void FrameAnalysis::placeDock(QToolBar& toolbar, QAction* before)
{
    m_pDock = addToolbarDock(m_context.window, toolbar, m_pPanel, "dockWidget_Histogram", QStringLiteral("直方图与清晰度"),
                             "action_Histogram", before);
}

void FrameAnalysis::offerFrame(const QImage&, const QPixmap& pixmap)
{
    // A raster pixmap hands out its pixels without a copy.
    if (m_pDock && m_pDock->isVisible())
        m_pPanel->offerFrame(pixmap.toImage());
}

void FrameAnalysis::resetFocus()
{
    m_pPanel->resetFocus();
}

void FrameAnalysis::applyTexts(const LanguageTexts& texts)
{
    FrameAnalysisTexts panelTexts;
    panelTexts.strLuminance = texts.textOr("ids_histogram_luminance", panelTexts.strLuminance);
    panelTexts.strRed = texts.textOr("ids_histogram_red", panelTexts.strRed);
    panelTexts.strGreen = texts.textOr("ids_histogram_green", panelTexts.strGreen);
    panelTexts.strBlue = texts.textOr("ids_histogram_blue", panelTexts.strBlue);
    panelTexts.strLogarithmic = texts.textOr("ids_histogram_log", panelTexts.strLogarithmic);
    panelTexts.strFocus = texts.textOr("ids_focus_score", panelTexts.strFocus);
    panelTexts.strBest = texts.textOr("ids_focus_best", panelTexts.strBest);
    m_pPanel->setTexts(panelTexts);
    if (m_pDock)
        setDockTitle(m_pDock, texts.textOr("ids_histogram", m_pDock->windowTitle()));
}
