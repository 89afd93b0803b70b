#pragma once

#include <QWidget>

#include <memory>

namespace Ui {
class UVCExposureControl;
}

// Exposure of UVC cameras. The exposure-time slider works in the camera's own unit of
// 100 microseconds, shows milliseconds and writes only while automatic exposure is off.
// Controls the camera lacks are disabled; gain is offered only where the camera has it.
class UVCExposureControl : public QWidget {
    Q_OBJECT
public:
    explicit UVCExposureControl(QWidget* parent = nullptr);
    ~UVCExposureControl() override;

    // Shows what the camera holds and writes it back.
    void refreshFromCamera();
    QWidget* contentWidget() const;

private slots:
    void on_checkBox_UVCAutoExposure_clicked(bool checked);
    void on_Slider_UVCExposureTime_valueChanged(int value);
    void on_pushButton_Def_clicked();
    void on_Slider_UVCSharpness_valueChanged(int value);
    void on_Slider_UVCGain_valueChanged(int value);

private:
    void setAutoExposure(bool on);
    void enableExposureTime();

    std::unique_ptr<Ui::UVCExposureControl> ui;
    int m_nAutoExposureOn = 0;
    bool m_autoExposurePresent = true;
    bool m_exposureTimePresent = true;
    bool m_sharpnessPresent = true;
    bool m_gainPresent = true;
};
