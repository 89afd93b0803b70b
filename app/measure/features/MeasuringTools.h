#pragma once

#include "WindowFeature.h"

#include <QList>
#include <QObject>
#include <QString>

class GVLWidget;
class QAction;
class QToolButton;
class QUndoGroup;
class QWidget;
class ViewTabs;

// The toolbar actions of the measuring tools, as the window's form holds them.
struct MeasuringToolActions {
    QAction* line;
    QAction* rect;
    QAction* circle;
    QAction* text;
    QAction* angle4;
    QAction* angle;
    QAction* polygon;
    QAction* circleT;
    QAction* twoCircles;
    QAction* vertLines;
    QAction* move;
    QAction* deleteSelect;
    QAction* deleteAll;
    QAction* lineColor;
    QAction* actLineColor;
    QAction* actLabelColor;
    QAction* lineWidth;
    QAction* labelSize;
    // Not a tool, but unchecked like one when a tool is picked.
    QAction* showRuler;
};

// Drawing and editing shapes: the tool actions and their keys, the colour, line-width and
// label-size choices, deleting, undo and redo across the views, and cancelling a shape.
class MeasuringTools : public QObject, public WindowFeature {
    Q_OBJECT
public:
    // dialogParent: the window, over which the delete-all question is asked.
    MeasuringTools(ViewTabs& views, QWidget& dialogParent, MeasuringToolActions actions, QObject* parent = nullptr);

    // Every action with keys (the tools, Delete, Escape, undo and redo): for the window,
    // whose shortcuts work whichever of its widgets has the focus.
    QList<QAction*> actions() const;
    QList<QAction*> undoRedoActions() const { return {m_pUndo, m_pRedo}; }
    QToolButton* colorButton() const { return m_pColorButton; }

    void applyTexts(const LanguageTexts& texts) override;

signals:
    // Escape found nothing being drawn to drop.
    void nothingToCancel();

public slots:
    void on_action_Line_triggered(bool checked);
    void on_action_Angle_triggered(bool checked);
    void on_action_Angle4_triggered(bool checked);
    void on_action_Rect_triggered(bool checked);
    void on_action_Polygon_triggered(bool checked);
    void on_action_Circle_triggered(bool checked);
    void on_action_CircleT_triggered(bool checked);
    void on_action_TwoCircles_triggered(bool checked);
    void on_action_VertLines_triggered(bool checked);
    void on_action_ShapeLabe_triggered(bool checked);
    void on_action_Move_triggered(bool checked);
    void on_action_DeleteSelect_triggered(bool checked);
    void on_action_DeleteAll_triggered();
    void on_action_LineColor_triggered();
    void on_actLineColor_triggered();
    void on_actLabelColor_triggered();
    void on_action_LineWidth_triggered();
    void on_action_LabelSize_triggered();
    void UnAllChicked();
    void setLineColor();
    void setLabelColor();
    void openWidthDlg();
    void openTextSizeDlg();
    // Move mode, as the calibration ruler needs it.
    void selectMoveTool();

private:
    void connectActions();
    void assignShortcuts();
    void addEditActions();
    QAction* addEditAction(const char* name, const QKeySequence& keys);
    void createColorButton();
    void prepareOverlay(GVLWidget* overlay);
    void followCurrentTab();
    QList<QAction*> toolActions() const;
    void selectDrawTool(int drawType, bool checked);
    void setViewCursor(int mode);
    void selectTool(QAction* action, int drawType, bool checked, int cursorMode);
    void selectShapeTool(QAction* action, int drawType, bool checked);
    void deleteSelectedShape();
    void cancelDrawing();

    ViewTabs& m_views;
    QWidget& m_dialogParent;
    MeasuringToolActions m_actions;
    QList<QAction*> m_editActions;
    QAction* m_pUndo = nullptr;
    QAction* m_pRedo = nullptr;
    QUndoGroup* m_pUndoGroup = nullptr;
    QToolButton* m_pColorButton = nullptr;
    int m_nCurrentTool = 0;
    int m_nDrawingMode = 0;
    QString m_strLabelSizeTitle = QStringLiteral("标签尺寸");
    QString m_strLabelSizePrompt = QStringLiteral("尺寸：");
    QString m_strLineWidthTitle = QStringLiteral("线宽设置");
    QString m_strLineWidthPrompt = QStringLiteral("线宽：");
    QString m_strOverlayCaption = QStringLiteral("文本编辑");
    QString m_strDeleteTitle;
    QString m_strDeleteAllQuestion = QStringLiteral("确定删除所有图形吗？");
};
