/*
 * Connects the magnification selector, the scale dialog and the two ruler actions to the
 * calibration controller, which does the actual work on the views. Each slot picks the views
 * concerned, the current tab's or those of all tabs, and passes them on. A new view is given the
 * current entry when it is prepared, and a tab change applies that entry to all views again. The
 * controller works on the dialog and the selector, so both are created before it.
 */
#include "CalibrationControl.h"

#include "GVLWidget.h"
#include "LanguageTexts.h"
#include "SetScaleDialog.h"
#include "SettingsStore.h"
#include "TextTargets.h"
#include "ToolDialogPlace.h"
#include "ViewTabs.h"

#include <QAction>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QMainWindow>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>

namespace {

// The controller is told the position in this list, not the text, so the order matters: picking
// "X20" reports index 2.
const QStringList kRateEntries = {"X4", "X10", "X20", "X40", "X100"};

} // namespace

CalibrationControl::CalibrationControl(QMainWindow& window, QSettings& settings, ViewTabs& views,
                                       const LanguageTexts& texts, QLabel& message, CalibrationActions actions,
                                       QObject* parent)
    : QObject(parent), m_window(window), m_views(views), m_texts(texts), m_message(message), m_actions(actions)
{
    setObjectName(QStringLiteral("feature_Calibration"));
    m_pScaleDlg = new SetScaleDialog(&window);
    // Beside the picture, or where the user left it, rather than over the ruler.
    keepToolDialogPlace(*m_pScaleDlg, settings);
    m_pRateCombo = new QComboBox(&window);
    m_pRateCombo->setObjectName(QStringLiteral("comboBox_Magnification"));
    m_pRateCombo->addItems(kRateEntries);
    // The list is filled and its first entry chosen before the signal is connected further down,
    // so this does not run the slot while there is no controller yet.
    m_pRateCombo->setCurrentIndex(0);
    m_pRateCombo->setToolTip(QStringLiteral("倍率"));
    m_controller.emplace(m_pScaleDlg, m_pRateCombo, settings);
    m_actions.showRuler->setCheckable(true);

    connect(m_pScaleDlg->realLengthBox(), QOverload<double>::of(&QDoubleSpinBox::valueChanged), this,
            &CalibrationControl::doubleSpinBox_dcxReal_Changed);
    connect(m_pScaleDlg->saveButton(), &QPushButton::clicked, this, &CalibrationControl::saveRulerValue);
    connect(m_pRateCombo, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &CalibrationControl::rateComboBoxCurrentIndexChanged);
    connect(m_actions.calibrationRuler, &QAction::triggered, this,
            &CalibrationControl::on_action_CalibrationRuler_triggered);
    connect(m_actions.showRuler, &QAction::triggered, this, &CalibrationControl::on_action_showRuler_triggered);
    connect(&m_views, &ViewTabs::overlayPrepared, this, &CalibrationControl::prepareOverlay);
    connect(m_views.tabWidget(), &QTabWidget::currentChanged, this, &CalibrationControl::followCurrentTab);
    loadCalibration();
    followCurrentTab();
}

void CalibrationControl::loadCalibration()
{
    // All views are passed, not just the current tab's, because the entries apply to pictures in
    // background tabs too.
    m_controller->LoadCalibration(m_views.allOverlays());
}

void CalibrationControl::prepareOverlay(GVLWidget* overlay)
{
    connect(overlay, &GVLWidget::updateRulerValSignal, this, &CalibrationControl::upadteRulerValue);
    // Views opened after the calibration was loaded get it here; the signal connected above lets a
    // view report changes of its ruler.
    overlay->CopyCalibration(m_controller->CurrentEntry());
}

void CalibrationControl::followCurrentTab()
{
    m_controller->ApplyCurrentEntry(m_views.allOverlays());
    const bool hasViews = m_views.count() != 0;
    for (QAction* action : {m_actions.calibrationRuler, m_actions.showRuler})
        action->setEnabled(hasViews);
    m_pRateCombo->setEnabled(hasViews);
    // Being tied to this object, the call is dropped if the object is destroyed first. The current
    // view is looked up only when the call runs, so it may differ from the one shown now, or be
    // gone.
    QTimer::singleShot(0, this, &CalibrationControl::tellOwnScale);
}

GVLWidget* CalibrationControl::currentOverlay() const
{
    return ViewTabs::overlayOf(m_views.currentPage());
}

void CalibrationControl::tellOwnScale()
{
    const GVLWidget* overlay = currentOverlay();
    if (!overlay || !overlay->PictureScaleOfFile().isKnown())
        return;
    const PictureScale& scale = overlay->PictureScaleOfFile();
    const QString name = m_views.tabWidget()->tabText(m_views.tabWidget()->currentIndex());
    // The four values are filled in by a single arg() call, so a "%2" inside a tab's name stays as
    // it is instead of being taken for a placeholder. Six significant digits are shown: 0.12345678
    // becomes 0.123457.
    m_message.setText(
        m_strOwnScale.arg(name, scale.magnification, QString::number(scale.unitsPerPixel, 'g', 6), scale.unit));
}

CalibrationNotice CalibrationControl::calibrationNotice() const
{
    // Built anew for each use, so a notice follows the texts held at that moment.
    return CalibrationNotice::fromTexts(m_texts);
}

void CalibrationControl::on_action_CalibrationRuler_triggered()
{
    emit moveToolWanted();
    m_controller->ShowCalibrationRuler(m_views.currentOverlays());
}

void CalibrationControl::on_action_showRuler_triggered(bool checked)
{
    // Has an effect when the slot is called directly, since a click has already set the mark.
    // setChecked() does not emit triggered(), so the slot is not entered again.
    m_actions.showRuler->setChecked(checked);
    m_controller->ToggleRulers(m_views.currentOverlays());
}

void CalibrationControl::rateComboBoxCurrentIndexChanged(int index)
{
    m_controller->RateChanged(index, m_views.allOverlays(), calibrationNotice(), &m_window, currentOverlay());
    tellOwnScale();
}

void CalibrationControl::doubleSpinBox_dcxReal_Changed(double value)
{
    m_controller->RealLengthEdited(value, m_views.currentOverlays());
}

void CalibrationControl::upadteRulerValue()
{
    // The view is known only as the sender of the signal; in a direct call sender() is null and so
    // is the pointer passed on.
    m_controller->UpdateRulerValue(qobject_cast<GVLWidget*>(sender()));
}

void CalibrationControl::saveRulerValue()
{
    m_controller->SaveRulerValue(m_views.currentOverlays(), m_views.allOverlays(), calibrationNotice(), &m_window);
}

void CalibrationControl::applyTexts(const LanguageTexts& texts)
{
    // Each row gives an object name, the property to set and the id of its text.
    applyTextTargets({m_actions.calibrationRuler, m_actions.showRuler}, {
        {"action_CalibrationRuler", "toolTip", "ids_calibrationsetting"},
        {"action_showRuler", "toolTip", "ids_setruler"},
    }, texts.map());
    m_pRateCombo->setToolTip(texts.text("ids_rate_toolbar"));
    // Falls back to the sentence already held, so a language without this text keeps the previous
    // one.
    m_strOwnScale = texts.textOr("ids_pictureownscale", m_strOwnScale);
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
    }, texts.map());
    // The order must match the unit box, whose entries are renamed by position: entry 0 becomes
    // the text for um, entry 4 the one for dm.
    const char* const unitIds[] = {"ids_um", "ids_mm", "ids_cm", "ids_inch", "ids_dm"};
    for (int i = 0; i < 5; ++i)
        m_pScaleDlg->unitBox()->setItemText(i, texts.text(unitIds[i]));
    m_pScaleDlg->m_strPixelText = texts.text("ids_pixeltext");
    // The factor's unit is only rebuilt on a unit change; rebuild it for the new texts.
    m_pScaleDlg->on_comboBox_Unit_currentIndexChanged(m_pScaleDlg->unitBox()->currentText());
}
