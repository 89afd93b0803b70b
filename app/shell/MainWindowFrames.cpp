// The tabs of views: the current one, the toolbar state and closing.
#include "MainWindow.h"
#include "ui_MainWindow.h"

#include "LiveView.h"
#include "ZoomControl.h"
#include "ViewTabs.h"

#include "GVLWidget.h"
#include "ViewZoom.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QMutexLocker>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>



// Keeps the toolbar in step with the number of open tabs and closes the current tab on request.
void MainWindow::on_tabWidget_View_currentChanged(int index)
{
    Q_UNUSED(index)
    setMainToolState(ui->tabWidget_View->count());
}

// A count of 0 turns off saving and the zoom selector, which need a view; actionFile stays on at
// any count.
void MainWindow::setMainToolState(int cnt)
{
    const bool enabled = cnt != 0;
    ui->actionSave->setEnabled(enabled);
    m_pZoom->zoomSelector()->setEnabled(enabled);
    ui->actionFile->setEnabled(true);
}

void MainWindow::tabCloseSlot()
{
    // Without tabs currentWidget() is null, so nothing is passed on to closeView.
    if (ui->tabWidget_View->count() == 0)
        return;
    m_pViews->closeView(ui->tabWidget_View->currentWidget());
}
