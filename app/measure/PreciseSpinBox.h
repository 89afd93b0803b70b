#pragma once

#include <QDoubleSpinBox>

// A number box that keeps as many decimals as its decimals() allows but shows only
// those that carry digits (never fewer than three), so 0.00142857 reads as typed and
// 10 reads 10.000.
class PreciseSpinBox : public QDoubleSpinBox {
    Q_OBJECT
public:
    using QDoubleSpinBox::QDoubleSpinBox;

    QString textFromValue(double dValue) const override;
};
