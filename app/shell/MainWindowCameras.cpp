// Camera selection, device events and the panel modes of the three camera kinds.
#include "MainWindow.h"
#include "ui_MainWindow.h"
#include "DepthOfField.h"
#include "LiveView.h"
#include "ViewTabs.h"

#include "CameraGlobals.h"
#include "CameraHub.h"
#include "CameraParameters.h"
#include "Cameralist.h"
#include "Logging.h"
#include "SettingsStore.h"

#include <QLabel>
#include <QMessageBox>
#include <QMetaObject>
#include <QSettings>

#include <cstring>

namespace {

// Opens a camera, shows the dock panels of its kind and keeps the camera list in step as devices
// come and go. Start-up, a click in the list and a late arrival all end in openCamera, which fills
// g_curDevInfo; the panel choice, the list row and the busy notice read it from there.
// m_bNoLiveView is 0 while a camera is live and gates both switching and enabling the controls.
// The enum values are stored under /UI_Type and index the columns of shownIn in applyPanelMode, so
// their numbers must stay as they are.
enum PanelMode { ZelPanels = 0, UvcPanels = 1, WifiPanels = 2 };

} // namespace

// Only queues a call, so the list is updated in the window's own thread whichever thread reports
// the event. The exchange lets one refresh wait at a time: five events in a burst queue one call,
// not five.
int MainWindow::deviceEventCallback(int event, void* context)
{
    auto* window = static_cast<MainWindow*>(context);
    if (window && (event == 1 || event == 2) && !window->m_bDeviceRefreshPending.exchange(true))
        QMetaObject::invokeMethod(window, "onDeviceSetChanged", Qt::QueuedConnection);
    return 0;
}

void MainWindow::onDeviceSetChanged()
{
    // Cleared before the list is read, so an event that comes in during the update queues another
    // refresh instead of being lost.
    m_bDeviceRefreshPending = false;
    m_pCameralist->updateCameraList();
    // A camera found only after start-up (a WiFi camera's monitor needs a moment) opens
    // as the first camera would have.
    if (m_bOpenFirstArrival && m_bNoLiveView == 1 && g_devCount > 0)
        openFirstCamera();
    else if (m_bNoLiveView == 0)
        m_pCameralist->setCurrentRow(rowOfOpenCamera());
}

void MainWindow::openFirstCamera()
{
    // With no device the window waits: m_bOpenFirstArrival lets onDeviceSetChanged call this again
    // once g_devCount is above 0. The panels are applied without storing the mode, so the saved
    // /UI_Type stays as it was.
    if (g_devCount < 1) {
        m_bNoLiveView = 1;
        m_bOpenFirstArrival = true;
        applyPanelMode(ZelPanels);
        setMainToolState(ui->tabWidget_View->count());
        return;
    }
    openCamera(m_nCurCameraRow);
}

// Ignores rows outside 0 to g_devCount - 1 and a click on the camera that is already live. If the
// live camera has dropped out of the list, rowOfOpenCamera gives -1, which equals no valid index,
// so the click still switches.
void MainWindow::selectCameraSlot(int index)
{
    if (g_devCount < 1 || index < 0 || index >= g_devCount)
        return;
    if (m_bNoLiveView == 0) {
        if (index == rowOfOpenCamera())
            return;
        // One click switches: the live camera's settings are saved and its tab closes first.
        if (!m_pViews->closeView(m_pViews->livePage())) {
            // The live tab stayed open, so the list goes back to the row of the camera that is
            // still running.
            m_pCameralist->setCurrentRow(rowOfOpenCamera());
            return;
        }
    }
    openCamera(index);
}

// Start-up, a click and a camera that arrives later all open a camera this one way.
void MainWindow::openCamera(int index)
{
    // The previous camera is stopped and closed before the hub is given the next device.
    g_pCameraHub->Stop();
    g_pCameraHub->Close();
    g_pCameraHub->SetDevInfo(g_devList[index]);
    // From here on g_curDevInfo describes the new camera; the key prefix, the panel choice and the
    // busy notice below depend on it.
    g_pCameraHub->GetDevInfo(&g_curDevInfo);
    g_pCameraHub->Open(&LiveView::frameCallback, m_pLiveView);
    g_cameraKeyPrefix = cameraKeyPrefixFor(g_curDevInfo);
    LoadCameraParameters();
    // Must be 0 before EnableCameraControlUI, which returns at once while no camera is live.
    m_bNoLiveView = 0;
    // Ends the wait for a first camera, so a device that arrives after the user closed the live
    // tab does not open by itself.
    m_bOpenFirstArrival = false;
    EnableCameraControlUI();
    openCameraOfType();
    m_pCameralist->setCurrentRow(index);
    m_pLiveView->openView(m_pCameralist->currentCameraName());
    // Said once the window is up: the first camera opens before the language is loaded.
    if (g_pCameraHub->Play() == UVCPlay_HeldByAnotherProgram)
        QMetaObject::invokeMethod(this, &MainWindow::showCameraInUse, Qt::QueuedConnection);
}

// Instead of a live tab that stays black: the user learns why and which camera.
void MainWindow::showCameraInUse()
{
    // The text is looked up when the queued call runs, so it comes from the language loaded by
    // then; the literal serves when the id has no text. %1 takes the camera's name, read as UTF-8.
    const QString inUse =
        m_texts.textOr("ids_uvcbusy_inuse", QStringLiteral("相机“%1”正被另一个程序使用。请关闭该程序，然后重新选择此相机。"));
    const QString text = inUse.arg(QString::fromUtf8(g_curDevInfo.szName));
    qCWarning(lcCamera).noquote() << text;
    m_pMessage->setText(text);
    auto* box = new QMessageBox(QMessageBox::Warning, m_strNotice, text, QMessageBox::Ok, this);
    box->setObjectName(QStringLiteral("messageBox_CameraInUse"));
    box->setAttribute(Qt::WA_DeleteOnClose);
    // open() returns at once, so the event loop is not held up here; the box lives on the heap and
    // deletes itself when closed.
    box->open();
}

// Finds the camera by type, device index and name together, since its row can shift when the list
// is rebuilt. Two cameras of the same type and name still differ in nDevIndex. Gives -1 when the
// open camera is not listed.
int MainWindow::rowOfOpenCamera() const
{
    for (int row = 0; row < g_devCount; ++row) {
        const CameraDeviceInfo& listed = g_devList[row];
        if (listed.nType == g_curDevInfo.nType && listed.nDevIndex == g_curDevInfo.nDevIndex &&
            std::strcmp(listed.szName, g_curDevInfo.szName) == 0)
            return row;
    }
    return -1;
}

// A type without a case here leaves the panels and the stored mode as they were.
void MainWindow::openCameraOfType()
{
    m_pDepthOfField->setLive(true);
    switch (g_curDevInfo.nType) {
    case CAMERA_UVC: showUvcPanels(); break;
    case CAMERA_WIFI: showWifiPanels(); break;
    case CAMERA_ZEL: showZelPanels(); break;
    default: break;
    }
}

void MainWindow::DisableCameraControlUI()
{
    for (QWidget* area : cameraControlAreas())
        area->setEnabled(false);
}

void MainWindow::EnableCameraControlUI()
{
    // A list update finds cameras also while none is live; controls act only on a live one.
    if (m_bNoLiveView != 0)
        return;
    for (QWidget* area : cameraControlAreas())
        area->setEnabled(true);
}

// Shows or hides the title, body and menu action of each section together. mode is used as an
// index without a check, so it must be 0, 1 or 2. For example, mode 1 shows UVC exposure, UVC
// white balance and the colour adjustment it shares with mode 0, and hides the other nine. A new
// section needs a row here, a new mode a further column in every row.
void MainWindow::applyPanelMode(int mode)
{
    struct Section {
        QWidget* title;
        QWidget* body;
        QAction* action;
        bool shownIn[3];
    };
    const Section sections[] = {
        {ui->widget_ExposureGainTitle, ui->widget_Exposure_Gain, ui->action_Exposure_Gain, {true, false, false}},
        {ui->widget_UVCExposureTitle, ui->widget_UVCExposure, ui->action_UVCExposureControl, {false, true, false}},
        {ui->widget_WifiExposureGainTitle, ui->widget_WifiExposure_Gain, ui->action_WifiExposure_Gain, {false, false, true}},
        {ui->widget_WhiteBalanceTitle, ui->widget_White_Balance, ui->action_White_Balance, {true, false, false}},
        {ui->widget_UVCWhite_BalanceTitle, ui->widget_UVCWhite_Balance, ui->action_UVCWhite_Balance, {false, true, false}},
        {ui->widget_WifiWhite_BalanceTitle, ui->widget_WifiWhite_Balance, ui->action_WifiWhite_Balance, {false, false, true}},
        {ui->widget_ColorAdjustmentTitle, ui->widget_Color_Adjustment, ui->action_Color_Adjustment, {true, true, false}},
        {ui->widget_WifiColor_AdjustmentTitle, ui->widget_WifiColor_Adjustment, ui->action_WifiColor_Adjustment, {false, false, true}},
        {ui->widget_LightFrequencyTitle, ui->widget_Light_Frequency, ui->action_Light_Frequency, {true, false, false}},
        {ui->widget_FrameRateTitle, ui->widget_Frame_Rate, ui->action_Frame_Rate, {true, false, false}},
        {ui->widget_ColorModeTitle, ui->widget_Color_Mode, ui->action_Color_Mode, {true, false, false}},
        {ui->widget_OverturnTitle, ui->widget_Overturn, ui->action_Overturn, {true, false, false}},
    };
    for (const Section& section : sections) {
        const bool shown = section.shownIn[mode];
        section.title->setVisible(shown);
        section.body->setVisible(shown);
        section.action->setVisible(shown);
    }
}

void MainWindow::showZelPanels()
{
    if (g_pSettings)
        g_pSettings->setValue("/UI_Type", ZelPanels);
    applyPanelMode(ZelPanels);
    // Runs after the mode is applied, as in the UVC and WiFi variants; the mode is stored only
    // when g_pSettings exists.
    refreshZelPanels();
}

void MainWindow::showUvcPanels()
{
    if (g_pSettings)
        g_pSettings->setValue("/UI_Type", UvcPanels);
    applyPanelMode(UvcPanels);
    refreshUvcPanels();
}

void MainWindow::showWifiPanels()
{
    if (g_pSettings)
        g_pSettings->setValue("/UI_Type", WifiPanels);
    applyPanelMode(WifiPanels);
    refreshWifiPanels();
}
