// Language files, the preferences and the version dialog.
#include "MainWindow.h"
#include "ui_MainWindow.h"

#include "WindowFeature.h"

#include "Cameralist.h"
#include "Capture_Resolution.h"
#include "ColorAdjustment.h"
#include "Color_Mode.h"
#include "Exposure_Gain.h"
#include "FrameRate.h"
#include "LanguageMap.h"
#include "Languages.h"
#include "LightSourceFrequency.h"
#include "Overturn.h"
#include "ROIDlg.h"
#include "RecordDialog.h"
#include "TimelapseDialog.h"
#include "SaveLocations.h"
#include "SettingDialog.h"
#include "SettingsStore.h"
#include "TextTargets.h"
#include "UVCExposureControl.h"
#include "UVCWhite_Balance.h"
#include "Version.h"
#include "WhiteBalance.h"

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QMessageBox>
#include <QSettings>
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
    const LanguageFileRead read = readLanguageFile(path);
    if (read.outcome == LanguageFileRead::Outcome::Unopenable)
        return false;
    if (!read.ok()) {
        QMessageBox::critical(this, tr("Error"), languageFileProblem(path, read));
        return false;
    }
    applyLanguage(read.texts);
    return true;
}

QString MainWindow::languageFileProblem(const QString& path, const LanguageFileRead& read) const
{
    const QString file = QDir::toNativeSeparators(path);
    switch (read.outcome) {
    case LanguageFileRead::Outcome::Malformed:
        return tr("Parse error in %1 at line %2, column %3: %4").arg(file).arg(read.line).arg(read.column).arg(read.detail);
    case LanguageFileRead::Outcome::WrongRoot:
        return tr("%1 is not a language file: its root element is \"%2\", not \"language\".").arg(file, read.detail);
    case LanguageFileRead::Outcome::TooLarge:
        return tr("%1 is too large for a language file (more than %2 bytes).").arg(file).arg(LanguageFileRead::kMaxBytes);
    case LanguageFileRead::Outcome::TooDeep:
        return tr("%1 is nested too deeply for a language file (more than %2 levels).").arg(file).arg(LanguageFileRead::kMaxDepth);
    case LanguageFileRead::Outcome::TooManyEntries:
        return tr("%1 holds more than %2 entries, more than a language file has.").arg(file).arg(LanguageFileRead::kMaxEntries);
    default:
        return file;
    }
}


// Each group sets every text it owns, so an id missing from the file empties its
// targets instead of leaving the previous language behind.
void MainWindow::applyLanguage(const LanguageMap& texts)
{
    m_texts.replace(texts);
    applyMainWindowTexts();
    applyDockSectionTexts();
    applyCameraListTexts();
    applySettingDialogTexts();
    applyVersionTexts();
    applyPanelTexts();
    applyViewAidTexts();
    for (WindowFeature* feature : m_features)
        feature->applyTexts(m_texts);
    applyShortcutTexts();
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
        {"action_Setting", "toolTip", "ids_setting"},
        {"action_version_number", "toolTip", "ids_version"},
        {"action_Unfold", "toolTip", "ids_actionopenlist"},
        {"pushButton_Unfold", "toolTip", "ids_hidepanels"},
        {"pushButton_Unfold_2", "toolTip", "ids_hidepanels"},
        {"pushButton_PictureBrowsing", "toolTip", "ids_picturebrowing"},
        {"btnDelItem", "text", "ids_deleteonepicture"},
        {"btnDelAllItems", "text", "ids_deleteallpicture"},
        {"actDelOne", "text", "ids_deleteonepicture"},
        {"actDelALL", "text", "ids_deleteallpicture"},
    }, m_texts.map());
    m_strOpenImage = m_texts.text("ids_openimage");
    m_strSaveAs = m_texts.text("ids_saveas");
    m_strNotice = m_texts.text("ids_notice");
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

void MainWindow::applySettingDialogTexts()
{
    applyTextTargets({m_pSettingDialog}, {
        {"SettingDialog", "windowTitle", "ids_setting"},
        {"groupBoxLanguage", "title", "ids_language"},
        {"radioButton_English", "text", "ids_English"},
        {"radioButton_Simplified_Chinese", "text", "ids_Chinese"},
        {"radioButton_French", "text", "ids_French"},
        {"radioButton_German", "text", "ids_German"},
        {"radioButton_Spanish", "text", "ids_Spanish"},
        {"radioButton_Italian", "text", "ids_Italian"},
        {"groupBoxPath", "title", "ids_preferredpath"},
        {"labelSnapSavePath", "text", "ids_snapsavepath"},
        {"labelRecordSavePath", "text", "ids_recordsavepath"},
        {"groupBoxFormat", "title", "ids_format"},
        {"labelSnapFormat", "text", "ids_pictureformat"},
        {"pushButton_Confirm", "text", "ids_apply"},
        {"pushButton_Cancel", "text", "ids_cancel"},
    }, m_texts.map());
}

void MainWindow::applyVersionTexts()
{
    applyTextTargets({m_pVersion}, {
        {"Version", "windowTitle", "ids_version"},
        {"labelVersion", "text", "ids_versionno"},
        {"okButton", "text", "ids_versionok"},
    }, m_texts.map());
}

const LanguageChoice* MainWindow::storedLanguage()
{
    // A name that is no language is dropped, so the system's language applies again.
    const QVariant stored = SettingsStore::storedValue(*g_pSettings, "Language");
    for (const LanguageChoice& choice : languageChoices())
        if (!stored.isNull() && stored.toString() == QLatin1String(choice.name))
            return &choice;
    g_pSettings->remove("Language");
    return nullptr;
}

bool MainWindow::loadLanguageOrEnglish(const QString& folder, const LanguageChoice& language)
{
    if (loadLanguageFile(folder + QLatin1String(language.file)))
        return true;
    const LanguageChoice& english = languageNamed(QStringLiteral("English"));
    return &language != &english && loadLanguageFile(folder + QLatin1String(english.file));
}

void MainWindow::loadStartupLanguage()
{
    if (!g_pSettings)
        return;
    const LanguageChoice& language = storedLanguage() ? *storedLanguage() : languageOfSystem(QLocale::system().language());
    loadLanguageOrEnglish(m_resourceDir, language);
    m_pSettingDialog->checkLanguage(language);
}

void MainWindow::on_action_Setting_triggered()
{
    if (!g_pSettings)
        return;
    m_pSettingDialog->checkLanguage(storedLanguage() ? *storedLanguage() : languageNamed(QString()));
    if (m_pSettingDialog->exec() == QDialog::Accepted)
        applyPreferences();
    else
        restorePreferences();
}

void MainWindow::applyPreferences()
{
    if (const LanguageChoice* language = m_pSettingDialog->checkedLanguage()) {
        g_pSettings->setValue("Language", QLatin1String(language->name));
        loadLanguageFile(m_resourceDir + QLatin1String(language->file));
    }
    m_saveTargets.snapDir = m_pSettingDialog->snapFolder();
    m_saveTargets.recordDir = m_pSettingDialog->recordFolder();
    m_saveTargets.snapFormat = m_pSettingDialog->snapFormat();
    g_pSettings->setValue("snapFormat", m_saveTargets.snapFormat);
    g_pSettings->setValue("snapDir", m_saveTargets.snapDir);
    g_pSettings->setValue("recordDir", m_saveTargets.recordDir);
    storeSnapDir(m_saveTargets.snapDir.toUtf8().constData());
    storeRecordDir(m_saveTargets.recordDir.toUtf8().constData());
    storeScaleBarPreferences();
}

void MainWindow::restorePreferences()
{
    m_saveTargets.snapFormat = readSnapFormat();
    m_pSettingDialog->setSnapFormat(m_saveTargets.snapFormat);

    const QVariant snapDir = SettingsStore::storedValue(*g_pSettings, "snapDir");
    if (snapDir.isNull() || !isFolderText(snapDir.toString()))
        storeSnapDir(m_saveTargets.snapDir.toUtf8().constData());
    else
        m_saveTargets.snapDir = snapDir.toString();
    m_pSettingDialog->setSnapFolder(m_saveTargets.snapDir);

    const QVariant recordDir = SettingsStore::storedValue(*g_pSettings, "recordDir");
    if (recordDir.isNull() || !isFolderText(recordDir.toString()))
        storeRecordDir(m_saveTargets.recordDir.toUtf8().constData());
    else
        m_saveTargets.recordDir = recordDir.toString();
    m_pSettingDialog->setRecordFolder(m_saveTargets.recordDir);
    loadScaleBarPreferences();
}

void MainWindow::on_action_version_number_triggered()
{
    m_pVersion->exec();
}
