/*
 * Applies tool, cursor, colour and size choices to a list of overlays, mostly through their
 * element managers. Each dialog starts from the last overlay's value and writes the result to the
 * whole list. The colour and delete questions block until answered, whereas the width and text
 * size dialogs return at once and apply their value later through a callback.
 */
#include "MeasureTools.h"

#include "GVLWidget.h"
#include "SpinValueDialog.h"

#include <QColorDialog>
#include <QIcon>
#include <QMessageBox>
#include <QPointer>

#include <functional>

namespace MeasureTools {

namespace {
using ColorGetter = std::function<QColor(const CGVLElemMgr&)>;
using ColorSetter = std::function<void(CGVLElemMgr&, const QColor&)>;

// The getter and setter decide which colour is edited, so line and label colours share one dialog
// routine. Cancelling leaves the overlays unchanged.
void ChooseColor(const QList<GVLWidget*>& overlays, const ColorGetter& get, const ColorSetter& set)
{
    QColorDialog dialog;
    // The empty check comes first because last() must not be called on an empty list; the dialog
    // is then given an invalid colour.
    dialog.setCurrentColor(overlays.isEmpty() ? QColor() : get(*overlays.last()->GetElemMgr()));
    dialog.setWindowIcon(QIcon(QStringLiteral(":/img/img/icon/color.png")));
    if (dialog.exec() != QDialog::Accepted)
        return;
    for (GVLWidget* pOverlay : overlays)
        set(*pOverlay->GetElemMgr(), dialog.selectedColor());
}

// The overlays may close while the dialog is open (a camera unplugged); only those
// still alive take the value.
SpinValueDialog* OpenValueDialog(const QList<GVLWidget*>& overlays, const QString& strTitle,
                                 const QString& strPrompt, const char* szIcon, int nMin, int nMax, int nStart,
                                 std::function<void(CGVLElemMgr&, int)> set)
{
    // A QPointer turns null when its widget is destroyed, which is what the test in the callback
    // below relies on.
    QList<QPointer<GVLWidget>> targets;
    for (GVLWidget* pOverlay : overlays)
        targets.append(pOverlay);
    // Captures by value, because the callback runs after this function has returned and its locals
    // are gone.
    auto apply = [targets, set](int nValue) {
        for (const QPointer<GVLWidget>& pOverlay : targets) {
            if (pOverlay)
                set(*pOverlay->GetElemMgr(), nValue);
        }
    };
    auto* pDialog = new SpinValueDialog(strTitle, strPrompt, nMin, nMax, nStart, apply);
    pDialog->setWindowIcon(QIcon(QString::fromLatin1(szIcon)));
    pDialog->show();
    return pDialog;
}
} // namespace

QList<GVLWidget*> OverlaysOf(const QWidget* pPage)
{
    // A null page gives an empty list, which the other functions here accept.
    return pPage ? pPage->findChildren<GVLWidget*>() : QList<GVLWidget*>();
}

int SelectDrawType(const QList<GVLWidget*>& overlays, int nDrawType, bool bChecked)
{
    // Unchecking a tool puts the views back to draw type 0, whatever nDrawType holds: (5, true)
    // gives 5, (5, false) gives 0.
    const int nUsed = bChecked ? nDrawType : 0;
    for (GVLWidget* pOverlay : overlays)
        pOverlay->GetElemMgr()->SetDrawType(nUsed);
    return nUsed;
}

void SetViewCursor(const QList<GVLWidget*>& overlays, int nMode)
{
    static const Qt::CursorShape kShapes[] = {Qt::ArrowCursor, Qt::CrossCursor, Qt::SizeAllCursor};
    // The mode indexes kShapes directly, so this range has to grow together with the table.
    if (nMode < 0 || nMode > 2)
        return;
    for (GVLWidget* pOverlay : overlays)
        pOverlay->setCursor(kShapes[nMode]);
}

bool ConfirmDeleteAll(QWidget* pParent, const QString& strTitle, const QString& strText)
{
    QMessageBox box(QMessageBox::NoIcon, strTitle, strText, QMessageBox::Yes | QMessageBox::No, pParent,
                    Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
    // Any answer but Yes, closing the box included, counts as a refusal.
    return box.exec() == QMessageBox::Yes;
}

void ChooseLineColor(const QList<GVLWidget*>& overlays)
{
    // The colour is read straight from the member but written through the setter, as for the label
    // colour below.
    ChooseColor(
        overlays, [](const CGVLElemMgr& mgr) { return mgr.m_clrLine; },
        [](CGVLElemMgr& mgr, const QColor& clr) { mgr.SetLineColor(clr); });
}

void ChooseLabelColor(const QList<GVLWidget*>& overlays)
{
    ChooseColor(
        overlays, [](const CGVLElemMgr& mgr) { return mgr.m_clrLabel; },
        [](CGVLElemMgr& mgr, const QColor& clr) { mgr.SetLabelColor(clr); });
}

SpinValueDialog* OpenLineWidthDialog(const QList<GVLWidget*>& overlays, const QString& strTitle,
                                     const QString& strPrompt)
{
    // Without overlays the dialog starts at 1, the lowest width it allows.
    const int nStart = overlays.isEmpty() ? 1 : overlays.last()->GetElemMgr()->GetLineWidth();
    return OpenValueDialog(overlays, strTitle, strPrompt, ":/img/img/icon/width.png", 1, 10, nStart,
                           [](CGVLElemMgr& mgr, int nValue) { mgr.SetLineWidth(nValue); });
}

SpinValueDialog* OpenTextSizeDialog(const QList<GVLWidget*>& overlays, const QString& strTitle,
                                    const QString& strPrompt)
{
    // The fallback is 0 here, since the text size range starts at 0 and not at 1.
    const int nStart = overlays.isEmpty() ? 0 : overlays.last()->GetElemMgr()->GetTextSize();
    return OpenValueDialog(overlays, strTitle, strPrompt, ":/img/img/icon/size.png", 0, 100, nStart,
                           [](CGVLElemMgr& mgr, int nValue) { mgr.SetTextSize(nValue); });
}

} // namespace MeasureTools
