#pragma once

#include <QObject>
#include <QPoint>

class QScrollArea;

// Watches the scroll areas of the view tabs: a resized page may need its picture fitted
// again, and Ctrl+wheel over a page asks for a zoom step around the pointer.
class ViewNavigation : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    void watch(QScrollArea* page);

signals:
    void pageResized(QScrollArea* page);
    // steps > 0 zooms in; viewportPos is the pointer in the page's viewport.
    void zoomStepRequested(QScrollArea* page, int steps, QPoint viewportPos);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
