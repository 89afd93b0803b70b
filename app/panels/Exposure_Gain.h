#pragma once

#include <QWidget>

#include <memory>

class QTimer;
namespace Ui {
class Exposure_Gain;
}

// Exposure and gain of USB SDK cameras. While automatic exposure runs, the panel polls
// the camera so the exposure-time (and, where the camera adjusts it, the gain) slider
// shows what the camera chose.
class Exposure_Gain : public QWidget {
    Q_OBJECT
public:
    explicit Exposure_Gain(QWidget* parent = nullptr);
    ~Exposure_Gain() override;

    // Takes ranges and values from the camera; every moved slider writes its value back.
    void refreshFromCamera();
    // The controls, which the main window hosts in its dock.
    QWidget* contentWidget() const;

private slots:
    void on_Slider_ExposureTarget_valueChanged(int value);
    void on_Slider_ExposureTime_valueChanged(int value);
    void on_Slider_Gain_valueChanged(int value);
    void on_Slider_Sharp_valueChanged(int value);
    void on_checkBox_AutoExposure_clicked(bool checked);
    void updateValue();
    void on_pushButton_Def_clicked();

private:
    void enterAutoExposure();

    std::unique_ptr<Ui::Exposure_Gain> ui;
    int autoExposureOn = 0;
    QTimer* m_pPollTimer = nullptr;
    int supportsAutoGain = 0;
};
