// Keyboard shortcuts of the main window and the undo history of the shapes. Every
// shortcut belongs to the window, so it works whichever of its widgets has the focus
// (and while the toolbars are hidden); text fields keep the keys they edit with.
#include "MainWindow.h"
#include "ui_MainWindow.h"
#include "ShortcutHints.h"
#include "ViewTabs.h"

#include "CameraPanels.h"
#include "Capture_Resolution.h"
#include "FullScreenView.h"
#include "GVLWidget.h"
#include "RecordDialog.h"
#include "ViewZoom.h"

#include <QComboBox>
#include <QPushButton>
#include <QShortcut>
#include <QTimer>
#include <QUndoGroup>

namespace {

// One shortcut for both buttons: the same keys on Start and Stop would be ambiguous,
// and Qt presses neither.
void pressStartOrStopOn(QWidget* dialog, const QKeySequence& keys)
{
    auto* shortcut = new QShortcut(keys, dialog);
    QObject::connect(shortcut, &QShortcut::activated, dialog, [dialog] {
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
    m_pUndoGroup = new QUndoGroup(this);
    connect(ui->tabWidget_View, &QTabWidget::currentChanged, this, [this] {
        GVLWidget* overlay = ViewTabs::overlayOf(ui->tabWidget_View->currentWidget());
        m_pUndoGroup->setActiveStack(overlay ? overlay->History().Stack() : nullptr);
    });
    assignToolShortcuts();
    addEditActions();
    showShortcutHints();
}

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

void MainWindow::assignToolShortcuts()
{
    const std::pair<QAction*, QKeySequence> keys[] = {
        {ui->action_Line, QKeySequence(Qt::Key_L)},
        {ui->action_Rect, QKeySequence(Qt::Key_R)},
        {ui->action_Circle, QKeySequence(Qt::Key_C)},
        {ui->action_ShapeLabe, QKeySequence(Qt::Key_T)},
        {ui->action_Angle4, QKeySequence(Qt::SHIFT | Qt::Key_A)},
        {ui->action_Angle, QKeySequence(Qt::Key_A)},
        {ui->action_Polygon, QKeySequence(Qt::Key_P)},
        {ui->action_CircleT, QKeySequence(Qt::SHIFT | Qt::Key_C)},
        {ui->action_TwoCircles, QKeySequence(Qt::Key_D)},
        {ui->action_VertLines, QKeySequence(Qt::Key_V)},
        {ui->action_Move, QKeySequence(Qt::Key_M)},
    };
    for (const auto& [action, sequence] : keys) {
        action->setShortcut(sequence);
        addAction(action);
    }
}

void MainWindow::addEditActions()
{
    addShortcutAction("action_Record", QKeySequence(Qt::CTRL | Qt::Key_R), &MainWindow::toggleRecording);
    pressStartOrStopOn(m_pCameraPanels->capturePanel()->recordDialog(), QKeySequence(Qt::CTRL | Qt::Key_R));
    addShortcutAction("action_DeleteShape", QKeySequence(Qt::Key_Delete), &MainWindow::deleteSelectedShape);
    addShortcutAction("action_CancelShape", QKeySequence(Qt::Key_Escape), &MainWindow::cancelOrLeaveFullScreen);

    QAction* undo = addShortcutAction("action_Undo", QKeySequence(Qt::CTRL | Qt::Key_Z), nullptr);
    undo->setToolTip(QStringLiteral("撤销"));
    undo->setIcon(QIcon(QStringLiteral(":/img/img/icon/action_Undo.png")));
    undo->setEnabled(false);
    connect(undo, &QAction::triggered, m_pUndoGroup, &QUndoGroup::undo);
    connect(m_pUndoGroup, &QUndoGroup::canUndoChanged, undo, &QAction::setEnabled);
    QAction* redo = addShortcutAction("action_Redo", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), nullptr);
    redo->setToolTip(QStringLiteral("重做"));
    redo->setIcon(QIcon(QStringLiteral(":/img/img/icon/action_Redo.png")));
    redo->setEnabled(false);
    connect(redo, &QAction::triggered, m_pUndoGroup, &QUndoGroup::redo);
    connect(m_pUndoGroup, &QUndoGroup::canRedoChanged, redo, &QAction::setEnabled);
    ui->mainToolBar->insertActions(ui->action_Setting, {undo, redo});
    ui->mainToolBar->insertSeparator(ui->action_Setting);
}

void MainWindow::applyShortcutTexts()
{
    const std::pair<const char*, const char*> tips[] = {
        {"action_Undo", "ids_undo"},
        {"action_Redo", "ids_redo"},
    };
    for (const auto& [name, id] : tips)
        if (auto* action = findChild<QAction*>(QLatin1String(name)))
            action->setToolTip(m_texts.textOr(id, action->toolTip().section(QStringLiteral(" ("), 0, 0)));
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

void MainWindow::deleteSelectedShape()
{
    for (GVLWidget* overlay : m_pViews->currentOverlays())
        overlay->DeleteSelectedShapes();
}

void MainWindow::cancelOrLeaveFullScreen()
{
    bool cancelled = false;
    for (GVLWidget* overlay : m_pViews->currentOverlays())
        cancelled = overlay->CancelDrawing() || cancelled;
    // Escape first drops what is being drawn; only then does it end the full-screen view.
    if (!cancelled)
        m_pFullScreen->leave();
}
