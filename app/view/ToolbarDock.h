#pragma once

#include <Qt>

class QAction;
class QDockWidget;
class QMainWindow;
class QString;
class QToolBar;
class QWidget;

// A dock of window (on the right unless told), hidden at first, whose show/hide action
// goes into toolbar before `before`, drawn with the icon <actionName>.png.
QDockWidget* addToolbarDock(QMainWindow& window, QToolBar& toolbar, QWidget* content, const char* dockName,
                            const QString& title, const char* actionName, QAction* before,
                            Qt::DockWidgetArea area = Qt::RightDockWidgetArea);
// The title of the dock and of its toolbar action.
void setDockTitle(QDockWidget* dock, const QString& title);
