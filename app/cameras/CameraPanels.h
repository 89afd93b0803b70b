#pragma once

#include "WindowFeature.h"

#include "DockSection.h"

#include <QList>
#include <QObject>

#include <vector>

class Cameralist;
class Capture_Resolution;
class ColorAdjustment;
class Color_Mode;
class Exposure_Gain;
class FrameRate;
class LightSourceFrequency;
class Overturn;
class QDockWidget;
class QToolBar;
class UVCColor_Adjustment;
class UVCExposureControl;
class UVCWhite_Balance;
class WhiteBalance;
class wificolor_adjust;
class wifiexposure_gain;
class wifiwhitebalance;
struct WindowContext;

// The camera panels: made with the window, hosted in the sections of the left dock (which
// fold) or one at a time beside the side toolbar (toolbar mode), and the three panel modes
// that show the sections of the open camera's kind. The WiFi panels follow every
// parameter their camera reports.
class CameraPanels : public QObject, public WindowFeature {
    Q_OBJECT
public:
    // dock holds a section per panel, sideToolBar a button per panel; both are the form's.
    CameraPanels(WindowContext& context, QDockWidget& dock, QToolBar& sideToolBar, Cameralist& cameraList,
                 QObject* parent = nullptr);

    Capture_Resolution* capturePanel() const { return m_pCapture_Resolution; }
    // The panel mode stored last; none stored, it stores the USB SDK one and changes nothing.
    void restorePanelMode();

    void applyTexts(const LanguageTexts& texts) override;

public slots:
    // Panel modes: each stores itself, shows its sections and reloads their panels.
    void showZelPanels();
    void showUvcPanels();
    void showWifiPanels();
    // The mode of a camera kind (CAMERA_...).
    void showPanelsOf(int cameraType);
    // The USB SDK sections, nothing stored or reloaded: start-up without a camera.
    void showZelSections();
    void setControlsEnabled(bool enabled);
    // The live camera closed: the time-lapse stops and no picture of it stays to be saved.
    void cameraClosed();
    // After every parameter report of the WiFi camera.
    void syncWifiPanels();
    // The WiFi camera's picture size changed.
    void refreshWifiResolution();
    // Hides every panel shown beside the side toolbar and unchecks the panel actions.
    void HideAllDlg();

private slots:
    // Fold and unfold the dock's sections.
    void on_pushButton_Camera_List_clicked();
    void on_pushButton_Capture_Resolution_clicked();
    void on_pushButton_Exposure_Gain_clicked();
    void on_pushButton_White_Balance_clicked();
    void on_pushButton_Color_Adjustment_clicked();
    void on_pushButton_Light_Frequency_clicked();
    void on_pushButton_Frame_Rate_clicked();
    void on_pushButton_Color_Mode_clicked();
    void on_pushButton_Overturn_clicked();
    void on_pushButton_UVCExposure_clicked();
    void on_pushButton_UVCWhite_Balance_clicked();
    void on_pushButton_UVCColor_Adjustment_clicked();
    void on_pushButton_WifiExposure_Gain_clicked();
    void on_pushButton_WifiWhite_Balance_clicked();
    void on_pushButton_WifiColor_Adjustment_clicked();
    // Toolbar mode: the panels leave the dock and show one at a time.
    void on_action_Unfold_triggered();
    void on_pushButton_Unfold_2_clicked();
    void on_action_Camera_List_triggered(bool checked);
    void on_action_Capture_Resolution_triggered(bool checked);
    void on_action_Exposure_Gain_triggered(bool checked);
    void on_action_White_Balance_triggered(bool checked);
    void on_action_Color_Adjustment_triggered(bool checked);
    void on_action_UVCExposureControl_triggered(bool checked);
    void on_action_UVCWhite_Balance_triggered(bool checked);
    void on_action_UVCColor_Adjustment_triggered(bool checked);
    void on_action_Light_Frequency_triggered(bool checked);
    void on_action_Frame_Rate_triggered(bool checked);
    void on_action_Color_Mode_triggered(bool checked);
    void on_action_Overturn_triggered(bool checked);
    void on_action_WifiExposure_Gain_triggered(bool checked);
    void on_action_WifiWhite_Balance_triggered(bool checked);
    void on_action_WifiColor_Adjustment_triggered(bool checked);

private:
    void createPanels(Cameralist& cameraList);
    void placePanels();
    void connectForm();
    void moveContentsToDock();
    void moveContentsToPanels();
    void applyPanelMode(int mode);
    void storePanelMode(int mode);
    void refreshZelPanels();
    void refreshUvcPanels();
    void refreshWifiPanels();
    void toggleSection(int section);
    void showPanelAlone(int section, bool checked);

    WindowContext& m_context;
    QDockWidget& m_dock;
    QToolBar& m_sideToolBar;
    // The form's actions of panels this program does not have; HideAllDlg unchecks them too.
    QList<QAction*> m_panellessActions;
    // In the order of the dock's sections; the camera list first.
    std::vector<DockSection> m_sections;
    Capture_Resolution* m_pCapture_Resolution = nullptr;
    Exposure_Gain* m_pExposure_Gain = nullptr;
    WhiteBalance* m_pWhiteBalance = nullptr;
    ColorAdjustment* m_pColorAdjustment = nullptr;
    LightSourceFrequency* m_pLightSourceFrequency = nullptr;
    FrameRate* m_pFrameRate = nullptr;
    Color_Mode* m_pColor_Mode = nullptr;
    Overturn* m_pOverturn = nullptr;
    UVCExposureControl* m_pUVCExposureControl = nullptr;
    UVCWhite_Balance* m_pUVCWhite_Balance = nullptr;
    UVCColor_Adjustment* m_pUVCColor_Adjustment = nullptr;
    wifiexposure_gain* m_pWifiExposure_Gain = nullptr;
    wifiwhitebalance* m_pWifiWhiteBalance = nullptr;
    wificolor_adjust* m_pWifiColor_Adjust = nullptr;
};
