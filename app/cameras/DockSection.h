#pragma once

class QAction;
class QBoxLayout;
class QLayout;
class QPushButton;
class QWidget;

// One panel of the left dock: where its controls live in dock mode and in toolbar mode,
// and the widgets of its section.
struct DockSection {
    QWidget* panel;          // the panel itself, shown on its own in toolbar mode
    QWidget* content;        // the controls, which move between the panel and the dock
    QLayout* home;           // the panel's own layout that takes the content back
    QBoxLayout* dockLayout;  // the layout of the section's body
    QWidget* title;          // the section's title bar
    QWidget* body;           // the section's body, hidden while folded
    QPushButton* foldButton; // shows whether the section is folded
    QAction* action;         // the side toolbar's button of the panel
    int modes;               // bit per panel mode that shows the section; 0: no mode touches it
};
