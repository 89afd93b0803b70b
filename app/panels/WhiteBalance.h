#pragma once

#include <QWidget>

#include <memory>

class QSettings;

namespace Ui {
class WhiteBalance;
}

// Channel gains and colour temperature of USB SDK cameras, and the one-shot white
// balance, whose result the SDK reports later on a thread of its own.
class WhiteBalance : public QWidget {
    Q_OBJECT
public:
    explicit WhiteBalance(QWidget* parent = nullptr);
    // The settings the one-shot balance stores the camera's gains in; none: it stores nothing.
    void setSettings(QSettings* settings) { m_pSettings = settings; }
    ~WhiteBalance() override;

    // Also registers the panel for the result of one-shot white balances.
    void refreshFromCamera();
    QWidget* contentWidget() const;

private slots:
    void on_Slider_Red_valueChanged(int value);
    void on_Slider_Green_valueChanged(int value);
    void on_Slider_Blue_valueChanged(int value);
    void on_Slider_ColorTemp_valueChanged(int value);
    void on_pushButton_WB_clicked();
    // The neutral balance of the camera's kind, written to the camera.
    void on_pushButton_Def_clicked();

private:
    QSettings* m_pSettings = nullptr;
    // Called by the SDK on its frame thread.
    static int whiteBalanceResult(int value, int red, int green, int blue, void* user);
    void showBalancedGains(int red, int green, int blue);

    std::unique_ptr<Ui::WhiteBalance> ui;
};
