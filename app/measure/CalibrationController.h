#pragma once

#include "Calibration.h"
#include "PictureScale.h"

#include <QList>
#include <QPointer>
#include <QSize>
#include <QString>

#include <vector>

class GVLWidget;
class QComboBox;
class QMessageBox;
class QSettings;
class QWidget;
class SetScaleDialog;

// Texts of the notice shown when a magnification without calibration is chosen; the
// language file supplies them.
class LanguageTexts;

struct CalibrationNotice {
    QString strTitle;
    QString strText;
    QString strOk;
    QString strZeroLength;  // a real length of 0 cannot be saved
    QString strZeroRuler;   // nor a ruler of no length
    QString strFrameSize;   // "%1" the size calibrated at, "%2" the size shown now

    // The notices in the language in use.
    static CalibrationNotice fromTexts(const LanguageTexts& texts);
};

// The calibration side of the main window: the table of entries per magnification, the
// calibration dialog and the toolbar's magnification selector. Each method is the body
// of one main-window slot; the window passes the overlays the slot works on.
class CalibrationController {
public:
    // Neither the dialog nor the selector is owned.
    CalibrationController(SetScaleDialog* pDialog, QComboBox* pRateCombo, QSettings& settings);

    // Start-up: reads the table from the settings, applies the stored magnification to
    // the overlays that already exist and selects it in the dialog.
    void LoadCalibration(const QList<GVLWidget*>& existing);
    // The entry of the toolbar's magnification, for new views and tab changes.
    const CalibrationEntry& CurrentEntry() const;
    void ApplyCurrentEntry(const QList<GVLWidget*>& overlays) const;
    // The picture sizes the open camera lists; they decide which frame sizes show the
    // same field of view.
    void SetCameraSizes(std::vector<QSize> sizes) { m_cameraSizes = std::move(sizes); }
    const std::vector<QSize>& CameraSizes() const { return m_cameraSizes; }
    // A live view's frame changed size: its calibration follows, or the user is told
    // the magnification needs calibrating at the new size.
    void FrameSizeChanged(GVLWidget* pOverlay, const CalibrationNotice& notice, QWidget* pParent);

    // on_action_CalibrationRuler_triggered(), after the window switched to move mode.
    void ShowCalibrationRuler(const QList<GVLWidget*>& current);
    // on_action_showRuler_triggered(bool).
    void ToggleRulers(const QList<GVLWidget*>& current);
    // rateComboBoxCurrentIndexChanged(int). No "not calibrated" notice is shown over a
    // current view that keeps its picture's own scale.
    void RateChanged(int nRate, const QList<GVLWidget*>& all, const CalibrationNotice& notice, QWidget* pParent,
                     const GVLWidget* pCurrent = nullptr);
    // doubleSpinBox_dcxReal_Changed(double).
    void RealLengthEdited(double dValue, const QList<GVLWidget*>& current);
    // upadteRulerValue(), with the overlay that emitted updateRulerValSignal().
    void UpdateRulerValue(const GVLWidget* pSender);
    // saveRulerValue(): stores the entry of the dialog's magnification, switches the
    // toolbar to it and applies it to every view.
    void SaveRulerValue(const QList<GVLWidget*>& current, const QList<GVLWidget*>& all,
                        const CalibrationNotice& notice, QWidget* pParent);

    // The scale a picture of this view carries: its file's own, else the toolbar
    // magnification's; none while that is uncalibrated.
    PictureScale PictureScaleOf(const GVLWidget& overlay) const;
    // The scale of the live view among these; none without a live view.
    PictureScale LiveScale(const QList<GVLWidget*>& all) const;

    CalibrationTable m_calibTable;

private:
    // Applies the entry at the overlay's picture size; false when it needs calibrating there.
    bool ApplyEntry(GVLWidget* pOverlay, const CalibrationEntry& entry) const;
    void TellFrameSizeNeedsCalibrating(const GVLWidget* pOverlay, const CalibrationEntry& entry,
                                       const CalibrationNotice& notice, QWidget* pParent);

    SetScaleDialog* m_pDialog;
    QSettings& m_settings;
    QComboBox* m_pRateCombo;
    std::vector<QSize> m_cameraSizes;
    // One frame-size notice at a time, shown without stopping the live picture.
    QPointer<QMessageBox> m_pFrameSizeNotice;
};
