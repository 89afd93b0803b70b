// The WiFi camera panels: created with the others, shown one at a time in toolbar mode,
// following every parameter the camera reports, and taking the language's texts.
#include "MainWindow.h"
#include "ui_MainWindow.h"

#include "wificolor_adjust.h"
#include "wifiexposure_gain.h"
#include "wifiwhitebalance.h"
#include "TextTargets.h"
#include "CameraGlobals.h"
#include "CameraHub.h"
#include "Capture_Resolution.h"

#include <QLabel>
#include <QMetaObject>

// The window is the parent of all three panels and deletes them. They have to exist before
// syncWifiPanels or applyWifiPanelTexts runs, since both use them without a test.
void MainWindow::createWifiPanels()
{
    m_pWifiExposure_Gain = new wifiexposure_gain(this);
    m_pWifiWhiteBalance = new wifiwhitebalance(this);
    m_pWifiColor_Adjust = new wificolor_adjust(this);
}

// A static function, because the library hands the window back as a plain context pointer. It
// touches no widget and just posts work to the GUI thread: resolution reports lead to
// Capture_Resolution, other codes to the three panels.
int MainWindow::wifiParamCallback(void* context, int code, int, int, int, int)
{
    // Called on a thread of the WiFi camera library; widgets belong to the GUI thread.
    auto* window = static_cast<MainWindow*>(context);
    if (!window)
        return 0;
    if (CameraHub::isResolutionReport(code)) {
        // exchange returns the old value, so just the first report of a burst posts a call. If
        // twenty arrive before the GUI thread gets to it, nineteen find the flag set and add
        // nothing.
        if (!window->m_bResolutionRefreshPending.exchange(true))
            QMetaObject::invokeMethod(window, [window] {
                // Cleared before the refresh, so a report that comes in meanwhile posts another
                // one and is not lost.
                window->m_bResolutionRefreshPending = false;
                // Tested when the call runs and not when it is posted, since the user may have
                // switched to another camera in between.
                if (g_curDevInfo.nType == CAMERA_WIFI)
                    window->m_pCapture_Resolution->refreshFromCamera();
            }, Qt::QueuedConnection);
        return 0;
    }
    // The code and its values are not passed on: syncWifiPanels has every panel read the camera
    // again, so one pending call covers any number of changed parameters.
    if (!window->m_bWifiSyncPending.exchange(true))
        QMetaObject::invokeMethod(window, [window] { window->syncWifiPanels(); }, Qt::QueuedConnection);
    return 0;
}

void MainWindow::syncWifiPanels()
{
    // Must come before the reading. Cleared afterwards, it would swallow a change reported while
    // the panels were being read, and they would keep the old value.
    m_bWifiSyncPending = false;
    m_pWifiExposure_Gain->syncFromCamera();
    m_pWifiWhiteBalance->syncFromCamera();
    m_pWifiColor_Adjust->syncFromCamera();
}

// Qt connects this slot and the two below by their names, on_<object>_<signal>, so renaming an
// action or its slot breaks the link without a compile error.
void MainWindow::on_action_WifiExposure_Gain_triggered(bool checked)
{
    showPanelAlone(m_pWifiExposure_Gain, ui->action_WifiExposure_Gain, checked);
}

void MainWindow::on_action_WifiWhite_Balance_triggered(bool checked)
{
    showPanelAlone(m_pWifiWhiteBalance, ui->action_WifiWhite_Balance, checked);
}

void MainWindow::on_action_WifiColor_Adjustment_triggered(bool checked)
{
    showPanelAlone(m_pWifiColor_Adjust, ui->action_WifiColor_Adjustment, checked);
}

void MainWindow::applyWifiPanelTexts()
{
    // Each panel's caption stays on the panel while its controls may sit in the dock.
    applyTextTargets({m_pWifiExposure_Gain, m_pWifiExposure_Gain->contentWidget()}, {
        {"label_title", "text", "ids_exposurecontrol"},
        {"label_ExposureTarget1", "text", "ids_exposuretarget"},
        {"label_ExposureTime1", "text", "ids_exposuretime"},
        {"label_Gain1", "text", "ids_gain"},
        {"checkBox_AutoExposure", "text", "ids_uvcautoexposure"},
    }, m_texts.map());
    // label_title occurs in all three panels, so each panel gets a call of its own; one joint
    // search could not tell their captions apart.
    applyTextTargets({m_pWifiWhiteBalance, m_pWifiWhiteBalance->contentWidget()}, {
        {"label_title", "text", "ids_whitebalance"},
        {"label_Red", "text", "ids_red"},
        {"label_Green", "text", "ids_green"},
        {"label_Blue", "text", "ids_blue"},
        {"label_ColorTemp", "text", "ids_colortemperature"},
        {"check_awb", "text", "ids_uvcautowhitebalance"},
        {"pushButton_WB", "text", "ids_owb"},
    }, m_texts.map());
    applyTextTargets({m_pWifiColor_Adjust, m_pWifiColor_Adjust->contentWidget()}, {
        {"label_title", "text", "ids_coloradjustment"},
        {"label_Hue1", "text", "ids_hue"},
        {"label_Saturation1", "text", "ids_saturation"},
        {"label_Bright1", "text", "ids_brightness"},
        {"label_Contrast1", "text", "ids_contrast"},
        {"label_Sharpness", "text", "ids_sharpness"},
        {"pushButton_Def", "text", "ids_default"},
    }, m_texts.map());
}
