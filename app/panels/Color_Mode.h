/*
 * Offers the choice between a colour and a grey picture as a panel on the camera's monochrome
 * property.
 */
#pragma once

#include <QWidget>

#include <memory>

namespace Ui {
class Color_Mode;
}

// Colour or grey picture.
class Color_Mode : public QWidget {
    Q_OBJECT
public:
    explicit Color_Mode(QWidget* parent = nullptr);
    ~Color_Mode() override;

    // Also writes the state it has read back to the camera.
    void refreshFromCamera();
    QWidget* contentWidget() const;

private slots:
    void on_radioButton_Colours_clicked(bool checked);
    void on_radioButton_Gray_Level_clicked(bool checked);

private:
    std::unique_ptr<Ui::Color_Mode> ui;
};
