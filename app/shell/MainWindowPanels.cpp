// The camera panels: creating them, hosting them in the dock or beside the side toolbar,
// folding their dock sections, and reloading them for a panel mode.
#include "MainWindow.h"
#include "ui_MainWindow.h"

#include "Cameralist.h"
#include "Capture_Resolution.h"
#include "ColorAdjustment.h"
#include "Color_Mode.h"
#include "Exposure_Gain.h"
#include "FrameRate.h"
#include "LightSourceFrequency.h"
#include "Overturn.h"
#include "RecordDialog.h"
#include "SliderSpinBox.h"
#include "UVCColor_Adjustment.h"
#include "UVCExposureControl.h"
#include "UVCWhite_Balance.h"
#include "WhiteBalance.h"
#include "wificolor_adjust.h"
#include "wifiexposure_gain.h"
#include "wifiwhitebalance.h"

#include <QAction>
#include <QBoxLayout>
#include <QIcon>
#include <QPushButton>

namespace {

// Where a panel stands in toolbar mode: just right of the side toolbar, below the main one.
const QPoint kToolbarPanelPosition(35, 66);

// The icon shows what a click will do next: an open section carries the fold icon, a closed one
// the unfold icon.
const char* const kFoldIcon = ":/img/img/headerButtonFold_XPBlue2.png";
const char* const kUnfoldIcon = ":/img/img/headerButtonUnfold_XPBlue2.png";

// The content widget's own layout, before it first moves into the dock.
QLayout* homeLayoutOf(QWidget* content)
{
    // Adding the content to a dock layout gives it a new parent, after which this would return the
    // dock's layout. placePanels therefore asks once and keeps the answer in PanelSection::home.
    return content->parentWidget()->layout();
}

} // namespace

// Must run before placePanels, cameraControlAreas and the refresh methods, which use these
// pointers unchecked. The window is passed to the panels created here as their parent.
// m_pCameralist is not among them and has to be created separately before placePanels.
void MainWindow::createPanels()
{
    m_pCapture_Resolution = new Capture_Resolution(m_saveTargets, this);
    m_pExposure_Gain = new Exposure_Gain(this);
    m_pWhiteBalance = new WhiteBalance(this);
    m_pColorAdjustment = new ColorAdjustment(this);
    m_pLightSourceFrequency = new LightSourceFrequency(this);
    m_pFrameRate = new FrameRate(this);
    m_pColor_Mode = new Color_Mode(this);
    m_pOverturn = new Overturn(this);
    m_pUVCExposureControl = new UVCExposureControl(this);
    m_pUVCWhite_Balance = new UVCWhite_Balance(this);
    m_pUVCColor_Adjustment = new UVCColor_Adjustment(this);
    // Comes before the loop, which already needs the three wifi pointers.
    createWifiPanels();
    // The element type is spelled out because the panels are of different classes; a bare braced
    // list would give the loop no common type to deduce.
    for (QWidget* panel : std::initializer_list<QWidget*>{
             m_pExposure_Gain, m_pWhiteBalance, m_pColorAdjustment, m_pUVCExposureControl, m_pUVCWhite_Balance,
             m_pUVCColor_Adjustment, m_pWifiExposure_Gain, m_pWifiWhiteBalance, m_pWifiColor_Adjust})
        AddSliderSpinBoxes(panel);
}

// Builds the table that the moves between dock and panels run on, then puts the window into its
// starting state, dock mode. Call it once, while the contents are still in their own panels, or
// the recorded home layouts would be wrong.
void MainWindow::placePanels()
{
    // Looks up the home layout at the moment the entry is built, so the whole table must be
    // finished before moveContentsToDock changes the parents.
    auto section = [](QWidget* panel, QWidget* content, QBoxLayout* dockLayout) {
        return PanelSection{panel, content, homeLayoutOf(content), dockLayout};
    };
    // In the order of the dock's sections.
    m_panelSections = {
        section(m_pCameralist, m_pCameralist->contentWidget(), ui->verticalLayoutCameraList),
        section(m_pCapture_Resolution, m_pCapture_Resolution->contentWidget(), ui->verticalLayoutCaptureResolution),
        section(m_pExposure_Gain, m_pExposure_Gain->contentWidget(), ui->verticalLayoutExposureGain),
        section(m_pUVCExposureControl, m_pUVCExposureControl->contentWidget(), ui->verticalLayoutUVCExposureGain),
        section(m_pWifiExposure_Gain, m_pWifiExposure_Gain->contentWidget(), ui->verticalLayoutWifiExposureGain),
        section(m_pWhiteBalance, m_pWhiteBalance->contentWidget(), ui->verticalLayoutWhiteBalance),
        section(m_pUVCWhite_Balance, m_pUVCWhite_Balance->contentWidget(), ui->verticalLayoutUVCWhiteBalance),
        section(m_pWifiWhiteBalance, m_pWifiWhiteBalance->contentWidget(), ui->verticalLayoutWifiWhiteBalance),
        section(m_pColorAdjustment, m_pColorAdjustment->contentWidget(), ui->verticalLayoutColoradjust),
        section(m_pUVCColor_Adjustment, m_pUVCColor_Adjustment->contentWidget(), ui->verticalLayoutUVCColoradjust),
        section(m_pWifiColor_Adjust, m_pWifiColor_Adjust->contentWidget(), ui->verticalLayoutWifiColoradjust),
        section(m_pLightSourceFrequency, m_pLightSourceFrequency->contentWidget(), ui->verticalLayoutLightFre),
        section(m_pFrameRate, m_pFrameRate->contentWidget(), ui->verticalLayoutFrameRate),
        section(m_pColor_Mode, m_pColor_Mode->contentWidget(), ui->verticalLayoutColorMode),
        section(m_pOverturn, m_pOverturn->contentWidget(), ui->verticalLayoutOverTurn),
    };
    // In dock mode a panel has given its content away and would be an empty shell, so it starts
    // hidden. showPanelAlone brings it out in toolbar mode.
    for (const PanelSection& panelSection : m_panelSections) {
        panelSection.panel->hide();
        panelSection.panel->move(kToolbarPanelPosition);
    }
    moveContentsToDock();
    // The side toolbar belongs to toolbar mode; on_action_Unfold_triggered hides it again on the
    // way back to the dock.
    ui->toolBar->hide();
    // These sections start out of sight, title and body alike, though their contents were moved
    // into the dock with the others.
    for (QWidget* hidden : {ui->widget_UVCColor_AdjustmentTitle, ui->widget_UVCColor_Adjustment,
                            ui->widget_WifiExposureGainTitle, ui->widget_WifiExposure_Gain,
                            ui->widget_WifiWhite_BalanceTitle, ui->widget_WifiWhite_Balance,
                            ui->widget_WifiColor_AdjustmentTitle, ui->widget_WifiColor_Adjustment})
        hidden->hide();
}

void MainWindow::moveContentsToDock()
{
    for (const PanelSection& panelSection : m_panelSections) {
        // The content leaves its old layout first, since a widget can be managed by one layout at
        // a time. addWidget then also makes it a child of the widget that carries the dock layout.
        panelSection.home->removeWidget(panelSection.content);
        // Aligned to the top, the content keeps its preferred height instead of being stretched to
        // fill the section.
        panelSection.dockLayout->addWidget(panelSection.content, 0, Qt::AlignTop);
    }
}

// The reverse of moveContentsToDock, using the same table. It shows nothing by itself: the panels
// stay hidden until an action of the side toolbar calls showPanelAlone.
void MainWindow::moveContentsToPanels()
{
    for (const PanelSection& panelSection : m_panelSections) {
        panelSection.dockLayout->removeWidget(panelSection.content);
        // addWidget appends, so the content becomes the last item of its home layout.
        panelSection.home->addWidget(panelSection.content);
    }
}

QList<QWidget*> MainWindow::cameraControlAreas() const
{
    // Returns the contents and not the panels, so the list holds in both modes: the content
    // widgets change parents, but their pointers stay the same. The camera list and the UVC colour
    // panel are left out, so this is not the same set as m_panelSections; a new panel has to be
    // entered in both places if it belongs in both.
    return {m_pCapture_Resolution->contentWidget(), m_pExposure_Gain->contentWidget(),
            m_pUVCExposureControl->contentWidget(),  m_pWhiteBalance->contentWidget(),
            m_pUVCWhite_Balance->contentWidget(),    m_pColorAdjustment->contentWidget(),
            m_pLightSourceFrequency->contentWidget(), m_pFrameRate->contentWidget(),
            m_pColor_Mode->contentWidget(),          m_pOverturn->contentWidget(),
            m_pWifiExposure_Gain->contentWidget(),   m_pWifiWhiteBalance->contentWidget(),
            m_pWifiColor_Adjust->contentWidget()};
}

// ---- panel modes ------------------------------------------------------------------

void MainWindow::refreshZelPanels()
{
    // This mode reloads the general panels and leaves those with UVC or Wifi in their names alone.
    m_pCapture_Resolution->refreshFromCamera();
    m_pExposure_Gain->refreshFromCamera();
    m_pWhiteBalance->refreshFromCamera();
    m_pColorAdjustment->refreshFromCamera();
    m_pLightSourceFrequency->refreshFromCamera();
    m_pOverturn->refreshFromCamera();
    m_pColor_Mode->refreshFromCamera();
    m_pFrameRate->refreshFromCamera();
}

void MainWindow::refreshUvcPanels()
{
    m_pCapture_Resolution->refreshFromCamera();
    // UVC mode reloads the general colour panel, not m_pUVCColor_Adjustment, whose dock section
    // placePanels hides. Exposure and white balance have UVC panels of their own.
    m_pColorAdjustment->refreshFromCamera();
    m_pUVCExposureControl->refreshFromCamera();
    m_pUVCWhite_Balance->refreshFromCamera();
}

void MainWindow::refreshWifiPanels()
{
    // The resolution panel is shared by the three modes; the other panels reloaded here are the
    // wifi ones.
    m_pCapture_Resolution->refreshFromCamera();
    m_pWifiColor_Adjust->refreshFromCamera();
    m_pWifiExposure_Gain->refreshFromCamera();
    m_pWifiWhiteBalance->refreshFromCamera();
}

// ---- folding the dock's sections -------------------------------------------------------

void MainWindow::toggleSection(QWidget* body, QPushButton* foldButton)
{
    // isHidden tells whether the body itself was hidden. isVisible would also be false while the
    // dock around it is hidden, and an open section would then count as folded.
    const bool unfold = body->isHidden();
    body->setVisible(unfold);
    // Uses the state after the switch: a body that was hidden is now open and gets the fold icon.
    foldButton->setIcon(QIcon(unfold ? kFoldIcon : kUnfoldIcon));
}

void MainWindow::on_pushButton_Camera_List_clicked()
{
    // The button clicked and the button whose icon changes are two different ones: the title
    // reacts, the small unfold button shows the state. The slots below follow the same pattern.
    toggleSection(ui->widget_Camera_List, ui->pushButton_Camera_Unfold);
}

void MainWindow::on_pushButton_Capture_Resolution_clicked()
{
    toggleSection(ui->widget_Capture_Resolution, ui->pushButton_Capture_Resolution_Unfold);
}

void MainWindow::on_pushButton_Exposure_Gain_clicked()
{
    toggleSection(ui->widget_Exposure_Gain, ui->pushButton_Exposure_Gain_Unfold);
}

void MainWindow::on_pushButton_White_Balance_clicked()
{
    toggleSection(ui->widget_White_Balance, ui->pushButton_White_Balance_Unfold);
}

void MainWindow::on_pushButton_Color_Adjustment_clicked()
{
    toggleSection(ui->widget_Color_Adjustment, ui->pushButton_Color_Adjustment_Unfold);
}

void MainWindow::on_pushButton_Light_Frequency_clicked()
{
    toggleSection(ui->widget_Light_Frequency, ui->pushButton_Light_Frequency_Unfold);
}

void MainWindow::on_pushButton_Frame_Rate_clicked()
{
    toggleSection(ui->widget_Frame_Rate, ui->pushButton_Frame_Rate_Unfold);
}

void MainWindow::on_pushButton_Color_Mode_clicked()
{
    toggleSection(ui->widget_Color_Mode, ui->pushButton_Color_Mode_Unfold);
}

void MainWindow::on_pushButton_Overturn_clicked()
{
    toggleSection(ui->widget_Overturn, ui->pushButton_Overturn_Unfold);
}

void MainWindow::on_pushButton_UVCExposure_clicked()
{
    toggleSection(ui->widget_UVCExposure, ui->pushButton_UVCExposure_Unfold);
}

void MainWindow::on_pushButton_UVCWhite_Balance_clicked()
{
    toggleSection(ui->widget_UVCWhite_Balance, ui->pushButton_UVCWhite_Balance_Unfold);
}

void MainWindow::on_pushButton_UVCColor_Adjustment_clicked()
{
    // Folds the body alone; the title was hidden separately in placePanels and is not touched
    // here.
    toggleSection(ui->widget_UVCColor_Adjustment, ui->pushButton_UVCColor_Adjustment_Unfold);
}

void MainWindow::on_pushButton_WifiExposure_Gain_clicked()
{
    toggleSection(ui->widget_WifiExposure_Gain, ui->pushButton_WifiExposure_Gain_Unfold);
}

void MainWindow::on_pushButton_WifiWhite_Balance_clicked()
{
    toggleSection(ui->widget_WifiWhite_Balance, ui->pushButton_WifiWhite_Balance_Unfold);
}

void MainWindow::on_pushButton_WifiColor_Adjustment_clicked()
{
    toggleSection(ui->widget_WifiColor_Adjustment, ui->pushButton_WifiColor_Adjustment_Unfold);
}

// ---- toolbar mode: one panel at a time beside the side toolbar ----------------------------

void MainWindow::on_pushButton_Unfold_2_clicked()
{
    // The form itself hides the dock and shows the side toolbar.
    moveContentsToPanels();
}

void MainWindow::on_action_Unfold_triggered()
{
    // Closes the open panel before its content is taken away; otherwise an empty panel would stay
    // on screen beside the dock.
    HideAllDlg();
    ui->dockWidget->show();
    ui->toolBar->hide();
    moveContentsToDock();
}

// Puts toolbar mode back to no panel shown. It is safe to repeat, as hiding a hidden panel and
// clearing a cleared action change nothing.
void MainWindow::HideAllDlg()
{
    for (const PanelSection& panelSection : m_panelSections)
        panelSection.panel->hide();
    // setChecked does not emit triggered, so the slots that call showPanelAlone are not entered
    // again. The last three actions have no entry in m_panelSections; here just their check marks
    // are cleared.
    for (QAction* action : {ui->action_Camera_List, ui->action_Capture_Resolution, ui->action_Exposure_Gain,
                            ui->action_White_Balance, ui->action_Color_Adjustment, ui->action_Light_Frequency,
                            ui->action_Frame_Rate, ui->action_Color_Mode, ui->action_Overturn,
                            ui->action_UVCExposureControl, ui->action_UVCWhite_Balance, ui->action_WifiExposure_Gain,
                            ui->action_WifiWhite_Balance, ui->action_WifiColor_Adjustment, ui->action_Shadow_Revise,
                            ui->action_Refrigeration, ui->action_Sundry})
        action->setChecked(false);
}

// Keeps at most one panel of m_panelSections visible: everything is closed first, then the wanted
// panel is opened. This works in toolbar mode, when the panels hold their contents.
void MainWindow::showPanelAlone(QWidget* panel, QAction* action, bool checked)
{
    HideAllDlg();
    // A second click on the same action arrives with checked false, so the panel closes and
    // nothing replaces it.
    if (!checked)
        return;
    // Position and size are set at each showing: the panel returns to its place, and adjustSize
    // fits it to the content it holds now.
    panel->move(kToolbarPanelPosition);
    panel->adjustSize();
    panel->show();
    // Lifts the panel above overlapping sibling widgets.
    panel->raise();
    // HideAllDlg has just cleared this mark along with the others.
    action->setChecked(true);
}

void MainWindow::on_action_Camera_List_triggered(bool checked)
{
    // This panel has no part in the refresh methods or in cameraControlAreas, but it is moved and
    // shown like the rest.
    showPanelAlone(m_pCameralist, ui->action_Camera_List, checked);
}

void MainWindow::on_action_Capture_Resolution_triggered(bool checked)
{
    showPanelAlone(m_pCapture_Resolution, ui->action_Capture_Resolution, checked);
}

void MainWindow::on_action_Exposure_Gain_triggered(bool checked)
{
    showPanelAlone(m_pExposure_Gain, ui->action_Exposure_Gain, checked);
}

void MainWindow::on_action_White_Balance_triggered(bool checked)
{
    showPanelAlone(m_pWhiteBalance, ui->action_White_Balance, checked);
}

void MainWindow::on_action_Color_Adjustment_triggered(bool checked)
{
    showPanelAlone(m_pColorAdjustment, ui->action_Color_Adjustment, checked);
}

void MainWindow::on_action_UVCExposureControl_triggered(bool checked)
{
    showPanelAlone(m_pUVCExposureControl, ui->action_UVCExposureControl, checked);
}

void MainWindow::on_action_UVCWhite_Balance_triggered(bool checked)
{
    showPanelAlone(m_pUVCWhite_Balance, ui->action_UVCWhite_Balance, checked);
}

void MainWindow::on_action_UVCColor_Adjustment_triggered(bool)
{
    // That panel is never shown.
    HideAllDlg();
}

void MainWindow::on_action_Light_Frequency_triggered(bool checked)
{
    showPanelAlone(m_pLightSourceFrequency, ui->action_Light_Frequency, checked);
}

void MainWindow::on_action_Frame_Rate_triggered(bool checked)
{
    showPanelAlone(m_pFrameRate, ui->action_Frame_Rate, checked);
}

void MainWindow::on_action_Color_Mode_triggered(bool checked)
{
    showPanelAlone(m_pColor_Mode, ui->action_Color_Mode, checked);
}

void MainWindow::on_action_Overturn_triggered(bool checked)
{
    showPanelAlone(m_pOverturn, ui->action_Overturn, checked);
}
