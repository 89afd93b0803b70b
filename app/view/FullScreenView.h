#pragma once

#include "WindowFeature.h"

#include <QList>
#include <QObject>

class QAction;
class QWidget;
struct WindowContext;

// The picture alone on the whole screen: F11 (or the toolbar action) hides the toolbars,
// the docks, the tab bar, the status bar and the picture strip, and brings them back.
class FullScreenView : public QObject, public WindowFeature {
    Q_OBJECT
public:
    // aroundView: the window's widgets beside the views that the full screen hides too;
    // every toolbar and dock of the window is hidden without being named.
    FullScreenView(WindowContext& context, QList<QWidget*> aroundView, QObject* parent = nullptr);

    // F11: for the toolbar, and for the window, whose shortcuts work while the toolbar is hidden.
    QAction* action() const { return m_pAction; }
    bool isOn() const { return m_bOn; }

    void applyTexts(const LanguageTexts& texts) override;

public slots:
    void setOn(bool on);
    void toggle();
    // Ends the full screen, if it is on (Escape, once nothing is being drawn).
    void leave();

private:
    void enter();
    QList<QWidget*> widgetsAroundView() const;

    WindowContext& m_context;
    QList<QWidget*> m_aroundView;
    QAction* m_pAction = nullptr;
    bool m_bOn = false;
    bool m_bWasMaximized = false;
    // What the full screen hid, to show again when it ends.
    QList<QWidget*> m_hidden;
};
