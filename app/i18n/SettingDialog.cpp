#include "SettingDialog.h"
#include "ui_SettingDialog.h"

#include "AppGlobals.h"
#include "Languages.h"

#include <QFileDialog>
#include <QListView>
#include <QStandardPaths>

SettingDialog::SettingDialog(QWidget* parent) : QDialog(parent), ui(std::make_unique<Ui::SettingDialog>())
{
    ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::WindowCloseButtonHint);
    ui->comboBoxSnapFormat->setView(new QListView(ui->comboBoxSnapFormat));
    g_snapFormat = 0;
}

SettingDialog::~SettingDialog() = default;

QRadioButton* SettingDialog::languageButton(const LanguageChoice& language) const
{
    return findChild<QRadioButton*>(QLatin1String(language.buttonName));
}

void SettingDialog::checkLanguage(const LanguageChoice& language)
{
    languageButton(language)->setChecked(true);
}

const LanguageChoice* SettingDialog::checkedLanguage() const
{
    for (const LanguageChoice& language : languageChoices())
        if (languageButton(language)->isChecked())
            return &language;
    return nullptr;
}

int SettingDialog::snapFormat() const
{
    return ui->comboBoxSnapFormat->currentIndex();
}

void SettingDialog::setSnapFormat(int format)
{
    ui->comboBoxSnapFormat->setCurrentIndex(format);
}

QString SettingDialog::snapFolder() const
{
    return ui->lineEditSnapSavePath->text();
}

void SettingDialog::setSnapFolder(const QString& folder)
{
    ui->lineEditSnapSavePath->setText(folder);
}

QString SettingDialog::recordFolder() const
{
    return ui->lineEditRecordSavePath->text();
}

void SettingDialog::setRecordFolder(const QString& folder)
{
    ui->lineEditRecordSavePath->setText(folder);
}

QString SettingDialog::chooseFolder()
{
    const QString folder = QFileDialog::getExistingDirectory(
        this, tr("选择路径"), QStandardPaths::writableLocation(QStandardPaths::PicturesLocation),
        QFileDialog::ShowDirsOnly | QFileDialog::DontResolveSymlinks);
    return folder.isEmpty() ? QString() : folder + QLatin1Char('/');
}

void SettingDialog::on_pushButtonSelectSnapPath_clicked()
{
    const QString folder = chooseFolder();
    if (!folder.isEmpty())
        setSnapFolder(folder);
}

void SettingDialog::on_pushButtonSelectRecordPath_clicked()
{
    const QString folder = chooseFolder();
    if (!folder.isEmpty())
        setRecordFolder(folder);
}
