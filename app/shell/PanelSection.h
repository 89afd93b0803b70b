#pragma once

class QBoxLayout;
class QLayout;
class QWidget;

// One panel of the left dock: where its content lives in dock mode and in toolbar mode.
struct PanelSection {
    QWidget* panel;         // the panel itself, shown on its own in toolbar mode
    QWidget* content;       // the controls, which move between the panel and the dock
    QLayout* home;          // the panel's own layout that takes the content back
    QBoxLayout* dockLayout; // the layout of the dock section's body
};
