#pragma once

#include <QWidget>

#include <cstdint>
#include <memory>

namespace Ui {
class ColorAdjustment;
}

// Hue, saturation, brightness, contrast and gamma; serves USB SDK and UVC cameras.
class ColorAdjustment : public QWidget {
    Q_OBJECT
public:
    explicit ColorAdjustment(QWidget* parent = nullptr);
    ~ColorAdjustment() override;

    // Also writes every value to the camera, moved or not, and remembers the third
    // output of each range query as that property's default.
    void refreshFromCamera();
    QWidget* contentWidget() const;

private slots:
    void on_Slider_Hue_valueChanged(int value);
    void on_Slider_Saturation_valueChanged(int value);
    void on_Slider_Bright_valueChanged(int value);
    void on_Slider_Contrast_valueChanged(int value);
    void on_Slider_Gamma_valueChanged(int value);
    void on_pushButton_Def_clicked();

private:
    struct Values {
        int32_t hue, saturation, brightness, contrast, gamma;
    };
    void showValues(const Values& values);

    std::unique_ptr<Ui::ColorAdjustment> ui;
    Values m_defaults{0, 0, 0, 0, 0};
};
