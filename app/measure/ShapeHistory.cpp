/*
 * Turns changes to a view's shape list into undo steps by comparing the live list with a private
 * copy of the last recorded drawing. Record() puts clones of the old and the new drawing into one
 * step on the stack. Undoing, redoing and cancelling go through Show(), which replaces the live
 * list and the recorded copy together, so that both hold the same drawing afterwards.
 */
#include "ShapeHistory.h"

#include "GVLElemMgr.h"
#include "GVLShape.h"

#include <QUndoCommand>

#include <algorithm>

namespace {

// One change of the drawing: the shapes before and after it.
class DrawingChange : public QUndoCommand {
public:
    DrawingChange(ShapeHistory& history, ShapeList before, ShapeList after)
        : m_history(history), m_before(std::move(before)), m_after(std::move(after))
    {
    }

    void undo() override { m_history.Show(m_before); }
    void redo() override
    {
        // The view already shows the drawing when the step is pushed.
        if (m_pushed)
            m_history.Show(m_after);
        m_pushed = true;
    }

private:
    // The step lives in the history's own stack and is deleted with it, so this reference stays
    // valid.
    ShapeHistory& m_history;
    const ShapeList m_before;
    const ShapeList m_after;
    bool m_pushed = false;
};

} // namespace

ShapeHistory::ShapeHistory(CGVLElemMgr& mgr) : m_mgr(mgr) {}

ShapeHistory::~ShapeHistory() = default;

void ShapeHistory::Record()
{
    if (HasHalfBuiltShape() || SameDrawing(m_mgr.m_pElemArray, m_recorded))
        return;
    ShapeList now = CloneShapes(m_mgr.m_pElemArray);
    ShapeList before = std::move(m_recorded);
    m_recorded = CloneShapes(now);
    // The stack takes ownership, calls redo() at once and deletes steps that were undone but not
    // redone.
    m_stack.push(new DrawingChange(*this, std::move(before), std::move(now)));
}

bool ShapeHistory::CancelPending()
{
    if (!HasHalfBuiltShape() && SameDrawing(m_mgr.m_pElemArray, m_recorded))
        return false;
    Show(m_recorded);
    return true;
}

bool ShapeHistory::DeleteSelected()
{
    auto& shapes = m_mgr.m_pElemArray;
    const auto firstSelected =
        std::remove_if(shapes.begin(), shapes.end(), [](const auto& shape) { return shape->m_bSelected; });
    if (firstSelected == shapes.end())
        return false;
    shapes.erase(firstSelected, shapes.end());
    Record();
    return true;
}

bool ShapeHistory::DeleteAll()
{
    if (m_mgr.m_pElemArray.empty())
        return false;
    m_mgr.DeleteAll();
    m_mgr.m_lEditID = 0;
    Record();
    return true;
}

void ShapeHistory::Show(const ShapeList& drawing)
{
    ShapeList shown = CloneShapes(drawing);
    for (auto& shape : shown)
        shape->m_bActive = false;
    // Copied after the flags are cleared, so the recorded drawing carries the same flags as the
    // list the view gets.
    m_recorded = CloneShapes(shown);
    m_mgr.m_pElemArray = std::move(shown);
    m_mgr.m_lEditID = 0;
}

bool ShapeHistory::HasHalfBuiltShape() const
{
    return std::any_of(m_mgr.m_pElemArray.begin(), m_mgr.m_pElemArray.end(),
                       [](const auto& shape) { return IsHalfBuilt(*shape); });
}
