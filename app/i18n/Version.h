/*
 * Declares a dialog whose destructor is defined where Ui::Version is complete, as unique_ptr
 * requires.
 */
#pragma once

#include <QDialog>

#include <memory>

namespace Ui {
class Version;
}

// Shows the program's version.
class Version : public QDialog {
    Q_OBJECT
public:
    explicit Version(QWidget* parent = nullptr);
    ~Version() override;

private:
    std::unique_ptr<Ui::Version> ui;
};
