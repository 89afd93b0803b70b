/*
 * Keeps one measuring tool in use across all tabs and turns toolbar actions and keys into calls on
 * the current tab's views. Picking a tool clears the other check marks, sets the draw type and
 * cursor of the current views, and remembers both, so that a tab shown later gets the same tool
 * and a new view the same cursor. Each view has its own undo stack; a group of these stacks
 * follows the current tab and drives the undo and redo actions. Commands such as deleting or
 * choosing a colour act once and leave the tool as it is.
 */
#include "MeasuringTools.h"

#include "GVLWidget.h"
#include "LanguageTexts.h"
#include "MeasureTools.h"
#include "MeasureTypes.h"
#include "TextTargets.h"
#include "ViewTabs.h"

#include <QAction>
#include <QIcon>
#include <QMenu>
#include <QTabWidget>
#include <QToolButton>
#include <QUndoGroup>
#include <QUndoStack>

namespace {

// Cursor modes of the views: the arrow for picking, the cross for drawing.
constexpr int kArrowCursor = 0;
constexpr int kCrossCursor = 1;

} // namespace

MeasuringTools::MeasuringTools(ViewTabs& views, QWidget& dialogParent, MeasuringToolActions actions, QObject* parent)
    : QObject(parent), m_views(views), m_dialogParent(dialogParent), m_actions(actions)
{
    setObjectName(QStringLiteral("feature_MeasuringTools"));
    // Deleting every shape is a command, not a mode that waits for a click.
    m_actions.deleteAll->setCheckable(false);
    // Must exist before addEditActions(), which connects the undo and redo actions to it.
    m_pUndoGroup = new QUndoGroup(this);
    connectActions();
    assignShortcuts();
    addEditActions();
    createColorButton();
    connect(&m_views, &ViewTabs::overlayPrepared, this, &MeasuringTools::prepareOverlay);
    connect(m_views.tabWidget(), &QTabWidget::currentChanged, this, &MeasuringTools::followCurrentTab);
    // Sets the starting state by hand, as no tab change has been signalled yet. It uses the undo
    // group and the colour button, so both have to be created by now.
    followCurrentTab();
}

void MeasuringTools::connectActions()
{
    // The slots hang on triggered(), which a click or a key emits but setChecked() does not. That
    // lets the code below move the check marks around without starting another tool.
    const std::pair<QAction*, void (MeasuringTools::*)(bool)> tools[] = {
        {m_actions.line, &MeasuringTools::on_action_Line_triggered},
        {m_actions.angle, &MeasuringTools::on_action_Angle_triggered},
        {m_actions.angle4, &MeasuringTools::on_action_Angle4_triggered},
        {m_actions.rect, &MeasuringTools::on_action_Rect_triggered},
        {m_actions.polygon, &MeasuringTools::on_action_Polygon_triggered},
        {m_actions.circle, &MeasuringTools::on_action_Circle_triggered},
        {m_actions.circleT, &MeasuringTools::on_action_CircleT_triggered},
        {m_actions.twoCircles, &MeasuringTools::on_action_TwoCircles_triggered},
        {m_actions.vertLines, &MeasuringTools::on_action_VertLines_triggered},
        {m_actions.text, &MeasuringTools::on_action_ShapeLabe_triggered},
        {m_actions.move, &MeasuringTools::on_action_Move_triggered},
        {m_actions.deleteSelect, &MeasuringTools::on_action_DeleteSelect_triggered},
    };
    for (const auto& [action, slot] : tools)
        connect(action, &QAction::triggered, this, slot);
    // These slots take no argument, so the checked state that triggered() carries is dropped.
    const std::pair<QAction*, void (MeasuringTools::*)()> commands[] = {
        {m_actions.deleteAll, &MeasuringTools::on_action_DeleteAll_triggered},
        {m_actions.lineColor, &MeasuringTools::on_action_LineColor_triggered},
        {m_actions.actLineColor, &MeasuringTools::on_actLineColor_triggered},
        {m_actions.actLabelColor, &MeasuringTools::on_actLabelColor_triggered},
        {m_actions.lineWidth, &MeasuringTools::on_action_LineWidth_triggered},
        {m_actions.labelSize, &MeasuringTools::on_action_LabelSize_triggered},
    };
    for (const auto& [action, slot] : commands)
        connect(action, &QAction::triggered, this, slot);
}

void MeasuringTools::assignShortcuts()
{
    // Plain letters work as shortcuts here; the Shift variants pick the second tool of a kind,
    // such as A for angle and Shift+A for angle4. A sequence must stay unique among the actions of
    // the window, because Qt runs neither action when two enabled ones share a key.
    const std::pair<QAction*, QKeySequence> keys[] = {
        {m_actions.line, QKeySequence(Qt::Key_L)},
        {m_actions.rect, QKeySequence(Qt::Key_R)},
        {m_actions.circle, QKeySequence(Qt::Key_C)},
        {m_actions.text, QKeySequence(Qt::Key_T)},
        {m_actions.angle4, QKeySequence(Qt::SHIFT | Qt::Key_A)},
        {m_actions.angle, QKeySequence(Qt::Key_A)},
        {m_actions.polygon, QKeySequence(Qt::Key_P)},
        {m_actions.circleT, QKeySequence(Qt::SHIFT | Qt::Key_C)},
        {m_actions.twoCircles, QKeySequence(Qt::Key_D)},
        {m_actions.vertLines, QKeySequence(Qt::Key_V)},
        {m_actions.move, QKeySequence(Qt::Key_M)},
    };
    for (const auto& [action, sequence] : keys)
        action->setShortcut(sequence);
}

QAction* MeasuringTools::addEditAction(const char* name, const QKeySequence& keys)
{
    auto* action = new QAction(this);
    action->setObjectName(QLatin1String(name));
    action->setShortcut(keys);
    // actions() returns this list with the tools, which is how the window learns of keys that have
    // no action in its form.
    m_editActions << action;
    return action;
}

void MeasuringTools::addEditActions()
{
    connect(addEditAction("action_DeleteShape", QKeySequence(Qt::Key_Delete)), &QAction::triggered, this,
            &MeasuringTools::deleteSelectedShape);
    connect(addEditAction("action_CancelShape", QKeySequence(Qt::Key_Escape)), &QAction::triggered, this,
            &MeasuringTools::cancelDrawing);

    m_pUndo = addEditAction("action_Undo", QKeySequence(Qt::CTRL | Qt::Key_Z));
    m_pUndo->setToolTip(QStringLiteral("撤销"));
    m_pUndo->setIcon(QIcon(QStringLiteral(":/img/img/icon/action_Undo.png")));
    // Starts disabled because the group has no active stack yet. From here on only the group's
    // canUndoChanged() switches it, and redo works the same way, which is why followCurrentTab()
    // leaves both alone.
    m_pUndo->setEnabled(false);
    connect(m_pUndo, &QAction::triggered, m_pUndoGroup, &QUndoGroup::undo);
    connect(m_pUndoGroup, &QUndoGroup::canUndoChanged, m_pUndo, &QAction::setEnabled);
    m_pRedo = addEditAction("action_Redo", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z));
    m_pRedo->setToolTip(QStringLiteral("重做"));
    m_pRedo->setIcon(QIcon(QStringLiteral(":/img/img/icon/action_Redo.png")));
    m_pRedo->setEnabled(false);
    connect(m_pRedo, &QAction::triggered, m_pUndoGroup, &QUndoGroup::redo);
    connect(m_pUndoGroup, &QUndoGroup::canRedoChanged, m_pRedo, &QAction::setEnabled);
}

void MeasuringTools::createColorButton()
{
    m_pColorButton = new QToolButton(&m_dialogParent);
    m_pColorButton->setIcon(QIcon(":/img/img/icon/color.png"));
    m_pColorButton->setToolTip(QStringLiteral("选择颜色"));
    // A press opens the menu straight away; the button has no action of its own.
    m_pColorButton->setPopupMode(QToolButton::InstantPopup);
    auto* colorMenu = new QMenu(m_pColorButton);
    colorMenu->addAction(m_actions.actLineColor);
    colorMenu->addAction(m_actions.actLabelColor);
    m_pColorButton->setMenu(colorMenu);
}

QList<QAction*> MeasuringTools::toolActions() const
{
    // The tools that have a key. Enabling, unchecking and setting texts all start from this list,
    // so a tool added here is covered by them. deleteSelect has no key and is added by those
    // callers themselves.
    return {m_actions.line,       m_actions.rect,      m_actions.circle, m_actions.text,
            m_actions.angle4,     m_actions.angle,     m_actions.polygon, m_actions.circleT,
            m_actions.twoCircles, m_actions.vertLines, m_actions.move};
}

QList<QAction*> MeasuringTools::actions() const
{
    return toolActions() + m_editActions;
}

void MeasuringTools::prepareOverlay(GVLWidget* overlay)
{
    MeasureTools::SetViewCursor({overlay}, m_nDrawingMode);
    overlay->m_strCaption = m_strOverlayCaption;
    // The stack still belongs to the view's history and leaves the group by itself when it is
    // destroyed, so closing a tab needs no step here.
    m_pUndoGroup->addStack(overlay->History().Stack());
}

void MeasuringTools::followCurrentTab()
{
    GVLWidget* overlay = ViewTabs::overlayOf(m_views.currentPage());
    // Picking a tool reaches only the views of the tab current at that time, so a tab coming to
    // the front is brought up to date here. If Line was picked in the first tab, the second gets
    // Line when it is shown.
    if (overlay)
        overlay->GetElemMgr()->SetDrawType(m_nCurrentTool);
    // Without a view the group has no active stack, and it then reports that nothing can be undone
    // or redone, which disables both actions.
    m_pUndoGroup->setActiveStack(overlay ? overlay->History().Stack() : nullptr);
    const bool hasViews = m_views.count() != 0;
    for (QAction* action : toolActions() + QList<QAction*>{m_actions.deleteSelect, m_actions.deleteAll,
                                                           m_actions.lineColor, m_actions.lineWidth,
                                                           m_actions.labelSize})
        action->setEnabled(hasViews);
    m_pColorButton->setEnabled(hasViews);
}

void MeasuringTools::UnAllChicked()
{
    // showRuler is cleared too although it is no tool. Only the marks change here: no slot runs,
    // and the draw type stays until the caller sets it.
    for (QAction* action : toolActions() + QList<QAction*>{m_actions.deleteSelect, m_actions.showRuler})
        action->setChecked(false);
}

void MeasuringTools::selectDrawTool(int drawType, bool checked)
{
    UnAllChicked();
    // Keeps the type that SelectDrawType() returns rather than the one asked for, as
    // followCurrentTab() hands it to other tabs.
    m_nCurrentTool = MeasureTools::SelectDrawType(m_views.currentOverlays(), drawType, checked);
}

// New views take the cursor of the last mode, so they match the tool they are given
// when their tab becomes current.
void MeasuringTools::setViewCursor(int mode)
{
    MeasureTools::SetViewCursor(m_views.currentOverlays(), mode);
    // Only modes 0 to 2 are remembered for new views. Any other value, say -1, is still passed to
    // the current views but leaves the remembered mode unchanged.
    if (mode >= 0 && mode <= 2)
        m_nDrawingMode = mode;
}

// Turning the tool in use off (its key again, or its button) leaves the views in move
// mode, never without a tool.
void MeasuringTools::selectTool(QAction* action, int drawType, bool checked, int cursorMode)
{
    // The action has already flipped its mark when this runs. Pressing L twice gives checked true,
    // then false, and the second press ends in move mode. Turning Move itself off comes here as
    // well and simply switches it on again.
    if (!checked)
        return selectMoveTool();
    selectDrawTool(drawType, checked);
    // Has to follow selectDrawTool(), which clears all the tool marks, this one included.
    action->setChecked(checked);
    setViewCursor(cursorMode);
}

void MeasuringTools::selectShapeTool(QAction* action, int drawType, bool checked)
{
    selectTool(action, drawType, checked, checked ? kCrossCursor : kArrowCursor);
}

void MeasuringTools::on_action_Line_triggered(bool checked)
{
    selectShapeTool(m_actions.line, DrawType::Line, checked);
}

void MeasuringTools::on_action_Angle_triggered(bool checked)
{
    selectShapeTool(m_actions.angle, DrawType::Angle, checked);
}

void MeasuringTools::on_action_Angle4_triggered(bool checked)
{
    selectShapeTool(m_actions.angle4, DrawType::Angle4, checked);
}

void MeasuringTools::on_action_Rect_triggered(bool checked)
{
    selectShapeTool(m_actions.rect, DrawType::Rect, checked);
}

void MeasuringTools::on_action_Polygon_triggered(bool checked)
{
    selectShapeTool(m_actions.polygon, DrawType::Polygon, checked);
}

void MeasuringTools::on_action_Circle_triggered(bool checked)
{
    selectShapeTool(m_actions.circle, DrawType::Circle, checked);
}

void MeasuringTools::on_action_CircleT_triggered(bool checked)
{
    selectShapeTool(m_actions.circleT, DrawType::CircleT, checked);
}

void MeasuringTools::on_action_TwoCircles_triggered(bool checked)
{
    selectShapeTool(m_actions.twoCircles, DrawType::TwoCircles, checked);
}

void MeasuringTools::on_action_VertLines_triggered(bool checked)
{
    selectShapeTool(m_actions.vertLines, DrawType::VertLines, checked);
}

void MeasuringTools::on_action_ShapeLabe_triggered(bool checked)
{
    selectShapeTool(m_actions.text, DrawType::Text, checked);
}

void MeasuringTools::on_action_Move_triggered(bool checked)
{
    selectTool(m_actions.move, DrawType::Move, checked, kArrowCursor);
}

void MeasuringTools::on_action_DeleteSelect_triggered(bool checked)
{
    // This is a mode that stays on like a drawing tool, unlike the Delete key, which removes the
    // shapes already selected at once.
    selectTool(m_actions.deleteSelect, DrawType::DeleteSelected, checked, kArrowCursor);
}

void MeasuringTools::selectMoveTool()
{
    selectDrawTool(DrawType::Move, true);
    // Needed because this also runs without a click on Move: when another tool is turned off, or
    // when the method is called from outside. It comes after selectDrawTool(), which would clear
    // the mark.
    m_actions.move->setChecked(true);
    setViewCursor(kArrowCursor);
}

// One question, then every shape of the current view goes as one undoable step; the
// tool in use stays in use.
void MeasuringTools::on_action_DeleteAll_triggered()
{
    if (!MeasureTools::ConfirmDeleteAll(&m_dialogParent, m_strDeleteTitle, m_strDeleteAllQuestion))
        return;
    for (GVLWidget* overlay : m_views.currentOverlays())
        overlay->DeleteAllShapes();
}

void MeasuringTools::on_action_LineColor_triggered()
{
    setLineColor();
}

void MeasuringTools::on_actLineColor_triggered()
{
    // The toolbar action and the entry in the colour button's menu are separate actions that both
    // end in setLineColor(), so they cannot drift apart.
    setLineColor();
}

void MeasuringTools::on_actLabelColor_triggered()
{
    setLabelColor();
}

void MeasuringTools::setLineColor()
{
    MeasureTools::ChooseLineColor(m_views.currentOverlays());
}

void MeasuringTools::setLabelColor()
{
    MeasureTools::ChooseLabelColor(m_views.currentOverlays());
}

void MeasuringTools::on_action_LineWidth_triggered()
{
    openWidthDlg();
}

void MeasuringTools::on_action_LabelSize_triggered()
{
    openTextSizeDlg();
}

void MeasuringTools::openWidthDlg()
{
    // The texts are read when the dialog is opened, so a change of language shows at the next
    // opening.
    MeasureTools::OpenLineWidthDialog(m_views.currentOverlays(), m_strLineWidthTitle, m_strLineWidthPrompt);
}

void MeasuringTools::openTextSizeDlg()
{
    MeasureTools::OpenTextSizeDialog(m_views.currentOverlays(), m_strLabelSizeTitle, m_strLabelSizePrompt);
}

void MeasuringTools::deleteSelectedShape()
{
    for (GVLWidget* overlay : m_views.currentOverlays())
        overlay->DeleteSelectedShapes();
}

// Escape first drops what is being drawn; only then may it mean something else.
void MeasuringTools::cancelDrawing()
{
    bool cancelled = false;
    // The call stands before the "||" so that it runs for each view: the other way round, a first
    // view that dropped a shape would keep the second from being asked. The result stays false
    // only if no view had anything to drop, which is also the case when there are no views.
    for (GVLWidget* overlay : m_views.currentOverlays())
        cancelled = overlay->CancelDrawing() || cancelled;
    if (!cancelled)
        emit nothingToCancel();
}

void MeasuringTools::applyTexts(const LanguageTexts& texts)
{
    QList<QObject*> roots;
    // Only objects in this list are handed over for the rows below, so a new row needs its action
    // here too. The two colour actions of the menu get a text instead of a tooltip, since a menu
    // shows the text.
    for (QAction* action : toolActions() + QList<QAction*>{m_actions.deleteSelect, m_actions.deleteAll,
                                                           m_actions.lineColor, m_actions.actLineColor,
                                                           m_actions.actLabelColor, m_actions.lineWidth,
                                                           m_actions.labelSize})
        roots << action;
    applyTextTargets(roots, {
        {"action_Line", "toolTip", "ids_line"},
        {"action_Rect", "toolTip", "ids_rect"},
        {"action_Circle", "toolTip", "ids_circle"},
        {"action_ShapeLabe", "toolTip", "ids_text"},
        {"action_Angle4", "toolTip", "ids_angle4p"},
        {"action_Angle", "toolTip", "ids_angle"},
        {"action_Polygon", "toolTip", "ids_polygon"},
        {"action_CircleT", "toolTip", "ids_circle3p"},
        {"action_TwoCircles", "toolTip", "ids_associatedcircle"},
        {"action_VertLines", "toolTip", "ids_verticalline"},
        {"action_LineWidth", "toolTip", "ids_setlinewidth"},
        {"action_LabelSize", "toolTip", "ids_settextsize"},
        {"action_Move", "toolTip", "ids_move"},
        {"action_DeleteSelect", "toolTip", "ids_deleteone"},
        {"action_DeleteAll", "toolTip", "ids_deleteall"},
        {"action_LineColor", "toolTip", "ids_linecolor"},
        {"actLineColor", "text", "ids_linecolor"},
        {"actLabelColor", "text", "ids_textolor"},
    }, texts.map());
    // If the language has no such text, the present tooltip is kept up to the first " (", so a key
    // shown in brackets is cut off: "Undo (Ctrl+Z)" gives "Undo". A tooltip without brackets is
    // kept whole.
    m_pUndo->setToolTip(texts.textOr("ids_undo", m_pUndo->toolTip().section(QStringLiteral(" ("), 0, 0)));
    m_pRedo->setToolTip(texts.textOr("ids_redo", m_pRedo->toolTip().section(QStringLiteral(" ("), 0, 0)));
    m_pColorButton->setToolTip(texts.text("ids_setcolor"));
    m_strLabelSizeTitle = texts.text("ids_settextsize");
    m_strLabelSizePrompt = texts.text("ids_testsize");
    m_strLineWidthTitle = texts.text("ids_setlinewidth");
    m_strLineWidthPrompt = texts.text("ids_linewidth");
    m_strDeleteTitle = texts.text("ids_delete");
    m_strDeleteAllQuestion = texts.textOr("ids_suredeleteallshapes", QStringLiteral("确定删除所有图形吗？"));
    m_strOverlayCaption = texts.text("ids_textediting");
    // Views that are already open get the new caption here; later ones take it from the member in
    // prepareOverlay().
    for (GVLWidget* overlay : m_views.allOverlays())
        overlay->m_strCaption = m_strOverlayCaption;
}
