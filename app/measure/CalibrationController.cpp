/*
 * Keeps three places in step: the table of entries backed by the settings, the two magnification
 * selectors (toolbar and dialog), and the overlays that measure with an entry. The toolbar's index
 * decides which entry the views use, while the dialog's index decides which one a save overwrites.
 * Entries reach a view through ApplyEntry, which first asks FitToFrame how the entry holds at that
 * view's picture size. Until LoadCalibration has run, the table holds only default, uncalibrated
 * entries.
 */
#include "CalibrationController.h"

#include "LanguageTexts.h"

#include "GVLRuler.h"
#include "GVLWidget.h"
#include "SetScaleDialog.h"
#include "SettingsStore.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QIcon>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>

namespace {
// The visible button carries the language's own text; the standard Ok is added but hidden, so the
// user sees a single button.
void DressNotice(QMessageBox& box, const CalibrationNotice& notice)
{
    box.setWindowIcon(QIcon(QStringLiteral(":/img/img/camera.png")));
    box.setStyleSheet(QStringLiteral("background-color: rgb(238, 238, 236);color: rgb(32, 74, 135);"));
    box.addButton(notice.strOk, QMessageBox::YesRole);
    box.addButton(QMessageBox::Ok)->hide();
}

// exec() waits for the user, so the caller continues only after the box is closed. The frame-size
// notice uses show() instead.
void ShowNotice(const CalibrationNotice& notice, const QString& strText, QWidget* pParent)
{
    QMessageBox box(QMessageBox::Information, notice.strTitle, strText, QMessageBox::NoButton, pParent,
                    Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
    DressNotice(box, notice);
    box.exec();
}

QString SizeText(const QSize& size)
{
    return QStringLiteral("%1 x %2").arg(size.width()).arg(size.height());
}
} // namespace

CalibrationController::CalibrationController(SetScaleDialog* pDialog, QComboBox* pRateCombo, QSettings& settings)
    : m_pDialog(pDialog), m_settings(settings), m_pRateCombo(pRateCombo)
{
}

// A stored magnification of 2 applies entry 2 and selects index 2. With none stored (-1) the
// overlays are left as they are, and both selectors still go to index 0.
void CalibrationController::LoadCalibration(const QList<GVLWidget*>& existing)
{
    const int nStored = m_calibTable.Load(m_settings);
    if (nStored >= 0) {
        for (GVLWidget* pOverlay : existing)
            ApplyEntry(pOverlay, m_calibTable[nStored]);
    }
    // Toolbar and dialog start at the magnification last used, so measurements use the
    // calibration the dialog shows. The notice belongs to choosing, not to starting.
    const int nRate = nStored >= 0 ? nStored : 0;
    m_pDialog->rateBox()->setCurrentIndex(nRate);
    // Selecting here would otherwise run the RateChanged slot, with its notice and its write to
    // the settings. The earlier blocking state is put back, not plain false, so a caller's own
    // block survives.
    const bool bWasBlocked = m_pRateCombo->blockSignals(true);
    m_pRateCombo->setCurrentIndex(nRate);
    m_pRateCombo->blockSignals(bWasBlocked);
}

const CalibrationEntry& CalibrationController::CurrentEntry() const
{
    // A combo box without a selection reports -1; entry 0 stands in, so there is an entry to refer
    // to in that case too.
    const int nRate = m_pRateCombo->currentIndex();
    return m_calibTable[CalibrationTable::IsValidRate(nRate) ? nRate : 0];
}

void CalibrationController::ApplyCurrentEntry(const QList<GVLWidget*>& overlays) const
{
    for (GVLWidget* pOverlay : overlays)
        ApplyEntry(pOverlay, CurrentEntry());
}

// The entry is applied whatever the fit; the result only tells the caller whether the user should
// be warned.
bool CalibrationController::ApplyEntry(GVLWidget* pOverlay, const CalibrationEntry& entry) const
{
    const FrameFit fit = FitToFrame(entry, pOverlay->ImageSize(), m_cameraSizes);
    pOverlay->ApplyCalibration(entry, fit.dScale);
    return fit.kind != FrameFit::NeedsCalibration;
}

void CalibrationController::FrameSizeChanged(GVLWidget* pOverlay, const CalibrationNotice& notice, QWidget* pParent)
{
    const CalibrationEntry& entry = CurrentEntry();
    if (!ApplyEntry(pOverlay, entry))
        TellFrameSizeNeedsCalibrating(pOverlay, entry, notice, pParent);
    pOverlay->update();
}

void CalibrationController::TellFrameSizeNeedsCalibrating(const GVLWidget* pOverlay, const CalibrationEntry& entry,
                                                          const CalibrationNotice& notice, QWidget* pParent)
{
    // Both sizes are filled in by one call, for example 1920 x 1080 for the entry and 1280 x 720
    // for the view.
    const QString strText = notice.strFrameSize.arg(SizeText(entry.frameSize), SizeText(pOverlay->ImageSize()));
    // The box deletes itself when closed, which sets the QPointer to null. While it is still open,
    // a further size change only replaces its text.
    if (!m_pFrameSizeNotice) {
        m_pFrameSizeNotice = new QMessageBox(QMessageBox::Information, notice.strTitle, strText, QMessageBox::NoButton,
                                             pParent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
        m_pFrameSizeNotice->setAttribute(Qt::WA_DeleteOnClose);
        m_pFrameSizeNotice->setModal(false);
        DressNotice(*m_pFrameSizeNotice, notice);
    }
    m_pFrameSizeNotice->setText(strText);
    m_pFrameSizeNotice->show();
}

void CalibrationController::ShowCalibrationRuler(const QList<GVLWidget*>& current)
{
    for (GVLWidget* pOverlay : current) {
        CGVLElemMgr* pMgr = pOverlay->GetElemMgr();
        m_pDialog->unitBox()->setCurrentIndex(pMgr->m_nUnit);
        pMgr->m_pRuler->m_bVisible = 1;
        // A picture gets no new frames that would show the ruler.
        pOverlay->update();
    }
    if (!current.isEmpty()) {
        // With several overlays the last one supplies the figures. RealLengthEdited and
        // SaveRulerValue pick the same one, so what is shown is what gets saved.
        const CGVLElemMgr* pMgr = current.last()->GetElemMgr();
        m_pDialog->realLengthBox()->setValue(pMgr->m_dRealLen);
        m_pDialog->ShowRuler(pMgr->m_dRealLen, pMgr->m_pRuler->PixelLength());
    }
    m_pDialog->factorUnitLabel()->setText(m_pDialog->unitBox()->currentText() + QLatin1Char('/')
                                          + m_pDialog->pixelCaption()->text());
    // Changing the window flags hides a Qt window, so show() has to come afterwards.
    m_pDialog->setWindowFlags(m_pDialog->windowFlags() | Qt::WindowStaysOnTopHint);
    m_pDialog->show();
}

void CalibrationController::ToggleRulers(const QList<GVLWidget*>& current)
{
    for (GVLWidget* pOverlay : current) {
        CGVLRuler* pRuler = pOverlay->GetElemMgr()->m_pRuler.get();
        // Each ruler flips its own state, so overlays that start out different stay different.
        pRuler->m_bVisible = pRuler->m_bVisible == 1 ? 0 : 1;
        pOverlay->update();
    }
}

void CalibrationController::RateChanged(int nRate, const QList<GVLWidget*>& all, const CalibrationNotice& notice,
                                        QWidget* pParent, const GVLWidget* pCurrent)
{
    // The selector only offers valid indices; anything else (no selection) has no entry.
    if (!CalibrationTable::IsValidRate(nRate))
        return;
    const CalibrationEntry& entry = m_calibTable[nRate];
    // Without a current view the notice is not held back. SaveRulerValue passes none, but marks
    // the entry calibrated beforehand.
    const bool bCurrentKeepsItsScale = pCurrent && pCurrent->PictureScaleOfFile().isKnown();
    if (!entry.bIsInited && !bCurrentKeepsItsScale)
        ShowNotice(notice, notice.strText, pParent);
    m_pDialog->rateBox()->setCurrentIndex(nRate);
    CalibrationTable::SaveRate(m_settings, nRate);
    // Still pictures that do not fit get the entry without a word; only a live view leads to the
    // notice, and the last such view supplies its size.
    const GVLWidget* pMismatch = nullptr;
    for (GVLWidget* pOverlay : all) {
        if (!ApplyEntry(pOverlay, entry) && pOverlay->m_bLive)
            pMismatch = pOverlay;
        pOverlay->update();
    }
    // An uncalibrated entry has no calibrated size to name, so the frame-size text is kept for
    // calibrated ones.
    if (pMismatch && entry.bIsInited)
        TellFrameSizeNeedsCalibrating(pMismatch, entry, notice, pParent);
}

// Only the dialog's figures follow the typing; the table and the views keep their values until
// SaveRulerValue.
void CalibrationController::RealLengthEdited(double dValue, const QList<GVLWidget*>& current)
{
    if (current.isEmpty())
        return;
    m_pDialog->ShowRuler(dValue, current.last()->GetElemMgr()->m_pRuler->PixelLength());
}

void CalibrationController::UpdateRulerValue(const GVLWidget* pSender)
{
    if (!pSender)
        return;
    const CGVLElemMgr* pMgr = pSender->GetElemMgr();
    m_pDialog->unitBox()->setCurrentIndex(pMgr->m_nUnit);
    m_pDialog->realLengthBox()->setValue(pMgr->m_dRealLen);
    m_pDialog->ShowRuler(pMgr->m_dRealLen, pMgr->m_pRuler->PixelLength());
}

// Every refusal comes before the entry is touched, so a refused save leaves table, views and
// settings as they were.
void CalibrationController::SaveRulerValue(const QList<GVLWidget*>& current, const QList<GVLWidget*>& all,
                                           const CalibrationNotice& notice, QWidget* pParent)
{
    const int nRate = m_pDialog->rateBox()->currentIndex();
    if (!CalibrationTable::IsValidRate(nRate))
        return;
    // A zero length would turn every value into 0 (or divide by it): refuse it.
    const double dRealLen = m_pDialog->realLengthBox()->value();
    if (dRealLen <= 0.0) {
        ShowNotice(notice, notice.strZeroLength, pParent);
        return;
    }
    // Without a current view the unit and length are still saved, and the entry keeps its earlier
    // ruler and frame size.
    const GVLWidget* pRulerView = current.isEmpty() ? nullptr : current.last();
    if (pRulerView && pRulerView->GetElemMgr()->m_pRuler->PixelLength() <= 0.0) {
        ShowNotice(notice, notice.strZeroRuler, pParent);
        return;
    }
    CalibrationEntry& entry = m_calibTable[nRate];
    const int nUnit = m_pDialog->unitBox()->currentIndex();
    if (nUnit >= 0 && nUnit < kUnitCount)
        entry.m_rtUnit = nUnit;
    entry.realLen = dRealLen;
    // Must be set before RateChanged below, which would otherwise show the "not calibrated" notice
    // for the entry being saved.
    entry.bIsInited = true;
    if (pRulerView) {
        const CGVLRuler* pRuler = pRulerView->GetElemMgr()->m_pRuler.get();
        entry.start = pRuler->m_ptStart;
        entry.end = pRuler->m_ptEnd;
        // The ruler's ends are pixels of this picture size, so the two belong together; FitToFrame
        // judges other sizes against it.
        entry.frameSize = pRulerView->ImageSize();
    }
    // The combo box signals only when its index changes. Saving over the magnification already
    // selected would therefore not reach the views without the direct call that follows.
    m_pRateCombo->setCurrentIndex(nRate);
    RateChanged(nRate, all, notice, pParent);
    m_calibTable.SaveEntry(m_settings, nRate);
}

CalibrationNotice CalibrationNotice::fromTexts(const LanguageTexts& texts)
{
    // The fields are filled by position, so this order has to match the declaration. A frame-size
    // text needs both %1 and %2.
    return {texts.text(QStringLiteral("ids_notice")),
            texts.text(QStringLiteral("ids_nocalibrated")),
            texts.text(QStringLiteral("ids_messageok")),
            texts.textOr("ids_calib_zerolength", QStringLiteral("实际长度必须大于0。")),
            texts.textOr("ids_calib_zeroruler", QStringLiteral("标尺长度为0：请先拖开标尺的两端。")),
            texts.textOr("ids_calib_framesize", QStringLiteral("此倍率是在%1下标定的；测量前请在%2下重新标定。"))};
}

PictureScale CalibrationController::PictureScaleOf(const GVLWidget& overlay) const
{
    if (overlay.PictureScaleOfFile().isKnown())
        return overlay.PictureScaleOfFile();
    if (!CurrentEntry().bIsInited)
        return {};
    const CGVLElemMgr& mgr = *overlay.GetElemMgr();
    // The factor comes from the view's manager, not from the entry, so it is the one the view
    // measures with, including any rescaling to its picture size.
    return {mgr.m_dUnitPerPixelX, mgr.Unit(), m_pRateCombo->currentText()};
}

// The first live view decides. An empty result can also mean that this view has no calibration
// yet.
PictureScale CalibrationController::LiveScale(const QList<GVLWidget*>& all) const
{
    for (const GVLWidget* overlay : all) {
        if (overlay->m_bLive)
            return PictureScaleOf(*overlay);
    }
    return {};
}
