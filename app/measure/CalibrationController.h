#pragma once

#include "Calibration.h"

#include <QList>
#include <QString>

class GVLWidget;
class QComboBox;
class QWidget;
class SetScaleDialog;

// Texts of the notice shown when a magnification without calibration is chosen; the
// language file supplies them.
struct CalibrationNotice {
    QString strTitle;
    QString strText;
    QString strOk;
};

// The calibration side of the main window: the table of entries per magnification, the
// calibration dialog and the toolbar's magnification selector. Each method is the body
// of one main-window slot; the window passes the overlays the slot works on.
class CalibrationController {
public:
    // Neither the dialog nor the selector is owned.
    CalibrationController(SetScaleDialog* pDialog, QComboBox* pRateCombo);

    // Start-up: reads the table from the settings, applies the stored magnification to
    // the overlays that already exist and selects it in the dialog.
    void LoadCalibration(const QList<GVLWidget*>& existing);
    // The entry of the toolbar's magnification, for new views and tab changes.
    const CalibrationEntry& CurrentEntry() const;
    void ApplyCurrentEntry(const QList<GVLWidget*>& overlays) const;

    // on_action_CalibrationRuler_triggered(), after the window switched to move mode.
    void ShowCalibrationRuler(const QList<GVLWidget*>& current);
    // on_action_showRuler_triggered(bool).
    void ToggleRulers(const QList<GVLWidget*>& current);
    // rateComboBoxCurrentIndexChanged(int).
    void RateChanged(int nRate, const QList<GVLWidget*>& all, const CalibrationNotice& notice, QWidget* pParent);
    // doubleSpinBox_dcxReal_Changed(double).
    void RealLengthEdited(double dValue, const QList<GVLWidget*>& current);
    // upadteRulerValue(), with the overlay that emitted updateRulerValSignal().
    void UpdateRulerValue(const GVLWidget* pSender);
    // saveRulerValue(): stores the entry of the dialog's magnification, switches the
    // toolbar to it and applies it to every view.
    void SaveRulerValue(const QList<GVLWidget*>& current, const QList<GVLWidget*>& all,
                        const CalibrationNotice& notice, QWidget* pParent);

    CalibrationTable m_calibTable;

private:
    SetScaleDialog* m_pDialog;
    QComboBox* m_pRateCombo;
};
