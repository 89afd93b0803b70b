// The texts the window still sets itself, after the language control handed every feature its own.
#include "MainWindow.h"
#include "ui_MainWindow.h"

#include "GVLWidget.h"
#include "LanguageControl.h"
#include "LanguageMap.h"
#include "SetScaleDialog.h"
#include "TextTargets.h"

#include <QComboBox>
#include <QLabel>
#include <QToolButton>

bool MainWindow::loadLanguageFile(const QString& path)
{
    return m_pLanguages->loadLanguageFile(path);
}

// Each group sets every text it owns, so an id missing from the file empties its
// targets instead of leaving the previous language behind.
void MainWindow::applyWindowTexts()
{
    applyMainWindowTexts();
    applyOverlayCaption();
    applyCalibrationDialogTexts();
    applyResultsTexts();
    applyShortcutTexts();
    showShortcutHints();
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
