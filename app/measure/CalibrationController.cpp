#include "CalibrationController.h"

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
void ShowNotCalibrated(const CalibrationNotice& notice, QWidget* pParent)
{
    QMessageBox box(QMessageBox::Information, notice.strTitle, notice.strText, QMessageBox::NoButton, pParent,
                    Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
    box.setWindowIcon(QIcon(QStringLiteral(":/img/img/camera.png")));
    box.setStyleSheet(QStringLiteral("background-color: rgb(238, 238, 236);color: rgb(32, 74, 135);"));
    box.addButton(notice.strOk, QMessageBox::YesRole);
    box.addButton(QMessageBox::Ok)->hide();
    box.exec();
}
} // namespace

CalibrationController::CalibrationController(SetScaleDialog* pDialog, QComboBox* pRateCombo)
    : m_pDialog(pDialog), m_pRateCombo(pRateCombo)
{
}

void CalibrationController::LoadCalibration(const QList<GVLWidget*>& existing)
{
    const int nStored = m_calibTable.Load(*g_pSettings);
    if (nStored >= 0) {
        for (GVLWidget* pOverlay : existing)
            pOverlay->ApplyCalibration(m_calibTable[nStored]);
    }
    m_pDialog->rateBox()->setCurrentIndex(nStored >= 0 ? nStored : 0);
}

const CalibrationEntry& CalibrationController::CurrentEntry() const
{
    const int nRate = m_pRateCombo->currentIndex();
    return m_calibTable[CalibrationTable::IsValidRate(nRate) ? nRate : 0];
}

void CalibrationController::ApplyCurrentEntry(const QList<GVLWidget*>& overlays) const
{
    for (GVLWidget* pOverlay : overlays)
        pOverlay->ApplyCalibration(CurrentEntry());
}

void CalibrationController::ShowCalibrationRuler(const QList<GVLWidget*>& current)
{
    for (GVLWidget* pOverlay : current) {
        CGVLElemMgr* pMgr = pOverlay->GetElemMgr();
        m_pDialog->unitBox()->setCurrentIndex(pMgr->m_nUnit);
        pMgr->m_pRuler->m_bVisible = 1;
    }
    if (!current.isEmpty()) {
        const CGVLElemMgr* pMgr = current.last()->GetElemMgr();
        m_pDialog->realLengthBox()->setValue(pMgr->m_dRealLen);
        m_pDialog->ShowRuler(pMgr->m_dRealLen, pMgr->m_pRuler->PixelLength());
    }
    m_pDialog->factorUnitLabel()->setText(m_pDialog->unitBox()->currentText() + QLatin1Char('/')
                                          + m_pDialog->pixelCaption()->text());
    m_pDialog->setWindowFlags(m_pDialog->windowFlags() | Qt::WindowStaysOnTopHint);
    m_pDialog->show();
}

void CalibrationController::ToggleRulers(const QList<GVLWidget*>& current)
{
    for (GVLWidget* pOverlay : current) {
        CGVLRuler* pRuler = pOverlay->GetElemMgr()->m_pRuler.get();
        pRuler->m_bVisible = pRuler->m_bVisible == 1 ? 0 : 1;
        pOverlay->update();
    }
}

void CalibrationController::RateChanged(int nRate, const QList<GVLWidget*>& all, const CalibrationNotice& notice,
                                        QWidget* pParent)
{
    // The selector only offers valid indices; anything else (no selection) has no entry.
    if (!CalibrationTable::IsValidRate(nRate))
        return;
    if (!m_calibTable[nRate].bIsInited)
        ShowNotCalibrated(notice, pParent);
    CalibrationTable::SaveRate(*g_pSettings, nRate);
    for (GVLWidget* pOverlay : all) {
        pOverlay->ApplyCalibration(m_calibTable[nRate]);
        pOverlay->update();
    }
}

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

void CalibrationController::SaveRulerValue(const QList<GVLWidget*>& current, const QList<GVLWidget*>& all,
                                           const CalibrationNotice& notice, QWidget* pParent)
{
    const int nRate = m_pDialog->rateBox()->currentIndex();
    if (!CalibrationTable::IsValidRate(nRate))
        return;
    CalibrationEntry& entry = m_calibTable[nRate];
    const int nUnit = m_pDialog->unitBox()->currentIndex();
    if (nUnit >= 0 && nUnit < kUnitCount)
        entry.m_rtUnit = nUnit;
    entry.realLen = m_pDialog->realLengthBox()->value();
    entry.bIsInited = true;
    if (!current.isEmpty()) {
        const CGVLRuler* pRuler = current.last()->GetElemMgr()->m_pRuler.get();
        entry.start = pRuler->m_ptStart;
        entry.end = pRuler->m_ptEnd;
    }
    m_pRateCombo->setCurrentIndex(nRate);
    RateChanged(nRate, all, notice, pParent);
    m_calibTable.SaveEntry(*g_pSettings, nRate);
}
