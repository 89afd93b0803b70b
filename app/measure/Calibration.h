#pragma once

#include <QPoint>
#include <QSize>

#include <array>
#include <vector>

class QSettings;
class CGVLElemMgr;

// The calibration of one objective magnification: a ruler in image pixels and the
// real length it stands for.
struct CalibrationEntry {
    int m_rtUnit = 0;
    double realLen = 10.0;
    QPoint start{100, 250};
    QPoint end{400, 250};
    bool bIsInited = false;
    // The frame size the ruler was placed on; empty for entries saved before sizes were kept.
    QSize frameSize;
};

// How an entry holds at a frame size: as made, scaled by dScale (the same field of view
// read out at another size), or not at all until calibrated at that size.
struct FrameFit {
    enum Kind { AsMade, Rescaled, NeedsCalibration };
    Kind kind = AsMade;
    double dScale = 1.0;
};

// Frame sizes show the same field of view when the camera lists both among its picture
// sizes (a region of interest is not listed) and they have the same aspect ratio: the
// sensor is then read out whole and only scaled. Any other size may be a crop.
FrameFit FitToFrame(const CalibrationEntry& entry, const QSize& frameSize, const std::vector<QSize>& cameraSizes);

// Copies an entry into a view's manager and ruler; ApplyCalibration also recomputes
// the view's units-per-pixel factors, CopyCalibration leaves them for later. A scale
// other than 1 places the ruler and the factor at a frame dScale times the entry's size.
void CopyCalibration(CGVLElemMgr& mgr, const CalibrationEntry& entry, double dScale = 1.0);
void ApplyCalibration(CGVLElemMgr& mgr, const CalibrationEntry& entry, double dScale = 1.0);

// One entry per magnification X4, X10, X20, X40, X100, stored in the settings under
// the prefixes "x4" ... "x100", plus the last chosen magnification "currenRate".
class CalibrationTable {
public:
    static constexpr int kRateCount = 5;

    static const char* Prefix(int nRate);
    static bool IsValidRate(int nRate) { return nRate >= 0 && nRate < kRateCount; }

    CalibrationEntry& operator[](int nRate) { return m_entries[static_cast<size_t>(nRate)]; }
    const CalibrationEntry& operator[](int nRate) const { return m_entries[static_cast<size_t>(nRate)]; }

    // Resets every entry, then reads the entries the user has saved, each value checked
    // (an invalid one takes its default, which replaces it in the settings). Returns the
    // stored magnification, X4 when the stored one is invalid, or -1 when none is stored.
    int Load(QSettings& settings);
    void SaveEntry(QSettings& settings, int nRate) const;
    static void SaveRate(QSettings& settings, int nRate);

private:
    std::array<CalibrationEntry, kRateCount> m_entries;
};
