/*
 * Builds a dock whose own show/hide action doubles as its toolbar button, and retitles both
 * together.
 */
#include "ToolbarDock.h"

#include <QAction>
#include <QDockWidget>
#include <QIcon>
#include <QMainWindow>
#include <QString>
#include <QToolBar>

QDockWidget* addToolbarDock(QMainWindow& window, QToolBar& toolbar, QWidget* content, const char* dockName,
                            const QString& title, const char* actionName, QAction* before, Qt::DockWidgetArea area)
{
    auto* dock = new QDockWidget(&window);
    // QMainWindow finds docks by object name when it saves and restores its layout, so dockName
    // must be unique in the window and stay the same.
    dock->setObjectName(QLatin1String(dockName));
    dock->setWidget(content);
    dock->setWindowTitle(title);
    window.addDockWidget(area, dock);
    dock->hide();
    QAction* toggle = dock->toggleViewAction();
    toggle->setObjectName(QLatin1String(actionName));
    toggle->setIcon(QIcon(QStringLiteral(":/img/img/icon/%1.png").arg(QLatin1String(actionName))));
    // With a null before, Qt appends the action at the end.
    toolbar.insertAction(before, toggle);
    return dock;
}

void setDockTitle(QDockWidget* dock, const QString& title)
{
    dock->setWindowTitle(title);
    dock->toggleViewAction()->setText(title);
    dock->toggleViewAction()->setToolTip(title);
}
