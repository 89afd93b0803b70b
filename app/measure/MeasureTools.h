#pragma once

#include <QList>
#include <QString>

class GVLWidget;
class QWidget;
class SpinValueDialog;

// The measurement tool slots of the main window. Each function is the body of one
// slot; the window passes the overlays of its current tab (OverlaysOf).
namespace MeasureTools {

// Every overlay among the descendants of a tab page (each page holds one).
QList<GVLWidget*> OverlaysOf(const QWidget* pPage);

// selectDrawTool after the actions were unchecked: the draw type the views now use
// (0 when the tool was unchecked), which becomes the window's current draw type.
int SelectDrawType(const QList<GVLWidget*>& overlays, int nDrawType, bool bChecked);
// setViewCursor: 0 arrow, 1 cross, 2 size-all; other modes change nothing.
void SetViewCursor(const QList<GVLWidget*>& overlays, int nMode);
// The delete-all question; true when the user answered Yes.
bool ConfirmDeleteAll(QWidget* pParent, const QString& strTitle, const QString& strText);

// setLineColor / setLabelColor: a colour dialog started from the last overlay's colour.
void ChooseLineColor(const QList<GVLWidget*>& overlays);
void ChooseLabelColor(const QList<GVLWidget*>& overlays);

// openWidthDlg / openTextSizeDlg: a non-blocking dialog that applies its value to the
// overlays when it is closed (in place of setLineWidth / setTextSize).
SpinValueDialog* OpenLineWidthDialog(const QList<GVLWidget*>& overlays, const QString& strTitle,
                                     const QString& strPrompt);
SpinValueDialog* OpenTextSizeDialog(const QList<GVLWidget*>& overlays, const QString& strTitle,
                                    const QString& strPrompt);

} // namespace MeasureTools
