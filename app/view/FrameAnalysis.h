#pragma once

#include "WindowFeature.h"

#include <QObject>

class FrameAnalysisPanel;
class QAction;
class QDockWidget;
class QImage;
class QPixmap;
class QToolBar;
struct WindowContext;

// The dock with the live histogram and the focus meter: it measures the displayed frames
// while it is open, and starts the focus history again for each camera opened.
class FrameAnalysis : public QObject, public WindowFeature {
    Q_OBJECT
public:
    explicit FrameAnalysis(WindowContext& context, QObject* parent = nullptr);

    // Docks the panel on the window's right, its show/hide action in toolbar before `before`.
    void placeDock(QToolBar& toolbar, QAction* before);
    FrameAnalysisPanel* panel() const { return m_pPanel; }
    QDockWidget* dock() const { return m_pDock; }

    void applyTexts(const LanguageTexts& texts) override;

public slots:
    // A displayed frame, measured while the dock is open.
    void offerFrame(const QImage& frame, const QPixmap& pixmap);
    // A camera was opened.
    void resetFocus();

private:
    WindowContext& m_context;
    FrameAnalysisPanel* m_pPanel = nullptr;
    QDockWidget* m_pDock = nullptr;
};
