#pragma once

#include <QWidget>

#include "CameraProperty.h"

#include <cstdint>
#include <memory>

class QLabel;
namespace Ui {
class wifiwhitebalance;
}

// White balance of WiFi cameras: automatic, colour temperature, the three channel gains
// and a one-shot balance. Writes only what the user drags or clicks; the camera's
// reports bring the values back.
class wifiwhitebalance : public QWidget {
    Q_OBJECT
public:
    explicit wifiwhitebalance(QWidget* parent = nullptr);
    ~wifiwhitebalance() override;

    // Ranges and the camera's defaults; writes nothing to the camera.
    void refreshFromCamera();
    // The camera's current values, after it reported a change; writes nothing.
    void syncFromCamera();
    QWidget* contentWidget() const;

private slots:
    void on_check_awb_clicked(bool checked);
    void on_Slider_ColorTemp_valueChanged(int value);
    void on_Slider_Red_valueChanged(int value);
    void on_Slider_Green_valueChanged(int value);
    void on_Slider_Blue_valueChanged(int value);
    void on_pushButton_WB_clicked();
    void on_Slider_ColorTemp_sliderMoved(int position);
    void on_Slider_Red_sliderMoved(int position);
    void on_Slider_Green_sliderMoved(int position);
    void on_Slider_Blue_sliderMoved(int position);

private:
    void showAutoWhiteBalance(int64_t state);
    void enableGainSliders();
    void writeGain(ZelCamVideoProperty property, int position, QLabel* label);

    std::unique_ptr<Ui::wifiwhitebalance> ui;
    int32_t autoWhiteBalanceOn = 0;
};
