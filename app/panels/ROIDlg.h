#pragma once

#include <QDialog>

#include <memory>

namespace Ui {
class ROIDlg;
}

// Regions of interest of the preview and of snapshots, 0, 0, 640 x 480 each to begin
// with. The camera is never sent them and the capture panel keeps the dialog closed.
class ROIDlg : public QDialog {
    Q_OBJECT
public:
    explicit ROIDlg(QWidget* parent = nullptr);
    ~ROIDlg() override;


private:
    std::unique_ptr<Ui::ROIDlg> ui;
};
