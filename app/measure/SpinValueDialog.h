#pragma once

#include <QDialog>

#include <functional>
#include <memory>

class QSpinBox;

namespace Ui {
class SpinValueDialog;
}

// A small modal dialog with one number and no buttons: closing it applies the number.
// It deletes itself once closed.
class SpinValueDialog : public QDialog {
    Q_OBJECT
public:
    using Apply = std::function<void(int)>;

    SpinValueDialog(const QString& strTitle, const QString& strPrompt, int nMin, int nMax, int nValue, Apply apply);
    ~SpinValueDialog() override;

    QSpinBox* spinBox() const;

private:
    std::unique_ptr<Ui::SpinValueDialog> ui;
    Apply m_apply;
};
