#pragma once

#include <QWidget>

#include <memory>

namespace Ui {
class LightSourceFrequency;
}

// The mains frequency of the lighting, so the camera can avoid flicker.
class LightSourceFrequency : public QWidget {
    Q_OBJECT
public:
    explicit LightSourceFrequency(QWidget* parent = nullptr);
    ~LightSourceFrequency() override;

    // Shows what the camera holds and writes it back; false when the camera has no
    // power-frequency control.
    bool refreshFromCamera();
    QWidget* contentWidget() const;

private slots:
    void on_radioButton_AC50_clicked(bool checked);
    void on_radioButton_AC60_clicked(bool checked);
    void on_radioButton_DC_clicked(bool checked);

private:
    std::unique_ptr<Ui::LightSourceFrequency> ui;
};
