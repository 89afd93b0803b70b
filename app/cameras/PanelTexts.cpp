/*
 * Puts the language's texts on the camera panels, their dialogs and the dock's sections. Each
 * function hands tables to applyTextTargets, a row giving an object name, the property to set and
 * the text id that fills it. Panels go through panelRoots, so their controls are covered in dock
 * mode and in toolbar mode alike, while the window and the ROI dialog are passed as single roots.
 * Nothing is remembered between calls, so a change of language means calling all of these
 * functions again with the new map.
 */
#include "PanelTexts.h"

#include "Capture_Resolution.h"
#include "ColorAdjustment.h"
#include "Color_Mode.h"
#include "Exposure_Gain.h"
#include "FrameRate.h"
#include "LightSourceFrequency.h"
#include "Overturn.h"
#include "ROIDlg.h"
#include "RecordDialog.h"
#include "TextTargets.h"
#include "TimelapseDialog.h"
#include "UVCExposureControl.h"
#include "UVCWhite_Balance.h"
#include "WhiteBalance.h"
#include "wificolor_adjust.h"
#include "wifiexposure_gain.h"
#include "wifiwhitebalance.h"

#include <QList>

namespace {

// A panel's caption stays on the panel while its controls may sit in the dock.
template <typename Panel>
QList<QObject*> panelRoots(Panel& panel)
{
    // Both roots are needed: content that has moved to the dock is no longer below the panel, so a
    // search from the panel alone would miss its labels, and one from the content alone would miss
    // the caption.
    return {&panel, panel.contentWidget()};
}

} // namespace

void applyDockSectionTexts(QObject& window, const LanguageMap& texts)
{
    // A section's title button and its toolbar action take the same id, so the two captions cannot
    // drift apart. Sections for different camera kinds share ids as well: ids_whitebalance fills
    // three buttons and three tooltips, so rewording it in a language changes all six.
    applyTextTargets({&window}, {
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
        {"action_Unfold", "toolTip", "ids_actionopenlist"},
        {"pushButton_Unfold", "toolTip", "ids_hidepanels"},
        {"pushButton_Unfold_2", "toolTip", "ids_hidepanels"},
    }, texts);
}

void applyCaptureTexts(Capture_Resolution& panel, const LanguageTexts& texts)
{
    // This function takes the whole LanguageTexts, not just its map as the others do, because the
    // folder message at the end is fetched as single strings through text().
    applyTextTargets(panelRoots(panel), {
        {"label_title", "text", "ids_captureresolution"},
        {"pushButton_Capture", "text", "ids_snap"},
        {"pushButton_Record", "text", "ids_record"},
        {"pushButton_Timelapse", "text", "ids_timelapse"},
        {"label_Preview", "text", "ids_previewresolution"},
        {"label__Resolution", "text", "ids_snapresolution"},
        {"label_Format", "text", "ids_videoformat"},
    }, texts.map());
    // The ROI dialog is a root of its own, as its rows are not looked for under the panel. The
    // preview and capture boxes have separate widgets but share the ids for offsets, width and
    // height, so one translation serves both.
    applyTextTargets({panel.roiDialog()}, {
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
    }, texts.map());
    // These two dialogs keep their own tables: they get the map and set their texts themselves, so
    // a new label in either is added there and not here.
    panel.recordDialog()->applyLanguage(texts.map());
    panel.timelapseDialog()->applyLanguage(texts.map());
    // These are handed over as strings instead of being set on named widgets. text() gives an
    // empty string for an id the language lacks, with no built-in wording as textOr would supply.
    panel.setMissingFolderTexts(texts.text("ids_notice"), texts.text("ids_nodirexist"), texts.text("ids_messageok"));
}

void applyExposureTexts(Exposure_Gain& zel, UVCExposureControl& uvc, const LanguageMap& texts)
{
    // The two exposure panels need separate calls because they reuse object names: label_title
    // takes ids_exposurecontrol here and ids_uvcexposurecontrol below. One table over the roots of
    // both panels could not tell the two captions apart.
    applyTextTargets(panelRoots(zel), {
        {"label_title", "text", "ids_exposurecontrol"},
        {"label_ExposureTarget1", "text", "ids_exposuretarget"},
        {"label_ExposureTime1", "text", "ids_exposuretime"},
        {"label_Gain1", "text", "ids_gain"},
        {"label_Sharp_1", "text", "ids_sharpness"},
        {"checkBox_AutoExposure", "text", "ids_uvcautoexposure"},
        {"pushButton_Def", "text", "ids_default"},
    }, texts);
    // Gain, sharpness and the default button share their ids with the panel above, but the
    // exposure time has its own, ids_uvexposuretime, so its wording can differ between the two
    // panels. Ids are keys of the map and have to be spelled as the language files spell them.
    applyTextTargets(panelRoots(uvc), {
        {"label_title", "text", "ids_uvcexposurecontrol"},
        {"checkBox_UVCAutoExposure", "text", "ids_uvcautoexposure"},
        {"label_UVCExposureTime_1", "text", "ids_uvexposuretime"},
        {"label_UVCGain_1", "text", "ids_gain"},
        {"label_UVCSharpness_1", "text", "ids_sharpness"},
        {"pushButton_Def", "text", "ids_default"},
    }, texts);
}

void applyWhiteBalanceTexts(WhiteBalance& zel, UVCWhite_Balance& uvc, const LanguageMap& texts)
{
    // The automatic switch has no row here: this panel has a button for a single white balance
    // run, while the one below has a check box instead.
    applyTextTargets(panelRoots(zel), {
        {"label_title", "text", "ids_whitebalance"},
        {"label_Red", "text", "ids_red"},
        {"label_Green", "text", "ids_green"},
        {"label_Blue", "text", "ids_blue"},
        {"label_ColorTemp", "text", "ids_colortemperature"},
        {"pushButton_WB", "text", "ids_oncewhitebalance"},
        {"pushButton_Def", "text", "ids_default"},
    }, texts);
    // label_ColorTemp exists in both panels but takes ids_uvcolortemperature here and
    // ids_colortemperature above, another reason to keep each table with its own panel's roots.
    applyTextTargets(panelRoots(uvc), {
        {"label_title", "text", "ids_whitebalance"},
        {"label_ColorTemp", "text", "ids_uvcolortemperature"},
        {"checkBox_UVCAWB", "text", "ids_uvcautowhitebalance"},
    }, texts);
}

void applyColorTexts(ColorAdjustment& adjustment, Color_Mode& mode, const LanguageMap& texts)
{
    // These rows name the value captions only; the numbers beside the sliders are not language
    // texts and must stay out of the table.
    applyTextTargets(panelRoots(adjustment), {
        {"label_title", "text", "ids_coloradjustment"},
        {"label_Hue1", "text", "ids_hue"},
        {"label_Saturation1", "text", "ids_saturation"},
        {"label_Bright1", "text", "ids_brightness"},
        {"label_Contrast1", "text", "ids_contrast"},
        {"label_Gamma1", "text", "ids_gamma"},
        {"pushButton_Def", "text", "ids_default"},
    }, texts);
    // The caption's id, ids_colorrray, is also used for this panel's dock section, so a change of
    // the key has to be made in both tables and in the language files together.
    applyTextTargets(panelRoots(mode), {
        {"label_title", "text", "ids_colorrray"},
        {"radioButton_Colours", "text", "ids_color"},
        {"radioButton_Gray_Level", "text", "ids_gray"},
    }, texts);
}

void applyStreamTexts(LightSourceFrequency& light, FrameRate& rate, Overturn& flip, const LanguageMap& texts)
{
    // Three unrelated panels are served by one function, yet each has a label_title, so each still
    // gets a call of its own.
    applyTextTargets(panelRoots(light), {
        {"label_title", "text", "ids_powerfrequency"},
        {"radioButton_AC50", "text", "ids_ac50"},
        {"radioButton_AC60", "text", "ids_ac60"},
        {"radioButton_DC", "text", "ids_dc"},
    }, texts);
    // Object names must match the ones the panel gives its widgets, so radioButton_FrameHight can
    // only be respelled together with the panel.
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

void applyWifiPanelTexts(wifiexposure_gain& exposure, wifiwhitebalance& whiteBalance, wificolor_adjust& color,
                         const LanguageMap& texts)
{
    // Most ids are those of the other exposure panels, so one translation covers them all; even
    // the check box uses ids_uvcautoexposure.
    applyTextTargets(panelRoots(exposure), {
        {"label_title", "text", "ids_exposurecontrol"},
        {"label_ExposureTarget1", "text", "ids_exposuretarget"},
        {"label_ExposureTime1", "text", "ids_exposuretime"},
        {"label_Gain1", "text", "ids_gain"},
        {"checkBox_AutoExposure", "text", "ids_uvcautoexposure"},
    }, texts);
    // The button for a single run takes ids_owb, not the ids_oncewhitebalance of the WhiteBalance
    // panel, so a new wording for one does not reach the other.
    applyTextTargets(panelRoots(whiteBalance), {
        {"label_title", "text", "ids_whitebalance"},
        {"label_Red", "text", "ids_red"},
        {"label_Green", "text", "ids_green"},
        {"label_Blue", "text", "ids_blue"},
        {"label_ColorTemp", "text", "ids_colortemperature"},
        {"check_awb", "text", "ids_uvcautowhitebalance"},
        {"pushButton_WB", "text", "ids_owb"},
    }, texts);
    // Sharpness is listed with the colours here, while the other two camera kinds have it in their
    // exposure tables. There is no gamma row.
    applyTextTargets(panelRoots(color), {
        {"label_title", "text", "ids_coloradjustment"},
        {"label_Hue1", "text", "ids_hue"},
        {"label_Saturation1", "text", "ids_saturation"},
        {"label_Bright1", "text", "ids_brightness"},
        {"label_Contrast1", "text", "ids_contrast"},
        {"label_Sharpness", "text", "ids_sharpness"},
        {"pushButton_Def", "text", "ids_default"},
    }, texts);
}
