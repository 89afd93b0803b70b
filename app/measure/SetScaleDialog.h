#pragma once

#include <QDialog>

#include <memory>

class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QPushButton;

namespace Ui {
class SetScaleDialog;
}

// The calibration dialog: unit, real length and magnification of the ruler, with its
// pixel length and the resulting length per pixel. Saving is done by the owner.
class SetScaleDialog : public QDialog {
    Q_OBJECT
public:
    explicit SetScaleDialog(QWidget* parent = nullptr);
    ~SetScaleDialog() override;

    QComboBox* unitBox() const;
    QComboBox* rateBox() const;
    QDoubleSpinBox* realLengthBox() const;
    QDoubleSpinBox* pixelBox() const;
    QDoubleSpinBox* factorBox() const;
    QLabel* factorUnitLabel() const;
    QLabel* pixelCaption() const;
    QPushButton* saveButton() const;

    // Shows a pixel length and the factor it gives; a zero length gives no factor.
    void ShowRuler(double dRealLen, double dPixelLength);

    // Suffix of the factor's unit, replaced by the language file.
    QString m_strPixelText;

    // The factor's unit follows the unit box. Connected by hand: the text-carrying
    // index signal it was named after no longer exists in Qt.
    void on_comboBox_Unit_currentIndexChanged(const QString& arg1);

private:
    std::unique_ptr<Ui::SetScaleDialog> ui;
};
