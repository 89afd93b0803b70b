#include "Calibration.h"

#include "GVLElemMgr.h"
#include "GVLRuler.h"

#include <QPointF>
#include <QSettings>

#include <algorithm>
#include <cmath>

namespace {
const char* const kRateKey = "currenRate";

QString Key(int nRate, const char* szName)
{
    return QStringLiteral("%1/%2").arg(QLatin1String(CalibrationTable::Prefix(nRate)), QLatin1String(szName));
}

bool IsPresent(const QSettings& settings, const QString& strKey)
{
    return !settings.value(strKey).isNull();
}

CalibrationEntry ReadEntry(const QSettings& settings, int nRate)
{
    CalibrationEntry entry;
    entry.bIsInited = true;
    const int nUnit = settings.value(Key(nRate, "m_rtUnit")).toInt();
    // A unit outside the table would label every value with nothing; keep micrometres.
    if (nUnit >= 0 && nUnit < kUnitCount)
        entry.m_rtUnit = nUnit;
    entry.start = QPoint(settings.value(Key(nRate, "startPX")).toInt(), settings.value(Key(nRate, "startPY")).toInt());
    entry.end = QPoint(settings.value(Key(nRate, "endPX")).toInt(), settings.value(Key(nRate, "endPY")).toInt());
    entry.realLen = settings.value(Key(nRate, "realLen")).toDouble();
    entry.frameSize = QSize(settings.value(Key(nRate, "frameWidth")).toInt(), settings.value(Key(nRate, "frameHeight")).toInt());
    return entry;
}
} // namespace

FrameFit FitToFrame(const CalibrationEntry& entry, const QSize& frameSize, const std::vector<QSize>& cameraSizes)
{
    const QSize& made = entry.frameSize;
    if (made.isEmpty() || frameSize.isEmpty() || made == frameSize)
        return {};
    auto listed = [&cameraSizes](const QSize& size) {
        return std::find(cameraSizes.begin(), cameraSizes.end(), size) != cameraSizes.end();
    };
    const bool bSameAspect = static_cast<long long>(made.width()) * frameSize.height()
                             == static_cast<long long>(frameSize.width()) * made.height();
    if (!listed(made) || !listed(frameSize) || !bSameAspect)
        return {FrameFit::NeedsCalibration, 1.0};
    return {FrameFit::Rescaled, static_cast<double>(frameSize.width()) / made.width()};
}

void CopyCalibration(CGVLElemMgr& mgr, const CalibrationEntry& entry, double dScale)
{
    mgr.m_nUnit = entry.m_rtUnit;
    mgr.m_dRealLen = entry.realLen;
    mgr.m_pRuler->m_ptStart = (QPointF(entry.start) * dScale).toPoint();
    mgr.m_pRuler->m_ptEnd = (QPointF(entry.end) * dScale).toPoint();
}

void ApplyCalibration(CGVLElemMgr& mgr, const CalibrationEntry& entry, double dScale)
{
    CopyCalibration(mgr, entry, dScale);
    // From the entry's own ruler, so a rescaled factor does not carry the rounding of
    // the rescaled ruler points.
    const double dPixels = std::hypot(entry.end.x() - entry.start.x(), entry.end.y() - entry.start.y()) * dScale;
    if (dPixels <= 0.0)
        return;
    mgr.m_dUnitPerPixelX = mgr.m_dRealLen / dPixels;
    mgr.m_dUnitPerPixelY = mgr.m_dUnitPerPixelX;
}

const char* CalibrationTable::Prefix(int nRate)
{
    static const char* const kPrefixes[kRateCount] = {"x4", "x10", "x20", "x40", "x100"};
    return IsValidRate(nRate) ? kPrefixes[nRate] : "";
}

int CalibrationTable::Load(QSettings& settings)
{
    for (int nRate = 0; nRate < kRateCount; ++nRate) {
        m_entries[static_cast<size_t>(nRate)] = CalibrationEntry();
        const QString strInited = Key(nRate, "bIsInited");
        if (IsPresent(settings, strInited) && settings.value(strInited).toBool())
            m_entries[static_cast<size_t>(nRate)] = ReadEntry(settings, nRate);
    }
    if (!IsPresent(settings, QLatin1String(kRateKey)))
        return -1;
    const int nRate = settings.value(QLatin1String(kRateKey)).toInt();
    return IsValidRate(nRate) ? nRate : -1;
}

void CalibrationTable::SaveEntry(QSettings& settings, int nRate) const
{
    const CalibrationEntry& entry = m_entries[static_cast<size_t>(nRate)];
    settings.setValue(Key(nRate, "bIsInited"), entry.bIsInited);
    settings.setValue(Key(nRate, "m_rtUnit"), entry.m_rtUnit);
    settings.setValue(Key(nRate, "startPX"), entry.start.x());
    settings.setValue(Key(nRate, "startPY"), entry.start.y());
    settings.setValue(Key(nRate, "endPX"), entry.end.x());
    settings.setValue(Key(nRate, "endPY"), entry.end.y());
    settings.setValue(Key(nRate, "realLen"), entry.realLen);
    if (!entry.frameSize.isEmpty()) {
        settings.setValue(Key(nRate, "frameWidth"), entry.frameSize.width());
        settings.setValue(Key(nRate, "frameHeight"), entry.frameSize.height());
    }
}

void CalibrationTable::SaveRate(QSettings& settings, int nRate)
{
    settings.setValue(QLatin1String(kRateKey), nRate);
}
