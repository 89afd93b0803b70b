#pragma once

#include <QDialog>

#include <memory>

class QLineEdit;

namespace Ui {
class TextEditDialog;
}

// The edit dialog of a text annotation. It has no buttons: Return or the close button
// ends it (both as rejected()); every other key, Escape included, is ignored.
class TextEditDialog : public QDialog {
    Q_OBJECT
public:
    explicit TextEditDialog(QWidget* parent);
    ~TextEditDialog() override;

    QLineEdit* lineEdit() const;

signals:
    void rejectSignal();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    std::unique_ptr<Ui::TextEditDialog> ui;
};
