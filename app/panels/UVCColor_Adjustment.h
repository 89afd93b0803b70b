#pragma once

#include <QWidget>

#include <memory>

namespace Ui {
class UVCColor_Adjustment;
}

// A colour form for UVC cameras that the dock hosts but never shows: UVC cameras use
// the shared colour adjustment panel.
class UVCColor_Adjustment : public QWidget {
    Q_OBJECT
public:
    explicit UVCColor_Adjustment(QWidget* parent = nullptr);
    ~UVCColor_Adjustment() override;

    QWidget* contentWidget() const;

private:
    std::unique_ptr<Ui::UVCColor_Adjustment> ui;
};
