/*
 * Keeps one calibration per magnification in the settings and turns it into a real length per
 * pixel for the measuring elements. Load() fills the table, replacing bad values with defaults.
 * FitToFrame() decides whether an entry suits the current frame size and by what scale, and that
 * scale goes to ApplyCalibration(), which sets the ruler and the factor together.
 */
#include "Calibration.h"

#include "GVLElemMgr.h"
#include "GVLRuler.h"
#include "SettingsStore.h"

#include <QPointF>
#include <QSettings>

#include <algorithm>
#include <cmath>

namespace {
const char* const kRateKey = "currenRate";

// Each rate has its own settings group: rate 1 with "realLen" gives "x10/realLen".
QString Key(int nRate, const char* szName)
{
    return QStringLiteral("%1/%2").arg(QLatin1String(CalibrationTable::Prefix(nRate)), QLatin1String(szName));
}

bool IsPresent(const QSettings& settings, const QString& strKey)
{
    // A missing key reads as a null variant.
    return !settings.value(strKey).isNull();
}

// Far beyond any frame, yet the difference of two never overflows an int.
constexpr int kMaxCoordinate = 1 << 20;
// The smallest and largest real length the calibration dialog takes.
constexpr double kMinRealLength = 1e-9;
constexpr double kMaxRealLength = 9999.99;

// The coordinates are checked one by one, so a bad x takes its default while a good y is kept.
QPoint ReadPoint(QSettings& settings, int nRate, const char* szX, const char* szY, const QPoint& fallback)
{
    return {SettingsStore::readInt(settings, Key(nRate, szX), fallback.x(), -kMaxCoordinate, kMaxCoordinate),
            SettingsStore::readInt(settings, Key(nRate, szY), fallback.y(), -kMaxCoordinate, kMaxCoordinate)};
}

void WriteRuler(QSettings& settings, int nRate, const CalibrationEntry& entry)
{
    settings.setValue(Key(nRate, "startPX"), entry.start.x());
    settings.setValue(Key(nRate, "startPY"), entry.start.y());
    settings.setValue(Key(nRate, "endPX"), entry.end.x());
    settings.setValue(Key(nRate, "endPY"), entry.end.y());
}

// A frame size is kept only whole and positive; otherwise the entry has none, as
// entries saved before sizes were kept, and the keys go.
QSize ReadFrameSize(QSettings& settings, int nRate)
{
    const QString strWidth = Key(nRate, "frameWidth");
    const QString strHeight = Key(nRate, "frameHeight");
    const std::optional<int> width = SettingsStore::storedInt(settings, strWidth, 1, kMaxCoordinate);
    const std::optional<int> height = SettingsStore::storedInt(settings, strHeight, 1, kMaxCoordinate);
    // One valid side is no use alone, so both keys go unless both are good.
    if (width && height)
        return {*width, *height};
    settings.remove(strWidth);
    settings.remove(strHeight);
    return {};
}

// Every value is checked; one out of range takes its default, which replaces it in the
// settings. A ruler of no length cannot give a factor, so it takes the default ruler.
CalibrationEntry ReadEntry(QSettings& settings, int nRate)
{
    const CalibrationEntry defaults;
    CalibrationEntry entry;
    entry.bIsInited = true;
    entry.m_rtUnit = SettingsStore::readInt(settings, Key(nRate, "m_rtUnit"), defaults.m_rtUnit, 0, kUnitCount - 1);
    entry.start = ReadPoint(settings, nRate, "startPX", "startPY", defaults.start);
    entry.end = ReadPoint(settings, nRate, "endPX", "endPY", defaults.end);
    // Tested after the points are read, since replacing a single coordinate by its default can
    // also make the ends meet.
    if (entry.start == entry.end) {
        entry.start = defaults.start;
        entry.end = defaults.end;
        // Each stored coordinate was in range by itself, so reading did not correct it; the
        // default ruler has to be written here.
        WriteRuler(settings, nRate, entry);
    }
    entry.realLen = SettingsStore::readDouble(settings, Key(nRate, "realLen"), defaults.realLen, kMinRealLength,
                                              kMaxRealLength);
    entry.frameSize = ReadFrameSize(settings, nRate);
    return entry;
}
} // namespace

FrameFit FitToFrame(const CalibrationEntry& entry, const QSize& frameSize, const std::vector<QSize>& cameraSizes)
{
    const QSize& made = entry.frameSize;
    // With either size unknown there is nothing to compare, so the entry is used as it is, just as
    // for equal sizes.
    if (made.isEmpty() || frameSize.isEmpty() || made == frameSize)
        return {};
    auto listed = [&cameraSizes](const QSize& size) {
        return std::find(cameraSizes.begin(), cameraSizes.end(), size) != cameraSizes.end();
    };
    // Cross products compare the ratios exactly, in 64 bits so they cannot overflow: 1920x1080 and
    // 1280x720 both give 1382400.
    const bool bSameAspect = static_cast<long long>(made.width()) * frameSize.height()
                             == static_cast<long long>(frameSize.width()) * made.height();
    // Equal aspect alone is not enough: both sizes must be in the camera's own list for the entry
    // to be rescaled.
    if (!listed(made) || !listed(frameSize) || !bSameAspect)
        return {FrameFit::NeedsCalibration, 1.0};
    // The scale runs from the entry's frame to the current one: made at 1920 wide and shown at
    // 1280, it is about 0.667.
    return {FrameFit::Rescaled, static_cast<double>(frameSize.width()) / made.width()};
}

// Sets unit, length and ruler but leaves the per-pixel factors of mgr as they were;
// ApplyCalibration() sets those too.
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
    // Guards the division: a ruler without length leaves the previous factors in place.
    if (dPixels <= 0.0)
        return;
    // A real length of 100 over a 400 pixel ruler gives 0.25 per pixel; at scale 0.5 the ruler
    // spans 200 pixels and the factor becomes 0.5.
    mgr.m_dUnitPerPixelX = mgr.m_dRealLen / dPixels;
    mgr.m_dUnitPerPixelY = mgr.m_dUnitPerPixelX;
}

const char* CalibrationTable::Prefix(int nRate)
{
    // The position is the rate number kept in the settings, so reordering would attach saved
    // calibrations to other magnifications.
    static const char* const kPrefixes[kRateCount] = {"x4", "x10", "x20", "x40", "x100"};
    return IsValidRate(nRate) ? kPrefixes[nRate] : "";
}

int CalibrationTable::Load(QSettings& settings)
{
    for (int nRate = 0; nRate < kRateCount; ++nRate) {
        // Reset first, so a rate that is not marked as initialised in these settings keeps nothing
        // from an earlier load.
        m_entries[static_cast<size_t>(nRate)] = CalibrationEntry();
        if (SettingsStore::readBool(settings, Key(nRate, "bIsInited"), false))
            m_entries[static_cast<size_t>(nRate)] = ReadEntry(settings, nRate);
    }
    // Returns -1 when no rate was ever stored, which the default of 0 below could not be told
    // from.
    if (!IsPresent(settings, QLatin1String(kRateKey)))
        return -1;
    return SettingsStore::readInt(settings, QLatin1String(kRateKey), 0, 0, kRateCount - 1);
}

void CalibrationTable::SaveEntry(QSettings& settings, int nRate) const
{
    // The rate is used as an index without a check, so the caller must pass one from 0 to
    // kRateCount - 1.
    const CalibrationEntry& entry = m_entries[static_cast<size_t>(nRate)];
    settings.setValue(Key(nRate, "bIsInited"), entry.bIsInited);
    settings.setValue(Key(nRate, "m_rtUnit"), entry.m_rtUnit);
    WriteRuler(settings, nRate, entry);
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
