#pragma once

class QWidget;

// Gives a panel's content widget the look all camera panels share (sliders, buttons,
// white background). The look travels with the content widget into the dock.
void applyPanelStyle(QWidget* content);
