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



void MainWindow::on_tabWidget_View_currentChanged(int index)
{
    m_calib->ApplyCurrentEntry(m_pViews->allOverlays());
    if (GVLWidget* overlay = ViewTabs::overlayOf(ui->tabWidget_View->widget(index)))
        overlay->GetElemMgr()->SetDrawType(m_nCurrentTool);
    setMainToolState(ui->tabWidget_View->count());
}

void MainWindow::setMainToolState(int cnt)
{
    const bool enabled = cnt != 0;
    for (QAction* action : {ui->actionSave, ui->action_Line, ui->action_Rect, ui->action_Circle, ui->action_CircleT,
                            ui->action_ShapeLabe, ui->action_Angle4, ui->action_Angle, ui->action_Polygon,
                            ui->action_TwoCircles, ui->action_VertLines, ui->action_CalibrationRuler,
                            ui->action_showRuler, ui->action_LineColor, ui->action_LineWidth, ui->action_LabelSize,
                            ui->action_Move, ui->action_DeleteSelect, ui->action_DeleteAll})
        action->setEnabled(enabled);
    m_pZoom->zoomSelector()->setEnabled(enabled);
    m_pRateCombo->setEnabled(enabled);
    m_pColorButton->setEnabled(enabled);
    ui->actionFile->setEnabled(true);
}

void MainWindow::tabCloseSlot()
{
    if (ui->tabWidget_View->count() == 0)
        return;
    m_pViews->closeView(ui->tabWidget_View->currentWidget());
}
