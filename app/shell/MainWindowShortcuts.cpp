// Keyboard shortcuts of the main window itself. Every
// shortcut belongs to the window, so it works whichever of its widgets has the focus
// (and while the toolbars are hidden); text fields keep the keys they edit with.
#include "MainWindow.h"
#include "ui_MainWindow.h"
#include "ShortcutHints.h"
#include "ViewTabs.h"

#include "CameraPanels.h"
#include "Capture_Resolution.h"
#include "RecordDialog.h"

#include <QPushButton>
#include <QShortcut>
#include <QTimer>

namespace {

// One shortcut for both buttons: the same keys on Start and Stop would be ambiguous,
// and Qt presses neither.
void pressStartOrStopOn(QWidget* dialog, const QKeySequence& keys)
{
    // The dialog is the shortcut's parent, so the keys act while the dialog's window is active and
    // the shortcut is deleted with it.
    auto* shortcut = new QShortcut(keys, dialog);
    QObject::connect(shortcut, &QShortcut::activated, dialog, [dialog] {
        // Start is tried first, and the lambda returns after one click. If the loop went on, a
        // click on Start that enables Stop would be followed by a click on Stop within the same
        // key press.
        for (const char* name : {"btn_start", "btn_stop"}) {
            auto* button = dialog->findChild<QPushButton*>(QLatin1String(name));
            if (button && button->isEnabled())
                return button->click();
        }
    });
}

} // namespace

void MainWindow::setUpShortcuts()
{
    addEditActions();
    showShortcutHints();
}

// Adding the action to the window itself is what makes its keys work without a button or menu
// entry. The name is the one by which applyShortcutTexts finds the action again. A null handler
// leaves the connecting to the caller.
QAction* MainWindow::addShortcutAction(const char* name, const QKeySequence& keys, void (MainWindow::*handler)())
{
    auto* action = new QAction(this);
    action->setObjectName(QLatin1String(name));
    action->setShortcut(keys);
    if (handler)
        connect(action, &QAction::triggered, this, handler);
    addAction(action);
    return action;
}

void MainWindow::addEditActions()
{
    addShortcutAction("action_Record", QKeySequence(Qt::CTRL | Qt::Key_R), &MainWindow::toggleRecording);
    pressStartOrStopOn(m_pCameraPanels->capturePanel()->recordDialog(), QKeySequence(Qt::CTRL | Qt::Key_R));
}

// The hints name the keys in every language, so they follow the texts.
void MainWindow::showShortcutHints()
{
    addShortcutHints(*this, {{"pushButton_Capture", "action_Snapshot"}, {"pushButton_Record", "action_Record"}});
}

// The recording window is modal, so the window's shortcut opens it and starts at once;
// inside it the same keys press Start or Stop, whichever is enabled.
void MainWindow::toggleRecording()
{
    auto* button = findChild<QPushButton*>(QStringLiteral("pushButton_Record"));
    RecordDialog* dialog = m_pCameraPanels->capturePanel()->recordDialog();
    if (!button || !button->isEnabled() || !dialog)
        return;
    QTimer::singleShot(0, dialog, [dialog] {
        if (auto* start = dialog->findChild<QPushButton*>(QStringLiteral("btn_start")); start && start->isEnabled())
            start->click();
    });
    button->click();
}
