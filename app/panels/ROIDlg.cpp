/*
 * Builds the dialog from its form and adds no behaviour of its own.
 */
#include "ROIDlg.h"
#include "ui_ROIDlg.h"

ROIDlg::ROIDlg(QWidget* parent)
    : QDialog(parent), ui(std::make_unique<Ui::ROIDlg>())
{
    ui->setupUi(this);
}

ROIDlg::~ROIDlg() = default;
