#pragma once

#include "MeasurementRows.h"

#include <QString>

#include <array>

// The words of the results table; the built-in ones are replaced from the language file.
// Captions with "%1" take the unit.
struct ResultsTexts {
    QString strNumber = QStringLiteral("序号");
    QString strKind = QStringLiteral("类型");
    QString strLength = QStringLiteral("长度 (%1)");
    QString strRadius = QStringLiteral("半径 (%1)");
    QString strArea = QStringLiteral("面积 (%1)");
    QString strAngle = QStringLiteral("角度 (°)");
    QString strMagnification = QStringLiteral("倍率");
    QString strUnitsPerPixel = QStringLiteral("单位像素长度 (%1/像素)");
    QString strPoints = QStringLiteral("点（像素）");
    QString strSource = QStringLiteral("图像");
    // By MeasurementKind.
    std::array<QString, 11> kinds{{QStringLiteral("直线"), QStringLiteral("角度"), QStringLiteral("四点角度"),
                                   QStringLiteral("矩形"), QStringLiteral("多边形"), QStringLiteral("圆"),
                                   QStringLiteral("三点圆"), QStringLiteral("双圆：圆 1"),
                                   QStringLiteral("双圆：圆 2"), QStringLiteral("双圆：圆心距"),
                                   QStringLiteral("垂线距离")}};

    QString KindText(MeasurementKind kind) const { return kinds[static_cast<size_t>(kind)]; }
};

// The calibration the values of a view are in.
struct ResultsScale {
    QString strUnit;           // the unit string of the labels, "um" ...
    QString strMagnification;  // "X4" ... "X100"
    double dUnitsPerPixel = 0.0;
    QString strSource;  // the picture the values are measured on: the camera or the file

    bool operator==(const ResultsScale& other) const
    {
        return strUnit == other.strUnit && strMagnification == other.strMagnification &&
               dUnitsPerPixel == other.dUnitsPerPixel && strSource == other.strSource;
    }
};

// How a unit is written in the table: the micrometre with its proper sign.
QString DisplayUnit(const QString& strUnit);
