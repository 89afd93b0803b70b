/*
 * Declares the panel that shows the camera's two flips as check boxes and writes them on a click.
 */
#pragma once

#include <QWidget>

#include <memory>

namespace Ui {
class Overturn;
}

// Horizontal and vertical flip of the picture.
class Overturn : public QWidget {
    Q_OBJECT
public:
    explicit Overturn(QWidget* parent = nullptr);
    // Defined where Ui::Overturn is complete, which unique_ptr needs to delete it.
    ~Overturn() override;

    void refreshFromCamera();
    QWidget* contentWidget() const;

private slots:
    void on_checkBox_HOverturn_clicked(bool checked);
    void on_checkBox_VOverturn_clicked(bool checked);

private:
    std::unique_ptr<Ui::Overturn> ui;
};
