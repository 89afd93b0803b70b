#pragma once

#include <QWidget>

#include <memory>

namespace Ui {
class UVCWhite_Balance;
}

// Automatic white balance and colour temperature of UVC cameras.
class UVCWhite_Balance : public QWidget {
    Q_OBJECT
public:
    explicit UVCWhite_Balance(QWidget* parent = nullptr);
    ~UVCWhite_Balance() override;

    // Sets both controls to the camera model's defaults and writes them to the camera.
    void refreshFromCamera();
    QWidget* contentWidget() const;

private slots:
    void on_checkBox_UVCAWB_clicked(bool checked);
    void on_Slider_UVCColorTemp_valueChanged(int value);

private:
    void enableColourTemperature();

    std::unique_ptr<Ui::UVCWhite_Balance> ui;
    bool m_colourTemperaturePresent = true;
};
