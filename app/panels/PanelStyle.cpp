/*
 * Holds the style sheet the panels share and the number formatting for their value labels.
 * exposureMsText builds on decimalText, so both follow the default locale.
 */
#include "PanelStyle.h"

#include <QLocale>
#include <QString>

#include <QWidget>

namespace {

// Must stay within Latin-1, as applyPanelStyle decodes it that way. The handle's radius is half
// its 20px width, and its negative vertical margin lets it reach beyond the 3px groove.
const char* const kPanelStyleSheet = R"(
QWidget { background-color: rgb(255, 255, 255); }
QSlider::groove:horizontal {
    height: 3px; margin-left: 3px; margin-right: 3px; background: rgb(218, 221, 207);
}
QSlider::handle:horizontal {
    background: rgb(197, 197, 197); width: 20px; margin: -9px -1px; border-radius: 10px;
}
QSlider::sub-page:horizontal { margin-left: 3px; background: rgb(0, 170, 255); }
QSlider::sub-page:horizontal:disabled { background: rgb(218, 221, 207); }
QSlider::handle:horizontal:disabled { background: rgb(238, 238, 238); border: 1px solid rgb(218, 221, 207); }
QPushButton {
    color: black; background-color: rgb(205, 205, 205); border: none; font-size: 13pt; border-radius: 3px;
}
QPushButton:hover { background-color: rgb(180, 180, 180); }
QPushButton:disabled { color: rgb(150, 150, 150); }
QComboBox QAbstractItemView {
    color: black; selection-background-color: rgb(85, 170, 255); selection-color: white;
}
QComboBox::item:selected, QComboBox QAbstractItemView::item:selected {
    background-color: rgb(85, 170, 255); color: white;
}
)";

} // namespace

void applyPanelStyle(QWidget* content)
{
    // Replaces a style sheet set earlier on this widget; child widgets inherit the rules.
    content->setStyleSheet(QString::fromLatin1(kPanelStyleSheet));
}

QString decimalText(double value, int decimals)
{
    return QLocale().toString(value, 'f', decimals);
}

QString exposureMsText(long long microseconds)
{
    // Converted to double first to keep the fraction: 12300 gives "12.30ms", or "12,30ms" where
    // the locale uses a comma.
    return decimalText(double(microseconds) / 1000.0, 2) + QStringLiteral("ms");
}
