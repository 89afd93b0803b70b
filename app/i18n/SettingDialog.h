#pragma once

#include <QDialog>

#include "ScaleBar.h"

#include <memory>

class QRadioButton;
struct LanguageChoice;

namespace Ui {
class SettingDialog;
}

// The preferences: snapshot format, snapshot and recording folders, the scale bar's look,
// and the language.
// The dialog only shows the choices; its owner reads them when it is applied.
class SettingDialog : public QDialog {
    Q_OBJECT
public:
    explicit SettingDialog(QWidget* parent = nullptr);
    ~SettingDialog() override;

    void checkLanguage(const LanguageChoice& language);
    // The first checked language button in the order of languageChoices(), or null.
    const LanguageChoice* checkedLanguage() const;

    int snapFormat() const;
    void setSnapFormat(int format);
    QString snapFolder() const;
    void setSnapFolder(const QString& folder);
    QString recordFolder() const;
    void setRecordFolder(const QString& folder);
    ScaleBarStyle scaleBarStyle() const;
    void setScaleBarStyle(const ScaleBarStyle& style);
    bool scaleBarInSnapshots() const;
    void setScaleBarInSnapshots(bool drawn);
    // The corners' names in the order top left, top right, bottom left, bottom right.
    void setScaleBarCornerNames(const QStringList& names);
    void setFolderChooserTitle(const QString& title) { m_strChooseFolder = title; }

protected:
    void showEvent(QShowEvent* event) override;

private slots:
    void on_pushButtonSelectSnapPath_clicked();
    void on_pushButtonSelectRecordPath_clicked();
    void on_pushButtonScaleBarColour_clicked();

private:
    QRadioButton* languageButton(const LanguageChoice& language) const;
    // The chosen folder with a trailing "/", or empty when the chooser was cancelled.
    QString chooseFolder();

    void showScaleBarColour(const QColor& colour);
    // Grows the dialog, within the screen, until the whole form shows without scrolling.
    void fitForm();

    std::unique_ptr<Ui::SettingDialog> ui;
    QColor m_scaleBarColour;
    QString m_strChooseFolder = QStringLiteral("选择路径");
};
