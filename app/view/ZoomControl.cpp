/*
 * Turns zoom requests from the combo box, shortcuts and Ctrl+wheel into a factor and a fixed size
 * for the overlays of the current tab. Requests are expressed as entries, the indexes of the combo
 * box, and end in zoomOverlay, which also scrolls the page so that an anchor point of the picture
 * stays in place. The factor and the fitted flag are kept in the overlay, so a tab change can show
 * them again and a resized page can be refitted.
 */
#include "ZoomControl.h"

#include "GVLElemMgr.h"
#include "GVLWidget.h"
#include "LanguageTexts.h"
#include "ViewNavigation.h"
#include "ViewTabs.h"
#include "ViewZoom.h"
#include "WindowContext.h"

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QLayout>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTabWidget>

namespace {

// The index of a label is its entry number, so the order must agree with ViewZoom's constants: fit
// stands at 0 and "100%" at 5. The labels set no zoom themselves; the factors come from
// m_zoomFactors, which must be changed along with them.
const QStringList kZoomEntries = {QStringLiteral("适应"), "250%", "200%", "150%", "125%", "100%", "75%", "67%", "50%", "33%", "25%"};

const QKeySequence kZoomInKeys(Qt::CTRL | Qt::Key_Plus);
const QKeySequence kZoomOutKeys(Qt::CTRL | Qt::Key_Minus);
const QKeySequence kFitKeys(Qt::CTRL | Qt::Key_0);
const QKeySequence kActualSizeKeys(Qt::CTRL | Qt::Key_1);

QPoint scrollOffset(const QScrollArea& page)
{
    return QPoint(page.horizontalScrollBar()->value(), page.verticalScrollBar()->value());
}

// Where the zoomed picture starts in the page's scrolled content.
QPoint overlayOrigin(const QScrollArea& page, const GVLWidget& overlay)
{
    // Measured in the content widget, not the viewport, so scrolling does not change it.
    return page.widget() ? overlay.mapTo(page.widget(), QPoint(0, 0)) : QPoint();
}

// "Zoom (Ctrl++, Ctrl+-, Ctrl+0, Ctrl+1, Ctrl+wheel)".
QString withZoomKeys(const QString& tip)
{
    QStringList hints;
    for (const QKeySequence& keys : {kZoomInKeys, kZoomOutKeys, kFitKeys, kActualSizeKeys})
        hints << keys.toString(QKeySequence::NativeText);
    return tip + QStringLiteral(" (%1, Ctrl+wheel)").arg(hints.join(QStringLiteral(", ")));
}

} // namespace

ZoomControl::ZoomControl(WindowContext& context, QObject* parent) : QObject(parent), m_context(context)
{
    setObjectName(QStringLiteral("feature_Zoom"));
    m_pZoomCombo = new QComboBox;
    // As wide as its longest entry in the language in use ("Einpassen", "Ajuster").
    m_pZoomCombo->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    m_pZoomCombo->addItems(kZoomEntries);
    m_pZoomCombo->setCurrentIndex(ViewZoom::kEntry100);
    m_pZoomCombo->setToolTip(withZoomKeys(QStringLiteral("缩放")));
    // Connected after the combo box is filled, since adding the first items and choosing 100% both
    // change the index and would already call the handler.
    connect(m_pZoomCombo, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &ZoomControl::zoomComboBoxCurrentIndexChanged);

    // Ctrl+= is a second key for zooming in, for keyboards where plus needs Shift; the tooltip
    // leaves it out.
    addZoomAction("action_ZoomIn", {kZoomInKeys, QKeySequence(Qt::CTRL | Qt::Key_Equal)}, &ZoomControl::zoomIn);
    addZoomAction("action_ZoomOut", {kZoomOutKeys}, &ZoomControl::zoomOut);
    addZoomAction("action_ZoomFit", {kFitKeys}, &ZoomControl::fit);
    addZoomAction("action_Zoom100", {kActualSizeKeys}, &ZoomControl::showActualSize);

    m_pNavigation = new ViewNavigation(this);
    connect(m_pNavigation, &ViewNavigation::pageResized, this, &ZoomControl::refitPage);
    connect(m_pNavigation, &ViewNavigation::zoomStepRequested, this,
            [this](QScrollArea* steppedPage, int steps, QPoint at) {
                // stepZoom acts on the current tab, so a step from another page would zoom the
                // wrong view.
                if (steppedPage == m_context.views.currentPage())
                    stepZoom(steps, at);
            });
    connect(&m_context.views, &ViewTabs::pageAdded, this, &ZoomControl::watchPage);
    connect(m_context.views.tabWidget(), &QTabWidget::currentChanged, this, &ZoomControl::showZoomOfCurrentTab);
}

// Qt fires a shortcut only for an action that belongs to a widget; being a child of this object is
// not enough.
void ZoomControl::addZoomAction(const char* name, const QList<QKeySequence>& keys, void (ZoomControl::*handler)())
{
    auto* action = new QAction(this);
    action->setObjectName(QLatin1String(name));
    action->setShortcuts(keys);
    connect(action, &QAction::triggered, this, handler);
    m_actions << action;
}

void ZoomControl::zoomIn()
{
    // Without an anchor the middle of the viewport stays in place.
    stepZoom(1, std::nullopt);
}

void ZoomControl::zoomOut()
{
    stepZoom(-1, std::nullopt);
}

void ZoomControl::fit()
{
    setZoomEntry(ViewZoom::kFitEntry, std::nullopt);
}

void ZoomControl::showActualSize()
{
    setZoomEntry(ViewZoom::kEntry100, std::nullopt);
}

void ZoomControl::zoomComboBoxCurrentIndexChanged(int index)
{
    // A combo box reports -1 when nothing is selected.
    if (index < 0 || index >= ViewZoom::kEntryCount)
        return;
    for (GVLWidget* overlay : m_context.views.currentOverlays())
        zoomOverlay(overlay, index);
}

// A tab shows the zoom its view keeps.
void ZoomControl::showZoomOfCurrentTab()
{
    GVLWidget* overlay = ViewTabs::overlayOf(m_context.views.currentPage());
    if (!overlay)
        return;
    // A fitted view shows the fit entry whatever its factor is. The live view remembers its entry;
    // for another picture it is looked up from the factor, so 1.5 is searched as 150.
    const int zoomIndex = overlay->m_bFitted ? ViewZoom::kFitEntry
                          : overlay->m_bLive ? overlay->m_nZoomIndex
                                             : ViewZoom::EntryForPercent(int(overlay->GetElemMgr()->m_fZoom * 100));
    if (zoomIndex >= 0)
        m_pZoomCombo->setCurrentIndex(zoomIndex);
}

double ZoomControl::zoomFactorOfEntry(int entry, const GVLWidget& overlay, const QScrollArea* page) const
{
    if (entry == ViewZoom::kFitEntry)
        return ViewZoom::FitFactor(overlay.ImageSize(), page ? page->contentsRect().size() : overlay.size());
    const int factorIndex = qBound(0, entry - ViewZoom::kFirstFactorEntry, int(m_zoomFactors.size()) - 1);
    return m_zoomFactors[size_t(factorIndex)];
}

// Zooms one overlay to entry; a negative entry means the one the combo box shows. The anchor is a
// position in the page's viewport, and the picture point under it is meant to stay there.
void ZoomControl::zoomOverlay(GVLWidget* overlay, int entry, std::optional<QPoint> anchor)
{
    if (entry < 0)
        entry = qBound(0, m_pZoomCombo->currentIndex(), ViewZoom::kEntryCount - 1);
    QScrollArea* page = ViewTabs::pageOf(overlay);
    const double factor = zoomFactorOfEntry(entry, *overlay, page);
    const QPoint anchorPos = anchor.value_or(page ? page->viewport()->rect().center() : QPoint());
    const double oldFactor = overlay->GetElemMgr()->m_fZoom;
    // Must be worked out before the factor and size change, because it rests on the old scroll
    // position and origin. With the anchor at (300, 200), scroll (100, 0), origin (0, 0) and
    // factor 2, the picture point is (200, 100).
    const QPointF picturePoint =
        page ? QPointF(anchorPos + scrollOffset(*page) - overlayOrigin(*page, *overlay)) / oldFactor : QPointF();

    overlay->GetElemMgr()->m_fZoom = float(factor);
    // Lets refitPage tell which views follow the size of their page.
    overlay->m_bFitted = entry == ViewZoom::kFitEntry;
    if (overlay->m_bLive)
        overlay->m_nZoomIndex = entry;
    overlay->setFixedSize(ViewZoom::ZoomedSize(overlay->ImageSize(), factor));
    // A fitted picture is sized to its page, so there is no point to scroll back to.
    if (page && !overlay->m_bFitted)
        keepPictureAt(page, overlay, picturePoint, anchorPos);
}

void ZoomControl::keepPictureAt(QScrollArea* page, GVLWidget* overlay, QPointF picturePoint, QPoint viewportPos)
{
    // The scroll ranges follow the new size only once the page has laid itself out.
    if (QWidget* content = page->widget(); content && content->layout())
        content->layout()->activate();
    // Sent, not posted, so that the page handles it before the next line. With the old ranges
    // still in force, the scroll bars would cut the new values short.
    QEvent layoutRequest(QEvent::LayoutRequest);
    QCoreApplication::sendEvent(page, &layoutRequest);
    // The origin is read again because the new layout may have moved the overlay within the page.
    const QPoint scroll = ViewZoom::ScrollKeeping(picturePoint, overlay->GetElemMgr()->m_fZoom,
                                                  overlayOrigin(*page, *overlay), viewportPos);
    // The scroll bars limit the values to their range, so near an edge the point can still shift.
    page->horizontalScrollBar()->setValue(scroll.x());
    page->verticalScrollBar()->setValue(scroll.y());
}

void ZoomControl::setZoomEntry(int entry, std::optional<QPoint> anchor)
{
    if (entry < 0 || entry >= ViewZoom::kEntryCount)
        return;
    {
        // The combo box's handler would zoom the same overlays without the anchor. The loop below
        // does it instead, and also when the combo box already shows this entry.
        const QSignalBlocker quiet(m_pZoomCombo);
        m_pZoomCombo->setCurrentIndex(entry);
    }
    for (GVLWidget* overlay : m_context.views.currentOverlays())
        zoomOverlay(overlay, entry, anchor);
}

void ZoomControl::stepZoom(int direction, std::optional<QPoint> anchor)
{
    const QList<GVLWidget*> overlays = m_context.views.currentOverlays();
    if (overlays.isEmpty())
        return;
    // Steps from the factor of the first overlay, not from the combo box, so a fitted view
    // continues from the size it really has.
    setZoomEntry(ViewZoom::StepEntry(m_zoomFactors, overlays.first()->GetElemMgr()->m_fZoom, direction), anchor);
}

void ZoomControl::watchPage(QScrollArea* page)
{
    m_pNavigation->watch(page);
}

void ZoomControl::refitPage(QScrollArea* page)
{
    GVLWidget* overlay = page ? ViewTabs::overlayOf(page) : nullptr;
    // Goes straight to zoomOverlay and leaves the combo box alone, since the resized page need not
    // be the current one.
    if (overlay && overlay->m_bFitted)
        zoomOverlay(overlay, ViewZoom::kFitEntry);
}

void ZoomControl::applyTexts(const LanguageTexts& texts)
{
    // Built from the bare text each time, so the keys are not appended twice.
    m_pZoomCombo->setToolTip(withZoomKeys(texts.text(QStringLiteral("ids_zoom"))));
    // Renaming the item keeps the index, so a change of language zooms nothing.
    m_pZoomCombo->setItemText(ViewZoom::kFitEntry, texts.textOr("ids_zoomfit", m_pZoomCombo->itemText(0)));
}
