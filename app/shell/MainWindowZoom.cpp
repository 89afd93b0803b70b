// Zoom of the views: the selector's entries, fitting the picture to its page, Ctrl+wheel
// around the pointer and the zoom keys. Shapes keep picture coordinates at every zoom.
#include "MainWindow.h"
#include "ui_MainWindow.h"
#include "ViewTabs.h"

#include "GVLWidget.h"
#include "ViewNavigation.h"
#include "ViewZoom.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QLayout>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalBlocker>

namespace {

QPoint scrollOffset(const QScrollArea& page)
{
    return QPoint(page.horizontalScrollBar()->value(), page.verticalScrollBar()->value());
}

// Where the zoomed picture starts in the page's scrolled content.
QPoint overlayOrigin(const QScrollArea& page, const GVLWidget& overlay)
{
    return page.widget() ? overlay.mapTo(page.widget(), QPoint(0, 0)) : QPoint();
}

} // namespace

double MainWindow::zoomFactorOfEntry(int entry, const GVLWidget& overlay, const QScrollArea* page) const
{
    // The fit is measured against the page's contents rectangle, which includes the space of the
    // scroll bars. The viewport shrinks when they appear, and the fit would then depend on whether
    // they are showing. An overlay without a page is fitted to its own size.
    if (entry == ViewZoom::kFitEntry)
        return ViewZoom::FitFactor(overlay.ImageSize(), page ? page->contentsRect().size() : overlay.size());
    // Entries beyond either end of the list are clamped to the first or last factor, so the lookup
    // below stays within the array.
    const int factorIndex = qBound(0, entry - ViewZoom::kFirstFactorEntry, int(m_zoomFactors.size()) - 1);
    return m_zoomFactors[size_t(factorIndex)];
}

void MainWindow::zoomOverlay(GVLWidget* overlay, int entry, std::optional<QPoint> anchor)
{
    QScrollArea* page = ViewTabs::pageOf(overlay);
    const double factor = zoomFactorOfEntry(entry, *overlay, page);
    // Without a pointer position, as with the selector, the middle of the visible part stays in
    // place.
    const QPoint anchorPos = anchor.value_or(page ? page->viewport()->rect().center() : QPoint());
    const double oldFactor = overlay->GetElemMgr()->m_fZoom;
    // Worked out before the zoom and size change. With the anchor at x 100, scroll 200, origin 20
    // and old factor 2, the picture point is (100 + 200 - 20) / 2 = 140. At factor 4 it lies at
    // 140 * 4 + 20 = 580 in the content, so a scroll of 480 keeps it at 100.
    const QPointF picturePoint =
        page ? QPointF(anchorPos + scrollOffset(*page) - overlayOrigin(*page, *overlay)) / oldFactor : QPointF();

    // Set before keepPictureAt, which reads the new factor from here.
    overlay->GetElemMgr()->m_fZoom = float(factor);
    // refitPage goes by this flag: a fitted picture follows its page's size, others keep their
    // factor.
    overlay->m_bFitted = entry == ViewZoom::kFitEntry;
    if (overlay->m_bLive)
        overlay->m_nZoomIndex = entry;
    overlay->setFixedSize(ViewZoom::ZoomedSize(overlay->ImageSize(), factor));
    if (page && !overlay->m_bFitted)
        keepPictureAt(page, overlay, picturePoint, anchorPos);
}

void MainWindow::keepPictureAt(QScrollArea* page, GVLWidget* overlay, QPointF picturePoint, QPoint viewportPos)
{
    // The scroll ranges follow the new size only once the page has laid itself out.
    if (QWidget* content = page->widget(); content && content->layout())
        content->layout()->activate();
    // Sent and not posted, so the page updates its scroll ranges before the next lines run. With
    // the old ranges, setValue would cut off a position that is valid at the new size.
    QEvent layoutRequest(QEvent::LayoutRequest);
    QCoreApplication::sendEvent(page, &layoutRequest);
    // The origin is asked for again, because the new layout may have moved the overlay inside the
    // page.
    const QPoint scroll = ViewZoom::ScrollKeeping(picturePoint, overlay->GetElemMgr()->m_fZoom,
                                                  overlayOrigin(*page, *overlay), viewportPos);
    page->horizontalScrollBar()->setValue(scroll.x());
    page->verticalScrollBar()->setValue(scroll.y());
}

void MainWindow::setZoomEntry(int entry, std::optional<QPoint> anchor)
{
    if (entry < 0 || entry >= ViewZoom::kEntryCount)
        return;
    {
        // Keeps the selector's change signal from starting a second zoom that knows nothing of the
        // anchor. The block ends before the overlays are zoomed.
        const QSignalBlocker quiet(m_pZoomCombo);
        m_pZoomCombo->setCurrentIndex(entry);
    }
    for (GVLWidget* overlay : m_pViews->currentOverlays())
        zoomOverlay(overlay, entry, anchor);
}

// Steps from the factor the first overlay really has and not from the selector's entry, so
// stepping out of a fitted view continues from the size on screen. All overlays of the view then
// take the same entry.
void MainWindow::stepZoom(int direction, std::optional<QPoint> anchor)
{
    const QList<GVLWidget*> overlays = m_pViews->currentOverlays();
    if (overlays.isEmpty())
        return;
    setZoomEntry(ViewZoom::StepEntry(m_zoomFactors, overlays.first()->GetElemMgr()->m_fZoom, direction), anchor);
}

void MainWindow::watchViewPage(QScrollArea* page)
{
    // One ViewNavigation serves all pages. It is made with the first page, so its signals are
    // connected once however many pages follow.
    if (!m_pViewNavigation) {
        m_pViewNavigation = new ViewNavigation(this);
        connect(m_pViewNavigation, &ViewNavigation::pageResized, this, &MainWindow::refitPage);
        connect(m_pViewNavigation, &ViewNavigation::zoomStepRequested, this,
                [this](QScrollArea* steppedPage, int steps, QPoint at) {
                    // stepZoom acts on the current view, so a step from another page is ignored
                    // and does not zoom the wrong picture.
                    if (steppedPage == ui->tabWidget_View->currentWidget())
                        stepZoom(steps, at);
                });
    }
    m_pViewNavigation->watch(page);
}

// Answers a page's change of size. No anchor is passed, since a fitted picture is not scrolled to
// a point.
void MainWindow::refitPage(QScrollArea* page)
{
    GVLWidget* overlay = page ? ViewTabs::overlayOf(page) : nullptr;
    if (overlay && overlay->m_bFitted)
        zoomOverlay(overlay, ViewZoom::kFitEntry, std::nullopt);
}
