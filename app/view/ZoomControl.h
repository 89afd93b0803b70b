#pragma once

#include "WindowFeature.h"

#include <QObject>
#include <QPoint>
#include <QPointF>

#include <array>
#include <optional>

class GVLWidget;
class QAction;
class QComboBox;
class QScrollArea;
class ViewNavigation;
struct WindowContext;

// Zoom of the views: the toolbar's selector, fitting the picture to its page (and again
// whenever the page is resized), Ctrl+wheel around the pointer and the zoom keys. Shapes
// keep picture coordinates at every zoom.
class ZoomControl : public QObject, public WindowFeature {
    Q_OBJECT
public:
    explicit ZoomControl(WindowContext& context, QObject* parent = nullptr);

    QComboBox* zoomSelector() const { return m_pZoomCombo; }
    // Ctrl+plus, Ctrl+minus, Ctrl+0 and Ctrl+1: for the window, whose shortcuts work
    // whichever of its widgets has the focus.
    QList<QAction*> actions() const { return m_actions; }

    // Zoom of the current tab: an entry of the selector (0 is "Fit"), kept around a point
    // of the viewport (its centre when none is given).
    void setZoomEntry(int entry, std::optional<QPoint> anchor);
    // One entry up (direction > 0) or down from what the current tab shows.
    void stepZoom(int direction, std::optional<QPoint> anchor);
    // Zooms overlay to entry; a negative entry is the selector's.
    void zoomOverlay(GVLWidget* overlay, int entry, std::optional<QPoint> anchor = std::nullopt);

    void applyTexts(const LanguageTexts& texts) override;

public slots:
    void zoomComboBoxCurrentIndexChanged(int index);

private:
    void addZoomAction(const char* name, const QList<QKeySequence>& keys, void (ZoomControl::*handler)());
    void zoomIn();
    void zoomOut();
    void fit();
    void showActualSize();
    void watchPage(QScrollArea* page);
    void refitPage(QScrollArea* page);
    void showZoomOfCurrentTab();
    double zoomFactorOfEntry(int entry, const GVLWidget& overlay, const QScrollArea* page) const;
    static void keepPictureAt(QScrollArea* page, GVLWidget* overlay, QPointF picturePoint, QPoint viewportPos);

    WindowContext& m_context;
    QComboBox* m_pZoomCombo = nullptr;
    ViewNavigation* m_pNavigation = nullptr;
    QList<QAction*> m_actions;
    const std::array<double, 10> m_zoomFactors{{2.5, 2.0, 1.5, 1.25, 1.0, 0.75, 0.67, 0.5, 0.33, 0.25}};
};
