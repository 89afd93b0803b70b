// Language files, the preferences and the version dialog.
#include "MainWindow.h"
#include "ui_MainWindow.h"

#include "WindowFeature.h"

#include "GVLWidget.h"
#include "LanguageMap.h"
#include "Languages.h"
#include "SaveLocations.h"
#include "SetScaleDialog.h"
#include "SettingDialog.h"
#include "SettingsStore.h"
#include "TextTargets.h"
#include "Version.h"

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QMessageBox>
#include <QSettings>
#include <QToolButton>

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
    applyOverlayCaption();
    applySettingDialogTexts();
    applyVersionTexts();
    applyCalibrationDialogTexts();
    applyResultsTexts();
    for (WindowFeature* feature : m_features)
        feature->applyTexts(m_texts);
    applyShortcutTexts();
}

void MainWindow::applyMainWindowTexts()
{
    applyTextTargets({this}, {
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
        {"action_LineColor", "toolTip", "ids_linecolor"},
        {"actLineColor", "text", "ids_linecolor"},
        {"actLabelColor", "text", "ids_textolor"},
    }, m_texts.map());
    m_pColorButton->setToolTip(m_texts.text("ids_setcolor"));
    m_pRateCombo->setToolTip(m_texts.text("ids_rate_toolbar"));
    m_strLabelSizeTitle = m_texts.text("ids_settextsize");
    m_strLabelSizePrompt = m_texts.text("ids_testsize");
    m_strLineWidthTitle = m_texts.text("ids_setlinewidth");
    m_strLineWidthPrompt = m_texts.text("ids_linewidth");
    m_strNotice = m_texts.text("ids_notice");
    m_strNoCalibrated = m_texts.text("ids_nocalibrated");
}

void MainWindow::applyOverlayCaption()
{
    m_strOverlayCaption = m_texts.text("ids_textediting");
    for (GVLWidget* overlay : ui->tabWidget_View->findChildren<GVLWidget*>())
        overlay->m_strCaption = m_strOverlayCaption;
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
}

void MainWindow::on_action_version_number_triggered()
{
    m_pVersion->exec();
}
