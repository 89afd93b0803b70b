/*
 * Switches the window between its normal layout and the picture alone. toggle and leave both go
 * through setOn, which ignores a request for the state already held. enter records which widgets
 * it hid and whether the window was maximized, and switching off restores the window from that
 * record.
 */
#include "FullScreenView.h"

#include "LanguageTexts.h"
#include "ViewTabs.h"
#include "WindowContext.h"

#include <QAction>
#include <QDockWidget>
#include <QIcon>
#include <QMainWindow>
#include <QTabBar>
#include <QTabWidget>
#include <QToolBar>

FullScreenView::FullScreenView(WindowContext& context, QList<QWidget*> aroundView, QObject* parent)
    : QObject(parent), m_context(context), m_aroundView(std::move(aroundView))
{
    setObjectName(QStringLiteral("feature_FullScreen"));
    m_pAction = new QAction(QIcon(QStringLiteral(":/img/img/icon/action_FullScreen.png")), QString(), this);
    m_pAction->setObjectName(QStringLiteral("action_FullScreen"));
    m_pAction->setShortcut(QKeySequence(Qt::Key_F11));
    m_pAction->setToolTip(QStringLiteral("全屏"));
    connect(m_pAction, &QAction::triggered, this, &FullScreenView::toggle);
}

void FullScreenView::toggle()
{
    setOn(!m_bOn);
}

void FullScreenView::leave()
{
    setOn(false);
}

void FullScreenView::setOn(bool on)
{
    // Only entering needs an open tab; leaving still works after the last one has closed.
    if (on == m_bOn || (on && m_context.views.tabWidget()->count() == 0))
        return;
    m_bOn = on;
    if (on)
        return enter();
    for (QWidget* widget : m_hidden)
        widget->show();
    m_hidden.clear();
    if (m_bWasMaximized)
        m_context.window.showMaximized();
    else
        m_context.window.showNormal();
}

void FullScreenView::enter()
{
    // Read before showFullScreen changes the window's state.
    m_bWasMaximized = m_context.window.isMaximized();
    m_hidden.clear();
    for (QWidget* widget : widgetsAroundView()) {
        // Only widgets on show are recorded, so a dock the user had closed stays closed
        // afterwards. The null check covers a tab widget without a corner widget.
        if (widget && widget->isVisible()) {
            m_hidden << widget;
            widget->hide();
        }
    }
    m_context.window.showFullScreen();
}

// Gathered anew at each entry, so toolbars and docks added after construction are found.
QList<QWidget*> FullScreenView::widgetsAroundView() const
{
    QTabWidget* tabs = m_context.views.tabWidget();
    QList<QWidget*> around = m_aroundView;
    around << tabs->tabBar() << tabs->cornerWidget();
    // Every toolbar and dock, those the features add included.
    for (QDockWidget* dock : m_context.window.findChildren<QDockWidget*>(QString(), Qt::FindDirectChildrenOnly))
        around << dock;
    for (QToolBar* bar : m_context.window.findChildren<QToolBar*>(QString(), Qt::FindDirectChildrenOnly))
        around << bar;
    return around;
}

// The fallback is the present tip cut at its first " (", so "Full screen (F11)" yields "Full
// screen" and the shortcut is not added twice.
void FullScreenView::applyTexts(const LanguageTexts& texts)
{
    // The tip may carry its shortcut already; the window adds it again after the texts.
    m_pAction->setToolTip(texts.textOr("ids_fullscreen", m_pAction->toolTip().section(QStringLiteral(" ("), 0, 0)));
}
