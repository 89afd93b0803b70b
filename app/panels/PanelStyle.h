#pragma once

class QString;
class QWidget;

// Gives a panel's content widget the look all camera panels share (sliders, buttons,
// white background). The look travels with the content widget into the dock.
void applyPanelStyle(QWidget* content);

// A value label's number with the decimals given, written as the spin box beside it
// writes it: with the decimal separator of the language in use.
QString decimalText(double value, int decimals);
// An exposure time in microseconds as its value label shows it: "30.00ms".
QString exposureMsText(long long microseconds);
