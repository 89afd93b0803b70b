#pragma once

#include <QWidget>

#include <cstdint>
#include <memory>

namespace Ui {
class wifiexposure_gain;
}

// Exposure and gain of WiFi cameras. The camera reports every change it makes, so the
// panel writes only what the user drags and otherwise follows the camera.
class wifiexposure_gain : public QWidget {
    Q_OBJECT
public:
    explicit wifiexposure_gain(QWidget* parent = nullptr);
    ~wifiexposure_gain() override;

    // Ranges and the camera's defaults; writes nothing to the camera.
    void refreshFromCamera();
    // The camera's current values, after it reported a change; writes nothing.
    void syncFromCamera();
    QWidget* contentWidget() const;

private slots:
    void on_checkBox_AutoExposure_clicked(bool checked);
    void on_Slider_ExposureTarget_valueChanged(int value);
    void on_Slider_ExposureTime_valueChanged(int value);
    void on_Slider_Gain_valueChanged(int value);
    void on_Slider_ExposureTarget_sliderMoved(int position);
    void on_Slider_ExposureTime_sliderMoved(int position);
    void on_Slider_Gain_sliderMoved(int position);

private:
    void showAutoExposure(int64_t state);
    void applyEnablingRule();
    void showExposureTime(int64_t microseconds);

    std::unique_ptr<Ui::wifiexposure_gain> ui;
    int32_t autoExposureOn = 0;
};
