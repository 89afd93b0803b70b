// The texts the window still sets itself, after the language control handed every feature its own.
#include "MainWindow.h"
#include "ui_MainWindow.h"

#include "Cameralist.h"
#include "Capture_Resolution.h"
#include "ColorAdjustment.h"
#include "Color_Mode.h"
#include "Exposure_Gain.h"
#include "FrameRate.h"
#include "GVLWidget.h"
#include "LanguageControl.h"
#include "LanguageMap.h"
#include "LightSourceFrequency.h"
#include "Overturn.h"
#include "ROIDlg.h"
#include "RecordDialog.h"
#include "TimelapseDialog.h"
#include "SetScaleDialog.h"
#include "TextTargets.h"
#include "UVCExposureControl.h"
#include "UVCWhite_Balance.h"
#include "WhiteBalance.h"

#include <QComboBox>
#include <QLabel>
#include <QToolButton>

namespace {

// A panel's caption stays on the panel while its controls may sit in the dock.
template <typename Panel>
QList<QObject*> panelRoots(Panel* panel)
{
    return {panel, panel->contentWidget()};
}

void applyCaptureTexts(Capture_Resolution* panel, const LanguageMap& texts)
{
    applyTextTargets(panelRoots(panel), {
        {"label_title", "text", "ids_captureresolution"},
        {"pushButton_Capture", "text", "ids_snap"},
        {"pushButton_Record", "text", "ids_record"},
        {"pushButton_Timelapse", "text", "ids_timelapse"},
        {"label_Preview", "text", "ids_previewresolution"},
        {"label__Resolution", "text", "ids_snapresolution"},
        {"label_Format", "text", "ids_videoformat"},
    }, texts);
    applyTextTargets({panel->roiDialog()}, {
        {"ROIDlg", "windowTitle", "ids_roisetting"},
        {"groupBox_PreviewROI", "title", "ids_previewroi"},
        {"groupBox_CaptureROI", "title", "ids_captureroi"},
        {"label_PreviewOffsetX", "text", "ids_x_offset"},
        {"label_CaptureOffsetX", "text", "ids_x_offset"},
        {"label_PreviewOffsetY", "text", "ids_y_offset"},
        {"label_CaptureOffsetY", "text", "ids_y_offset"},
        {"label_PreviewWidth", "text", "ids_width"},
        {"label_CaptureWidth", "text", "ids_width"},
        {"label_PreviewHeight", "text", "ids_height"},
        {"label_CaptureHeight", "text", "ids_height"},
        {"pushButton_ROIOK", "text", "ids_apply"},
        {"pushButton_ROICancel", "text", "ids_cancel"},
    }, texts);
    panel->recordDialog()->applyLanguage(texts);
    panel->timelapseDialog()->applyLanguage(texts);
}

void applyExposureTexts(Exposure_Gain* zel, UVCExposureControl* uvc, const LanguageMap& texts)
{
    applyTextTargets(panelRoots(zel), {
        {"label_title", "text", "ids_exposurecontrol"},
        {"label_ExposureTarget1", "text", "ids_exposuretarget"},
        {"label_ExposureTime1", "text", "ids_exposuretime"},
        {"label_Gain1", "text", "ids_gain"},
        {"label_Sharp_1", "text", "ids_sharpness"},
        {"checkBox_AutoExposure", "text", "ids_uvcautoexposure"},
        {"pushButton_Def", "text", "ids_default"},
    }, texts);
    applyTextTargets(panelRoots(uvc), {
        {"label_title", "text", "ids_uvcexposurecontrol"},
        {"checkBox_UVCAutoExposure", "text", "ids_uvcautoexposure"},
        {"label_UVCExposureTime_1", "text", "ids_uvexposuretime"},
        {"label_UVCSharpness_1", "text", "ids_sharpness"},
        {"pushButton_Def", "text", "ids_default"},
    }, texts);
}

void applyWhiteBalanceTexts(WhiteBalance* zel, UVCWhite_Balance* uvc, const LanguageMap& texts)
{
    applyTextTargets(panelRoots(zel), {
        {"label_title", "text", "ids_whitebalance"},
        {"label_Red", "text", "ids_red"},
        {"label_Green", "text", "ids_green"},
        {"label_Blue", "text", "ids_blue"},
        {"label_ColorTemp", "text", "ids_colortemperature"},
        {"pushButton_WB", "text", "ids_oncewhitebalance"},
        {"pushButton_Def", "text", "ids_default"},
    }, texts);
    applyTextTargets(panelRoots(uvc), {
        {"label_title", "text", "ids_whitebalance"},
        {"label_ColorTemp", "text", "ids_uvcolortemperature"},
        {"checkBox_UVCAWB", "text", "ids_uvcautowhitebalance"},
    }, texts);
}

void applyColorTexts(ColorAdjustment* adjustment, Color_Mode* mode, const LanguageMap& texts)
{
    applyTextTargets(panelRoots(adjustment), {
        {"label_title", "text", "ids_coloradjustment"},
        {"label_Hue1", "text", "ids_hue"},
        {"label_Saturation1", "text", "ids_saturation"},
        {"label_Bright1", "text", "ids_brightness"},
        {"label_Contrast1", "text", "ids_contrast"},
        {"label_Gamma1", "text", "ids_gamma"},
        {"pushButton_Def", "text", "ids_default"},
    }, texts);
    applyTextTargets(panelRoots(mode), {
        {"label_title", "text", "ids_colorrray"},
        {"radioButton_Colours", "text", "ids_color"},
        {"radioButton_Gray_Level", "text", "ids_gray"},
    }, texts);
}

void applyStreamTexts(LightSourceFrequency* light, FrameRate* rate, Overturn* flip, const LanguageMap& texts)
{
    applyTextTargets(panelRoots(light), {
        {"label_title", "text", "ids_powerfrequency"},
        {"radioButton_AC50", "text", "ids_ac50"},
        {"radioButton_AC60", "text", "ids_ac60"},
        {"radioButton_DC", "text", "ids_dc"},
    }, texts);
    applyTextTargets(panelRoots(rate), {
        {"label_title", "text", "ids_framerate"},
        {"radioButton_FrameNormal", "text", "ids_normal"},
        {"radioButton_FrameHight", "text", "ids_high"},
        {"radioButton_FrameSuper", "text", "ids_superhigh"},
    }, texts);
    applyTextTargets(panelRoots(flip), {
        {"label_title", "text", "ids_flip"},
        {"checkBox_HOverturn", "text", "ids_hflip"},
        {"checkBox_VOverturn", "text", "ids_vflip"},
    }, texts);
}

} // namespace

bool MainWindow::loadLanguageFile(const QString& path)
{
    return m_pLanguages->loadLanguageFile(path);
}

// Each group sets every text it owns, so an id missing from the file empties its
// targets instead of leaving the previous language behind.
void MainWindow::applyWindowTexts()
{
    applyMainWindowTexts();
    applyDockSectionTexts();
    applyCameraListTexts();
    applyOverlayCaption();
    applyCalibrationDialogTexts();
    applyPanelTexts();
    applyResultsTexts();
    applyViewAidTexts();
    applyShortcutTexts();
    showShortcutHints();
}

void MainWindow::applyPanelTexts()
{
    applyCaptureTexts(m_pCapture_Resolution, m_texts.map());
    m_pCapture_Resolution->setMissingFolderTexts(m_strNotice, m_texts.text("ids_nodirexist"), m_strMessageOk);
    applyExposureTexts(m_pExposure_Gain, m_pUVCExposureControl, m_texts.map());
    applyWhiteBalanceTexts(m_pWhiteBalance, m_pUVCWhite_Balance, m_texts.map());
    applyColorTexts(m_pColorAdjustment, m_pColor_Mode, m_texts.map());
    applyStreamTexts(m_pLightSourceFrequency, m_pFrameRate, m_pOverturn, m_texts.map());
    applyWifiPanelTexts();
}

void MainWindow::applyMainWindowTexts()
{
    applyTextTargets({this}, {
        {"actionFile", "toolTip", "ids_openimage"},
        {"actionSave", "toolTip", "ids_saveimage"},
        {"action_Line", "toolTip", "ids_line"},
        {"action_Rect", "toolTip", "ids_rect"},
        {"action_Circle", "toolTip", "ids_circle"},
        {"action_ShapeLabe", "toolTip", "ids_text"},
        {"action_Angle4", "toolTip", "ids_angle4p"},
        {"action_Angle", "toolTip", "ids_angle"},
        {"action_Polygon", "toolTip", "ids_polygon"},
        {"action_CircleT", "toolTip", "ids_circle3p"},
        {"action_TwoCircles", "toolTip", "ids_associatedcircle"},
        {"action_VertLines", "toolTip", "ids_verticalline"},
        {"action_CalibrationRuler", "toolTip", "ids_calibrationsetting"},
        {"action_showRuler", "toolTip", "ids_setruler"},
        {"action_LineWidth", "toolTip", "ids_setlinewidth"},
        {"action_LabelSize", "toolTip", "ids_settextsize"},
        {"action_Move", "toolTip", "ids_move"},
        {"action_DeleteSelect", "toolTip", "ids_deleteone"},
        {"action_DeleteAll", "toolTip", "ids_deleteall"},
        {"action_Setting", "toolTip", "ids_setting"},
        {"action_version_number", "toolTip", "ids_version"},
        {"action_Unfold", "toolTip", "ids_actionopenlist"},
        {"pushButton_Unfold", "toolTip", "ids_hidepanels"},
        {"pushButton_Unfold_2", "toolTip", "ids_hidepanels"},
        {"action_LineColor", "toolTip", "ids_linecolor"},
        {"actLineColor", "text", "ids_linecolor"},
        {"actLabelColor", "text", "ids_textolor"},
        {"pushButton_PictureBrowsing", "toolTip", "ids_picturebrowing"},
        {"btnDelItem", "text", "ids_deleteonepicture"},
        {"btnDelAllItems", "text", "ids_deleteallpicture"},
        {"actDelOne", "text", "ids_deleteonepicture"},
        {"actDelALL", "text", "ids_deleteallpicture"},
    }, m_texts.map());
    m_pColorButton->setToolTip(m_texts.text("ids_setcolor"));
    m_pRateCombo->setToolTip(m_texts.text("ids_rate_toolbar"));
    m_strOpenImage = m_texts.text("ids_openimage");
    m_strLabelSizeTitle = m_texts.text("ids_settextsize");
    m_strLabelSizePrompt = m_texts.text("ids_testsize");
    m_strLineWidthTitle = m_texts.text("ids_setlinewidth");
    m_strLineWidthPrompt = m_texts.text("ids_linewidth");
    m_strSaveAs = m_texts.text("ids_saveas");
    m_strNotice = m_texts.text("ids_notice");
    m_strNoCalibrated = m_texts.text("ids_nocalibrated");
    m_strMessageOk = m_texts.text("ids_messageok");
}

void MainWindow::applyDockSectionTexts()
{
    applyTextTargets({this}, {
        {"pushButton_Camera_List", "text", "ids_cameralist"},
        {"action_Camera_List", "toolTip", "ids_cameralist"},
        {"pushButton_Capture_Resolution", "text", "ids_captureresolution"},
        {"action_Capture_Resolution", "toolTip", "ids_captureresolution"},
        {"pushButton_Exposure_Gain", "text", "ids_exposurecontrol"},
        {"action_Exposure_Gain", "toolTip", "ids_exposurecontrol"},
        {"pushButton_WifiExposure_Gain", "text", "ids_exposurecontrol"},
        {"action_WifiExposure_Gain", "toolTip", "ids_exposurecontrol"},
        {"pushButton_UVCExposure", "text", "ids_uvcexposurecontrol"},
        {"action_UVCExposureControl", "toolTip", "ids_uvcexposurecontrol"},
        {"pushButton_White_Balance", "text", "ids_whitebalance"},
        {"action_White_Balance", "toolTip", "ids_whitebalance"},
        {"pushButton_WifiWhite_Balance", "text", "ids_whitebalance"},
        {"action_WifiWhite_Balance", "toolTip", "ids_whitebalance"},
        {"pushButton_UVCWhite_Balance", "text", "ids_whitebalance"},
        {"action_UVCWhite_Balance", "toolTip", "ids_whitebalance"},
        {"pushButton_Color_Adjustment", "text", "ids_coloradjustment"},
        {"action_Color_Adjustment", "toolTip", "ids_coloradjustment"},
        {"pushButton_WifiColor_Adjustment", "text", "ids_coloradjustment"},
        {"action_WifiColor_Adjustment", "toolTip", "ids_coloradjustment"},
        {"action_UVCColor_Adjustment", "toolTip", "ids_coloradjustment"},
        {"pushButton_Light_Frequency", "text", "ids_powerfrequency"},
        {"action_Light_Frequency", "toolTip", "ids_powerfrequency"},
        {"pushButton_Frame_Rate", "text", "ids_framerate"},
        {"action_Frame_Rate", "toolTip", "ids_framerate"},
        {"pushButton_Color_Mode", "text", "ids_colorrray"},
        {"action_Color_Mode", "toolTip", "ids_colorrray"},
        {"pushButton_Overturn", "text", "ids_flip"},
        {"action_Overturn", "toolTip", "ids_flip"},
    }, m_texts.map());
}

void MainWindow::applyCameraListTexts()
{
    applyTextTargets({m_pCameralist}, {{"label_title", "text", "ids_cameralist"}}, m_texts.map());
    m_pCameralist->setEmptyText(m_texts.text("ids_nocamera"));
}

void MainWindow::applyOverlayCaption()
{
    m_strOverlayCaption = m_texts.text("ids_textediting");
    for (GVLWidget* overlay : ui->tabWidget_View->findChildren<GVLWidget*>())
        overlay->m_strCaption = m_strOverlayCaption;
}

void MainWindow::applyCalibrationDialogTexts()
{
    applyTextTargets({m_pScaleDlg}, {
        {"SetScaleDialog", "windowTitle", "ids_calibrationsetting"},
        {"pushButton_OK", "text", "ids_save"},
        {"pushButton_Cancel", "text", "ids_cancel"},
        {"label_Unit", "text", "ids_unit"},
        {"label_dcxReal", "text", "ids_physicalLength"},
        {"label_dcPixel", "text", "ids_pixel"},
        {"label_Rate", "text", "ids_rate"},
        {"label_dcPrePixel", "text", "ids_pixellength"},
        {"label_pix", "text", "ids_pixels"},
        {"label_length", "text", "ids_physicallengths"},
        {"label_Message", "text", "ids_calibrationmessage"},
    }, m_texts.map());
    const char* const unitIds[] = {"ids_um", "ids_mm", "ids_cm", "ids_inch", "ids_dm"};
    for (int i = 0; i < 5; ++i)
        m_pScaleDlg->unitBox()->setItemText(i, m_texts.text(unitIds[i]));
    m_pScaleDlg->m_strPixelText = m_texts.text("ids_pixeltext");
    // The factor's unit is only rebuilt on a unit change; rebuild it for the new texts.
    m_pScaleDlg->on_comboBox_Unit_currentIndexChanged(m_pScaleDlg->unitBox()->currentText());
}
