/*
 * Turns events caught by filters on a page and on its viewport into signals: resizes come from the
 * page, wheel turns from the viewport.
 */
#include "ViewNavigation.h"

#include <QEvent>
#include <QScrollArea>
#include <QWheelEvent>

namespace {

const char* const kPageProperty = "korvexViewPage";

} // namespace

void ViewNavigation::watch(QScrollArea* page)
{
    page->installEventFilter(this);
    // Wheel events reach the viewport first, so it carries a pointer back to its page.
    page->viewport()->setProperty(kPageProperty, QVariant::fromValue<QObject*>(page));
    page->viewport()->installEventFilter(this);
}

bool ViewNavigation::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Resize) {
        // The viewport's own resizes fail this cast and are passed over.
        if (auto* page = qobject_cast<QScrollArea*>(watched))
            emit pageResized(page);
        return false;
    }
    if (event->type() != QEvent::Wheel)
        return false;
    auto* wheel = static_cast<QWheelEvent*>(event);
    auto* page = qobject_cast<QScrollArea*>(watched->property(kPageProperty).value<QObject*>());
    if (!page || !(wheel->modifiers() & Qt::ControlModifier))
        return false;
    const int delta = wheel->angleDelta().y();
    if (delta != 0)
        emit zoomStepRequested(page, delta > 0 ? 1 : -1, wheel->position().toPoint());
    // Consumed even when the vertical delta is zero, so Ctrl+wheel does not scroll the page.
    return true;
}
