// Ways of looking at the views: the picture alone on the whole screen, and the crosshair
// and grid drawn over every view.
#include "MainWindow.h"
#include "ui_MainWindow.h"
#include "ViewTabs.h"

#include "GVLWidget.h"

#include <QDockWidget>
#include <QMessageBox>
#include <QStatusBar>
#include <QTabBar>
#include <QToolBar>

// Must run after the main toolbar has its undo and redo buttons, so that these land to their
// right. The tips are set without keys; applyShortcutTooltips adds the F11 hint afterwards.
void MainWindow::addGuideActions()
{
    QAction* fullScreen = addShortcutAction("action_FullScreen", QKeySequence(Qt::Key_F11),
                                            &MainWindow::toggleViewFullScreen);
    fullScreen->setIcon(QIcon(QStringLiteral(":/img/img/icon/action_FullScreen.png")));
    // The crosshair and the grid have no keys but are still made by addShortcutAction, which gives
    // them the names that applyShortcutTexts looks up. Being connected to triggered, showGuides
    // answers the user's clicks and not a setChecked from code.
    m_pActCrosshair = addShortcutAction("action_Crosshair", QKeySequence(), &MainWindow::showGuides);
    m_pActCrosshair->setIcon(QIcon(QStringLiteral(":/img/img/icon/action_Crosshair.png")));
    m_pActGrid = addShortcutAction("action_Grid", QKeySequence(), &MainWindow::showGuides);
    m_pActGrid->setIcon(QIcon(QStringLiteral(":/img/img/icon/action_Grid.png")));
    for (QAction* guide : {m_pActCrosshair, m_pActGrid})
        guide->setCheckable(true);
    m_pActCrosshair->setToolTip(QStringLiteral("十字线"));
    m_pActGrid->setToolTip(QStringLiteral("网格"));
    fullScreen->setToolTip(QStringLiteral("全屏"));
    ui->mainToolBar->insertActions(ui->action_Setting, {m_pActCrosshair, m_pActGrid, fullScreen});
    ui->mainToolBar->insertSeparator(ui->action_Setting);
}

// Both buttons share this handler, so it reads both states anew whichever was pressed. m_guides
// keeps the result, and applyGuides can hand it to other overlays later.
void MainWindow::showGuides()
{
    m_guides.crosshair = m_pActCrosshair->isChecked();
    m_guides.grid = m_pActGrid->isChecked();
    applyGuides(m_pViews->allOverlays());
}

void MainWindow::applyGuides(const QList<GVLWidget*>& overlays) const
{
    for (GVLWidget* overlay : overlays)
        overlay->SetGuides(m_guides);
}

// Guides help aligning the specimen; they go into a saved picture only when the user says so.
bool MainWindow::askDrawGuidesInto() const
{
    if (!m_guides.any())
        return false;
    QMessageBox box(QMessageBox::Question, m_strGuidesTitle, m_strGuidesQuestion, QMessageBox::Yes | QMessageBox::No);
    // Pressing Enter without reading leaves the guides out of the picture.
    box.setDefaultButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

void MainWindow::toggleViewFullScreen()
{
    setViewFullScreen(!m_bViewFullScreen);
}

void MainWindow::setViewFullScreen(bool on)
{
    // A repeated "on" has to stop here: a second pass would find everything already hidden, empty
    // the list of widgets to restore and forget whether the window was maximized. Without a tab
    // there is nothing to show, but leaving is still allowed then.
    if (on == m_bViewFullScreen || (on && ui->tabWidget_View->count() == 0))
        return;
    m_bViewFullScreen = on;
    if (on) {
        // Read before showFullScreen, which clears the maximized state.
        m_bWasMaximized = isMaximized();
        QList<QWidget*> around = {ui->statusBar, ui->tabWidget_View->tabBar(), ui->tabWidget_View->cornerWidget(),
                                  ui->pushButton_PictureBrowsing, ui->btnDelItem, ui->btnDelAllItems,
                                  ui->listWidget_PictureBrowsing};
        // Every toolbar and dock, those other features add included.
        for (QDockWidget* dock : findChildren<QDockWidget*>(QString(), Qt::FindDirectChildrenOnly))
            around << dock;
        for (QToolBar* bar : findChildren<QToolBar*>(QString(), Qt::FindDirectChildrenOnly))
            around << bar;
        m_hiddenForFullScreen.clear();
        for (QWidget* widget : around) {
            // The tab widget may have no corner widget, hence the null test. Widgets that are
            // already hidden are not remembered, so a dock the user had closed stays closed on
            // return.
            if (widget && widget->isVisible()) {
                m_hiddenForFullScreen << widget;
                widget->hide();
            }
        }
        showFullScreen();
        return;
    }
    for (QWidget* widget : m_hiddenForFullScreen)
        widget->show();
    m_hiddenForFullScreen.clear();
    // showNormal alone would bring a window that had been maximized back at its smaller size.
    if (m_bWasMaximized)
        showMaximized();
    else
        showNormal();
}
