#pragma once

#include <QWidget>

#include "CameraProperty.h"

#include <array>
#include <cstdint>
#include <memory>

class QLabel;
class QSlider;
namespace Ui {
class wificolor_adjust;
}

// Hue, saturation, brightness, contrast and sharpness of WiFi cameras. Writes only what
// the user drags; the camera's reports move the sliders.
class wificolor_adjust : public QWidget {
    Q_OBJECT
public:
    explicit wificolor_adjust(QWidget* parent = nullptr);
    ~wificolor_adjust() override;

    // Ranges and the camera's defaults, which the default button restores; writes nothing.
    void refreshFromCamera();
    // The camera's current values, after it reported a change; writes nothing.
    void syncFromCamera();
    QWidget* contentWidget() const;

private slots:
    void on_Slider_Hue_valueChanged(int value);
    void on_Slider_Saturation_valueChanged(int value);
    void on_Slider_Bright_valueChanged(int value);
    void on_Slider_Contrast_valueChanged(int value);
    void on_Slider_Sharpness_valueChanged(int value);
    void on_pushButton_Def_clicked();
    void on_Slider_Hue_sliderMoved(int position);
    void on_Slider_Saturation_sliderMoved(int position);
    void on_Slider_Bright_sliderMoved(int position);
    void on_Slider_Contrast_sliderMoved(int position);
    void on_Slider_Sharpness_sliderMoved(int position);

private:
    struct Control {
        ZelCamVideoProperty property;
        QSlider* slider;
        int32_t* defaultValue;
    };
    // In the order the camera is asked and the defaults are written.
    std::array<Control, 5> controls();
    void writeValue(ZelCamVideoProperty property, int position, QLabel* label);

    std::unique_ptr<Ui::wificolor_adjust> ui;
    int32_t m_nHueDefault = 0;
    int32_t m_nSaturationDefault = 0;
    int32_t m_nBrightnessDefault = 0;
    int32_t m_nSharpnessDefault = 0;
    int32_t m_nContrastDefault = 0;
};
