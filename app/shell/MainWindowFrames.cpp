// The tabs of views: zoom of the current one, the toolbar state, closing, and the end of the live view.
#include "MainWindow.h"
#include "ui_MainWindow.h"

#include "LiveView.h"
#include "ZoomControl.h"
#include "ViewTabs.h"

#include "CameraGlobals.h"
#include "CameraHub.h"
#include "Capture_Resolution.h"
#include "Cameralist.h"
#include "GVLWidget.h"
#include "TimelapseDialog.h"
#include "ViewZoom.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QMutexLocker>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>



void MainWindow::on_tabWidget_View_currentChanged(int index)
{
    Q_UNUSED(index)
    setMainToolState(ui->tabWidget_View->count());
}

void MainWindow::setMainToolState(int cnt)
{
    const bool enabled = cnt != 0;
    ui->actionSave->setEnabled(enabled);
    m_pZoom->zoomSelector()->setEnabled(enabled);
    ui->actionFile->setEnabled(true);
}

void MainWindow::tabCloseSlot()
{
    if (ui->tabWidget_View->count() == 0)
        return;
    m_pViews->closeView(ui->tabWidget_View->currentWidget());
}

// Nothing may act on the stopped camera or show its last picture and rates as current.
void MainWindow::endLiveView()
{
    m_bNoLiveView = 1;
    m_pCapture_Resolution->timelapseDialog()->cameraClosed();
    m_pLiveView->endView();
    m_pCapture_Resolution->setLastFrame(QPixmap());
    DisableCameraControlUI();
}
