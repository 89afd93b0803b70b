#pragma once

#include <QWidget>

#include <memory>

class QRadioButton;
namespace Ui {
class FrameRate;
}

// Frame speed of USB SDK cameras: normal, high or super (not on a USB 2.0 link).
class FrameRate : public QWidget {
    Q_OBJECT
public:
    explicit FrameRate(QWidget* parent = nullptr);
    ~FrameRate() override;

    void refreshFromCamera();
    QWidget* contentWidget() const;

private slots:
    void on_radioButton_FrameNormal_clicked(bool checked);
    void on_radioButton_FrameHight_clicked(bool checked);
    void on_radioButton_FrameSuper_clicked(bool checked);

private:
    static constexpr int kNoLevel = -1;
    void chooseLevel(int level);
    QRadioButton* buttonOfLevel(int level) const;

    std::unique_ptr<Ui::FrameRate> ui;
    // The level last chosen or read from the camera.
    int m_nLevel = kNoLevel;
};
