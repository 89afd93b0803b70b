#pragma once

#include <QPoint>

#include <array>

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
};

// Copies an entry into a view's manager and ruler; ApplyCalibration also recomputes
// the view's units-per-pixel factors, CopyCalibration leaves them for later.
void CopyCalibration(CGVLElemMgr& mgr, const CalibrationEntry& entry);
void ApplyCalibration(CGVLElemMgr& mgr, const CalibrationEntry& entry);

// One entry per magnification X4, X10, X20, X40, X100, stored in the settings under
// the prefixes "x4" ... "x100", plus the last chosen magnification "currenRate".
class CalibrationTable {
public:
    static constexpr int kRateCount = 5;

    static const char* Prefix(int nRate);
    static bool IsValidRate(int nRate) { return nRate >= 0 && nRate < kRateCount; }

    CalibrationEntry& operator[](int nRate) { return m_entries[static_cast<size_t>(nRate)]; }
    const CalibrationEntry& operator[](int nRate) const { return m_entries[static_cast<size_t>(nRate)]; }

    // Resets every entry, then reads the entries the user has saved. Returns the stored
    // magnification, or -1 when none (or none within range) is stored.
    int Load(QSettings& settings);
    void SaveEntry(QSettings& settings, int nRate) const;
    static void SaveRate(QSettings& settings, int nRate);

private:
    std::array<CalibrationEntry, kRateCount> m_entries;
};
