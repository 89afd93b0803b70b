/*
 * Keeps one state of crosshair and grid for all views, taken from two checkable actions. A toggle
 * rebuilds that state and pushes it to the open overlays, while an overlay being prepared receives
 * it through overlayPrepared. For saving, askDrawGuidesInto puts the question and
 * paintGuidesOnPicture draws the same state into the image; the caller has to join the two.
 */
#include "ViewGuidesControl.h"

#include "GVLWidget.h"
#include "LanguageTexts.h"
#include "ViewTabs.h"
#include "WindowContext.h"

#include <QAction>
#include <QIcon>
#include <QImage>
#include <QMessageBox>
#include <QPainter>

#include <algorithm>

ViewGuidesControl::ViewGuidesControl(WindowContext& context, QObject* parent) : QObject(parent), m_context(context)
{
    setObjectName(QStringLiteral("feature_Guides"));
    m_pCrosshair = addGuideAction("action_Crosshair", QStringLiteral("十字线"));
    m_pGrid = addGuideAction("action_Grid", QStringLiteral("网格"));
    connect(&m_context.views, &ViewTabs::overlayPrepared, this,
            [this](GVLWidget* overlay) { overlay->SetGuides(m_guides); });
}

QAction* ViewGuidesControl::addGuideAction(const char* name, const QString& tip)
{
    auto* action = new QAction(QIcon(QStringLiteral(":/img/img/icon/%1.png").arg(QLatin1String(name))), QString(), this);
    action->setObjectName(QLatin1String(name));
    action->setCheckable(true);
    action->setToolTip(tip);
    connect(action, &QAction::toggled, this, &ViewGuidesControl::showGuides);
    return action;
}

QList<QAction*> ViewGuidesControl::actions() const
{
    return {m_pCrosshair, m_pGrid};
}

// Serves both actions: it reads the two check states afresh, so it need not know which one
// changed.
void ViewGuidesControl::showGuides()
{
    m_guides.crosshair = m_pCrosshair->isChecked();
    m_guides.grid = m_pGrid->isChecked();
    for (GVLWidget* overlay : m_context.views.allOverlays())
        overlay->SetGuides(m_guides);
}

bool ViewGuidesControl::askDrawGuidesInto() const
{
    // With no guide shown there is nothing to ask, and the answer is no.
    if (!m_guides.any())
        return false;
    QMessageBox box(QMessageBox::Question, m_strTitle, m_strQuestion, QMessageBox::Yes | QMessageBox::No);
    // Pressing Enter without choosing leaves the guides out of the picture.
    box.setDefaultButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

void ViewGuidesControl::paintGuidesOnPicture(QImage& picture) const
{
    // As thick on the saved picture as on a screen that shows about a thousand of its pixels.
    const int lineWidth = std::max(1, std::min(picture.width(), picture.height()) / 1000);
    QPainter painter(&picture);
    PaintGuides(painter, m_guides, picture.size(), 1.0, lineWidth);
}

void ViewGuidesControl::applyTexts(const LanguageTexts& texts)
{
    // Each present text is its own fallback, so an entry the language lacks leaves the text as it
    // was.
    m_pCrosshair->setToolTip(texts.textOr("ids_crosshair", m_pCrosshair->toolTip()));
    m_pGrid->setToolTip(texts.textOr("ids_grid", m_pGrid->toolTip()));
    m_strTitle = texts.textOr("ids_guidestitle", m_strTitle);
    m_strQuestion = texts.textOr("ids_guidesquestion", m_strQuestion);
}
