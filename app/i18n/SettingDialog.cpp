/*
 * Wraps the preferences form: setters fill the fields, getters read them back, and nothing is
 * stored in the settings here, so the caller acts once the dialog is closed. The scale bar's
 * colour is not read from the form: m_scaleBarColour holds it, and showScaleBarColour keeps the
 * button's look in step. On each showing the dialog grows to fit its texts.
 */
#include "SettingDialog.h"
#include "ui_SettingDialog.h"

#include "Languages.h"

#include <QColorDialog>
#include <QFileDialog>
#include <QLayout>
#include <QListView>
#include <QScreen>
#include <QScrollArea>
#include <QShowEvent>
#include <QStandardPaths>

SettingDialog::SettingDialog(QWidget* parent) : QDialog(parent), ui(std::make_unique<Ui::SettingDialog>())
{
    ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::WindowCloseButtonHint);
    ui->comboBoxSnapFormat->setView(new QListView(ui->comboBoxSnapFormat));
    showScaleBarColour(ScaleBarStyle().colour);
}

// Defined here, where Ui::SettingDialog is a complete type, which unique_ptr needs to delete it.
SettingDialog::~SettingDialog() = default;

QRadioButton* SettingDialog::languageButton(const LanguageChoice& language) const
{
    // Every buttonName in the table must name a radio button of the form, since findChild gives
    // null for an unknown name.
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
        this, m_strChooseFolder, QStandardPaths::writableLocation(QStandardPaths::PicturesLocation),
        QFileDialog::ShowDirsOnly | QFileDialog::DontResolveSymlinks);
    // A cancelled choice must stay empty for the callers' test; a chosen "/data/pics" becomes
    // "/data/pics/".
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

ScaleBarStyle SettingDialog::scaleBarStyle() const
{
    ScaleBarStyle style;
    // currentIndex is -1 when nothing is selected, and the bound turns that into corner 0. The
    // entries of the box must follow the order of ScaleBarCorner.
    style.corner = ScaleBarCorner(qBound(0, ui->comboBoxScaleBarCorner->currentIndex(), 3));
    style.colour = m_scaleBarColour;
    style.fontPixels = ui->spinBoxScaleBarFont->value();
    return style;
}

void SettingDialog::setScaleBarStyle(const ScaleBarStyle& style)
{
    ui->comboBoxScaleBarCorner->setCurrentIndex(int(style.corner));
    showScaleBarColour(style.colour);
    // The spin box limits the value to its own range, so scaleBarStyle may give back another size.
    ui->spinBoxScaleBarFont->setValue(style.fontPixels);
}

bool SettingDialog::scaleBarInSnapshots() const
{
    return ui->checkBoxScaleBarSnapshots->isChecked();
}

void SettingDialog::setScaleBarInSnapshots(bool drawn)
{
    ui->checkBoxScaleBarSnapshots->setChecked(drawn);
}

void SettingDialog::setScaleBarCornerNames(const QStringList& names)
{
    // Surplus names are ignored, and entries without a name keep their text.
    for (int i = 0; i < names.size() && i < ui->comboBoxScaleBarCorner->count(); ++i)
        ui->comboBoxScaleBarCorner->setItemText(i, names[i]);
}

void SettingDialog::showScaleBarColour(const QColor& colour)
{
    // name() gives "#rrggbb" without alpha, so the full colour is kept in the member.
    m_scaleBarColour = colour;
    ui->pushButtonScaleBarColour->setStyleSheet(
        QStringLiteral("background-color: %1;").arg(colour.name()));
}

void SettingDialog::on_pushButtonScaleBarColour_clicked()
{
    const QColor colour = QColorDialog::getColor(m_scaleBarColour, this);
    // A cancelled colour dialog returns an invalid colour.
    if (colour.isValid())
        showScaleBarColour(colour);
}

void SettingDialog::showEvent(QShowEvent* event)
{
    // Fitted at every showing, because the texts may have changed since the last one.
    fitForm();
    QDialog::showEvent(event);
}

// The form's size suits Latin texts at the default font; taller scripts (Chinese) and
// longer languages need more room, which the dialog takes instead of a scroll bar.
void SettingDialog::fitForm()
{
    // Brings pending layout changes into effect, so that the sizes read below are current.
    layout()->activate();
    const QSize form = ui->scrollAreaWidgetContents->sizeHint();
    const QSize shown = ui->scrollArea->viewport()->size();
    // Only missing room is added: a form of 500 by 620 in a view of 520 by 400 adds 0 by 220.
    QSize wanted = size() + (form - shown).expandedTo(QSize(0, 0));
    // The screen's free area is the limit; a form that needs more is left to the scroll area.
    if (const QScreen* where = screen())
        wanted = wanted.boundedTo(where->availableGeometry().size());
    resize(wanted);
}
