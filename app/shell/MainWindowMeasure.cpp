// The measurement tools of the main toolbar, the calibration and the magnification.
#include "MainWindow.h"
#include "ui_MainWindow.h"
#include "ViewTabs.h"

#include "GVLWidget.h"
#include "MeasureTools.h"
#include "MeasureTypes.h"
#include "SetScaleDialog.h"
#include "SettingsStore.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QPushButton>
#include <QUndoGroup>

namespace {

// Cursor modes of the views: the arrow for picking, the cross for drawing.
constexpr int kArrowCursor = 0;
constexpr int kCrossCursor = 1;

} // namespace

// Builds the scale dialog and the calibration that links it to the rate box, so m_pRateCombo must
// exist before this runs. m_calib is filled before the signals are connected because the handlers
// use it without checking.
void MainWindow::setUpCalibration()
{
    m_pScaleDlg = new SetScaleDialog(this);
    m_calib.emplace(m_pScaleDlg, m_pRateCombo);
    connect(m_pScaleDlg->realLengthBox(), QOverload<double>::of(&QDoubleSpinBox::valueChanged), this,
            &MainWindow::doubleSpinBox_dcxReal_Changed);
    connect(m_pScaleDlg->saveButton(), &QPushButton::clicked, this, &MainWindow::saveRulerValue);
    connect(m_pRateCombo, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &MainWindow::rateComboBoxCurrentIndexChanged);
}

void MainWindow::loadCalibration()
{
    if (!g_pSettings)
        return;
    m_calib->LoadCalibration(m_pViews->allOverlays());
}

// Brings a new overlay up to the window's present state: cursor mode, caption and current
// calibration. Without this step its ruler edits would not reach upadteRulerValue and its undo
// stack would not belong to the window's group.
void MainWindow::prepareOverlay(GVLWidget* overlay)
{
    connect(overlay, &GVLWidget::updateRulerValSignal, this, &MainWindow::upadteRulerValue);
    MeasureTools::SetViewCursor({overlay}, m_nDrawingMode);
    overlay->m_strCaption = m_strOverlayCaption;
    overlay->CopyCalibration(m_calib->CurrentEntry());
    overlay->setScaledContents(true);
    m_pUndoGroup->addStack(overlay->History().Stack());
}

// Built anew on each call, so the notice follows the language loaded at that moment.
CalibrationNotice MainWindow::calibrationNotice() const
{
    return CalibrationNotice::fromTexts(m_texts);
}

// setChecked emits toggled but not triggered, so clearing the ticks does not run the
// on_..._triggered handlers again.
void MainWindow::UnAllChicked()
{
    for (QAction* action : {ui->action_Line, ui->action_ShapeLabe, ui->action_Rect, ui->action_Angle,
                            ui->action_Circle, ui->action_Angle4, ui->action_Polygon, ui->action_CircleT,
                            ui->action_TwoCircles, ui->action_Move, ui->action_DeleteSelect, ui->action_VertLines,
                            ui->action_DeleteAll, ui->action_showRuler})
        action->setChecked(false);
}

// Leaves every tool unticked; the caller ticks the chosen one afterwards.
void MainWindow::selectDrawTool(int drawType, bool checked)
{
    UnAllChicked();
    m_nCurrentTool = MeasureTools::SelectDrawType(m_pViews->currentOverlays(), drawType, checked);
}

// New views take the cursor of the last mode, so they match the tool they are given
// when their tab becomes current.
void MainWindow::setViewCursor(int mode)
{
    MeasureTools::SetViewCursor(m_pViews->currentOverlays(), mode);
    // Only 0 to 2 are remembered for later overlays. A mode of 3, say, would go to the current
    // views but leave m_nDrawingMode unchanged.
    if (mode >= 0 && mode <= 2)
        m_nDrawingMode = mode;
}

// The tick is set after selectDrawTool, which clears all of them. Going from Line to Rect, both
// are unticked first and then Rect alone is ticked again.
void MainWindow::selectTool(QAction* action, int drawType, bool checked, int cursorMode)
{
    selectDrawTool(drawType, checked);
    action->setChecked(checked);
    setViewCursor(cursorMode);
}

void MainWindow::selectShapeTool(QAction* action, int drawType, bool checked)
{
    // Ticking a shape gives the cross (1), unticking it returns to the arrow (0).
    selectTool(action, drawType, checked, checked ? kCrossCursor : kArrowCursor);
}

// checked is the state after the click, so a second click on the same tool arrives as false and
// switches it off. The other shape handlers work the same way.
void MainWindow::on_action_Line_triggered(bool checked)
{
    selectShapeTool(ui->action_Line, DrawType::Line, checked);
}

void MainWindow::on_action_Angle_triggered(bool checked)
{
    selectShapeTool(ui->action_Angle, DrawType::Angle, checked);
}

void MainWindow::on_action_Angle4_triggered(bool checked)
{
    selectShapeTool(ui->action_Angle4, DrawType::Angle4, checked);
}

void MainWindow::on_action_Rect_triggered(bool checked)
{
    selectShapeTool(ui->action_Rect, DrawType::Rect, checked);
}

void MainWindow::on_action_Polygon_triggered(bool checked)
{
    selectShapeTool(ui->action_Polygon, DrawType::Polygon, checked);
}

void MainWindow::on_action_Circle_triggered(bool checked)
{
    selectShapeTool(ui->action_Circle, DrawType::Circle, checked);
}

void MainWindow::on_action_CircleT_triggered(bool checked)
{
    selectShapeTool(ui->action_CircleT, DrawType::CircleT, checked);
}

void MainWindow::on_action_TwoCircles_triggered(bool checked)
{
    selectShapeTool(ui->action_TwoCircles, DrawType::TwoCircles, checked);
}

void MainWindow::on_action_VertLines_triggered(bool checked)
{
    selectShapeTool(ui->action_VertLines, DrawType::VertLines, checked);
}

void MainWindow::on_action_ShapeLabe_triggered(bool checked)
{
    selectShapeTool(ui->action_ShapeLabe, DrawType::Text, checked);
}

// Move and the two delete tools act on existing shapes, so they keep the arrow whether ticked or
// not.
void MainWindow::on_action_Move_triggered(bool checked)
{
    selectTool(ui->action_Move, DrawType::Move, checked, kArrowCursor);
}

void MainWindow::on_action_DeleteSelect_triggered(bool checked)
{
    selectTool(ui->action_DeleteSelect, DrawType::DeleteSelected, checked, kArrowCursor);
}

// Asks first, and nothing about the tool, the cursor or the shapes changes here until the user
// agrees.
void MainWindow::on_action_DeleteAll_triggered(bool checked)
{
    if (!MeasureTools::ConfirmDeleteAll(this, m_texts.text("ids_delete"),
                                        m_texts.textOr("ids_suredeleteallshapes", QStringLiteral("确定删除所有图形吗？")))) {
        // The trigger already toggled the action; a "No" leaves the toolbar as it was.
        ui->action_DeleteAll->setChecked(!checked);
        return;
    }
    selectTool(ui->action_DeleteAll, DrawType::DeleteAll, checked, kArrowCursor);
}

void MainWindow::on_action_LineColor_triggered()
{
    setLineColor();
}

void MainWindow::on_actLineColor_triggered()
{
    setLineColor();
}

void MainWindow::on_actLabelColor_triggered()
{
    setLabelColor();
}

// Shared by the two line colour actions; it reaches the overlays of the current view only.
void MainWindow::setLineColor()
{
    MeasureTools::ChooseLineColor(m_pViews->currentOverlays());
}

void MainWindow::setLabelColor()
{
    MeasureTools::ChooseLabelColor(m_pViews->currentOverlays());
}

void MainWindow::on_action_LineWidth_triggered()
{
    openWidthDlg();
}

void MainWindow::on_action_LabelSize_triggered()
{
    openTextSizeDlg();
}

// The title and prompt are members, so the dialog shows whatever texts they hold when it opens.
void MainWindow::openWidthDlg()
{
    MeasureTools::OpenLineWidthDialog(m_pViews->currentOverlays(), m_strLineWidthTitle, m_strLineWidthPrompt);
}

void MainWindow::openTextSizeDlg()
{
    MeasureTools::OpenTextSizeDialog(m_pViews->currentOverlays(), m_strLabelSizeTitle, m_strLabelSizePrompt);
}

// Move mode lets presses away from the shapes reach the ruler.
void MainWindow::on_action_CalibrationRuler_triggered()
{
    selectDrawTool(DrawType::Move, true);
    // The user did not click Move itself, so its tick is set by hand, after selectDrawTool has
    // cleared them all.
    ui->action_Move->setChecked(true);
    setViewCursor(kArrowCursor);
    m_calib->ShowCalibrationRuler(m_pViews->currentOverlays());
}

void MainWindow::on_action_showRuler_triggered(bool checked)
{
    // Comes first because an action that is not checkable does not show as checked.
    ui->action_showRuler->setCheckable(true);
    ui->action_showRuler->setChecked(checked);
    // ToggleRulers is not given the checked state; it is called once per trigger.
    m_calib->ToggleRulers(m_pViews->currentOverlays());
}

// A new rate goes to the overlays of all views, while an edited real length below goes to those of
// the current view only.
void MainWindow::rateComboBoxCurrentIndexChanged(int index)
{
    m_calib->RateChanged(index, m_pViews->allOverlays(), calibrationNotice(), this);
}

void MainWindow::doubleSpinBox_dcxReal_Changed(double value)
{
    m_calib->RealLengthEdited(value, m_pViews->currentOverlays());
}

void MainWindow::upadteRulerValue()
{
    // sender() is the overlay whose ruler moved, through the connection made in prepareOverlay.
    // Called directly rather than by a signal, this would pass null.
    m_calib->UpdateRulerValue(qobject_cast<GVLWidget*>(sender()));
}

// Takes both sets: the current view's overlays, which hold the ruler being saved, and those of all
// views.
void MainWindow::saveRulerValue()
{
    m_calib->SaveRulerValue(m_pViews->currentOverlays(), m_pViews->allOverlays(), calibrationNotice(), this);
}
