/*
 * Builds the version dialog from its form, with a close button and a fixed size.
 */
#include "Version.h"
#include "ui_Version.h"

Version::Version(QWidget* parent) : QDialog(parent), ui(std::make_unique<Ui::Version>())
{
    ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::WindowCloseButtonHint);
    setFixedSize(300, 150);
}

Version::~Version() = default;
